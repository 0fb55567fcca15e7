// Loading, linking and running hand-assembled object files through CNSUnit,
// and the loader's refusal of malformed files.
#include "GoldenBytes.h"
#include "ScriptLogFixture.h"

#include "NSCallable.h"
#include "NSRuntimeUnit.h"
#include "NSValueStack.h"

#include <Nalo-Script>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace
{
// File-scope records of the calls the scripts make, reachable from the plain functions Report and
// Say; SetUp clears them before each test.
std::vector<int32_t> s_Reports;
std::vector<std::pair<uint32_t, CNSArgList>> s_Says;

// Records the first argument as an Int; at(0) throws if a script calls Report without arguments.
CNSVnt Report(const CNSArgList& a_Args)
{
    s_Reports.push_back(a_Args.at(0).GetInt());
    return CNSVnt();
}

// Records the object handle and the arguments as received for each call to Say.
CNSVnt Say(NSHandle a_Object, const CNSArgList& a_Args)
{
    s_Says.emplace_back(static_cast<uint32_t>(a_Object), a_Args);
    return CNSVnt();
}

// Leaving out Report lets a test check the link error for a name the unit uses but the table
// lacks.
void FillTable(CNSLinkTable& a_Table, bool a_WithReport = true)
{
    a_Table.AddMethod("CKovoScriptGameObject", "Say", Say);
    if (a_WithReport)
        a_Table.AddFunction("Report", Report);
}

class UnitTest : public ScriptLogTest
{
protected:
    // The base fixture is set up first, then the records are cleared and the table is filled
    // before any unit is opened.
    void SetUp() override
    {
        ScriptLogTest::SetUp();
        s_Reports.clear();
        s_Says.clear();
        FillTable(m_Table);
    }

    void Open(CNSUnit& a_Unit, const std::vector<uint8_t>& a_Bytes)
    {
        a_Unit.OpenObjectData(a_Bytes.data(), a_Bytes.size(), m_Table);
    }

    CNSLinkTable m_Table;
};

// Gives 0 if the load succeeds, the error code for a CNSRuntimeError (after checking that the unit
// was not left open), and -1 for a link error list.
int32_t LoadErrorCode(const std::vector<uint8_t>& a_Bytes, const CNSLinkTable& a_Table)
{
    CNSUnit unit;
    try
    {
        unit.OpenObjectData(a_Bytes.data(), a_Bytes.size(), a_Table);
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_FALSE(unit.IsOpen());
        return error.GetCode();
    }
    catch (CNSLinkErrorList*)
    {
        return -1;
    }
    return 0;
}
}  // namespace

TEST_F(UnitTest, GoldenUnitLoadsRunsHandlesEventsAndUnloads)
{
    const std::vector<uint8_t> bytes = GoldenUnit();
    {
        CNSUnit unit;
        // Opening runs @init and then OnLoad, so the counter goes from 5 to 6 and 6 is reported.
        Open(unit, bytes);
        ASSERT_TRUE(unit.IsOpen());
        // "@init" set 5, "OnLoad" added 1 and reported it.
        EXPECT_EQ(s_Reports, std::vector<int32_t>({6}));

        // Names given in lower case still find the handler, so the lookup ignores case.
        CNSEventHandler* handler = unit.FindEventHandler("ckovoscriptgameobject", "onhitcommand");
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(unit.FindEventHandler("CKovoScriptGameObject", "Say"), nullptr);  // not an event handler
        EXPECT_EQ(unit.FindEventHandler("NoSuchClass", "OnHitCommand"), nullptr);

        CNSValueStack& stack = *unit.GetRuntimeUnit()->GetValueStack();
        // The top is recorded to check that a call to a handler leaves the value stack balanced.
        const int32_t top = stack.GetTop();
        // Handle 42 and the argument 7 arrive at Say as the object and its only argument.
        EXPECT_TRUE(unit.CallEventHandler(NSHandle{42}, handler, CNSArgList(CNSVnt(int32_t{7}))));
        EXPECT_EQ(stack.GetTop(), top);
        ASSERT_EQ(s_Says.size(), 1u);
        EXPECT_EQ(s_Says[0].first, 42u);
        ASSERT_EQ(s_Says[0].second.size(), 1u);
        EXPECT_EQ(s_Says[0].second[0].GetInt(), 7);
        EXPECT_TRUE(unit.CallEventHandlerByName(NSHandle{43}, "CKovoScriptGameObject", "OnHitCommand",
                                                CNSArgList(CNSVnt(int32_t{8}))));
        // An unknown handler name returns false instead of throwing.
        EXPECT_FALSE(unit.CallEventHandlerByName(NSHandle{43}, "CKovoScriptGameObject", "Missing"));
        EXPECT_EQ(s_Says.size(), 2u);
    }
    // "OnUnLoad" ran when the handle went.
    EXPECT_EQ(s_Reports, std::vector<int32_t>({6, 99}));

    // The loader logs the header, each item it reads, the link step and the placing of globals,
    // and then dumps the whole unit.
    const std::string log = LogText();
    EXPECT_NE(log.find("Compiler version: 27\n"), std::string::npos);
    EXPECT_NE(log.find("Compilation time: Fri Jan  2 00:00:00 1970\n\n"), std::string::npos);
    EXPECT_NE(log.find("Basic item info has been read: name OnHitCommand type Int idx 1\n"), std::string::npos);
    EXPECT_NE(log.find("LinkCpp, linktable contains 2 items\n"), std::string::npos);
    EXPECT_NE(log.find("0 link errors"), std::string::npos);
    EXPECT_NE(log.find("Globals have been put on stack\n"), std::string::npos);
    // The dump shows version 27 as "0.2.7", lists each function's code in listing form, and prints
    // every section heading even when the section is empty.
    const std::string dump =
        "\nCompilationtime Fri Jan  2 00:00:00 1970\n\n"
        "Compiler version 0.2.7\n"
        "\nClasses:\n"
        "Class CKovoScriptGameObject\n"
        "Method CKovoScriptGameObject.Say(Int amount)\n"
        ", CKovoScriptGameObject.OnHitCommand(Int amount, CKovoScriptGameObject @self)\n"
        "0000  PUSH                amount\n"
        "0001  PUSH                @self\n"
        "0002  MOV                 (SINK), CALL Say\n"
        "0003  RET                 \n"
        "\n\nGlobal funcs:\n"
        "Report(Int value)\n"
        ", @init()\n"
        "0000  MOV                 counter, 5\n"
        "0001  RET                 \n"
        ", OnLoad()\n"
        "0000  UPDATE              counter+= 1\n"
        "0001  PUSH                counter\n"
        "0002  MOV                 (SINK), CALL Report\n"
        "0003  RET                 \n"
        ", OnUnLoad()\n"
        "0000  PUSH                99\n"
        "0001  MOV                 (SINK), CALL Report\n"
        "0002  RET                 \n"
        "\n\nGlobals:\n"
        "Var Int counter\n"
        "\n\nExt vars:\n"
        "\n\nConst objs:\n"
        "\n\nConsts:\n"
        "\n";
    EXPECT_NE(log.find(dump), std::string::npos) << log;
}

TEST_F(UnitTest, GoldenUnitRoundTripsThroughTheWriter)
{
    const std::vector<uint8_t> bytes = GoldenUnit();
    CNSUnit unit;
    Open(unit, bytes);
    // Writing the loaded unit back must reproduce the input byte for byte.
    EXPECT_EQ(unit.GetRuntimeUnit()->WriteObjectFile(), bytes);
}

TEST_F(UnitTest, MissingNameIsThrownAsLinkError5001)
{
    CNSLinkTable table;
    // Without Report the link fails with one error, 5001, naming Report; the unit is not left open
    // and OnLoad never runs.
    FillTable(table, false);
    const std::vector<uint8_t> bytes = GoldenUnit();
    CNSUnit unit;
    try
    {
        unit.OpenObjectData(bytes.data(), bytes.size(), table);
        FAIL() << "no link error";
    }
    catch (CNSLinkErrorList* errors)
    {
        ASSERT_EQ(errors->Count(), 1);
        EXPECT_EQ((*errors)[0].GetCode(), 5001);
        EXPECT_EQ((*errors)[0].GetItemName(), "Report");
    }
    EXPECT_FALSE(unit.IsOpen());
    EXPECT_TRUE(s_Reports.empty());
    EXPECT_NE(LogText().find("1 link errors"), std::string::npos);
}

TEST_F(UnitTest, OpenObjectFileReadsFromDiskAndReportsMissingFile)
{
    // The object file is written beside the fixture's log, so it gets a fresh path.
    const std::string path = m_Path.string() + ".nso";
    {
        const std::vector<uint8_t> bytes = GoldenUnit();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CNSUnit unit;
    unit.OpenObjectFile(path, m_Table);
    EXPECT_TRUE(unit.IsOpen());
    // Once the file is removed, opening it gives 3006 with the path as the first context.
    std::remove(path.c_str());
    try
    {
        CNSUnit missing;
        missing.OpenObjectFile(path, m_Table);
        FAIL();
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_EQ(error.GetCode(), 3006);
        EXPECT_EQ(error.GetMessage(), "Cannot open objectfile");
        EXPECT_EQ(error.GetFirstContext(), path);
    }
    // A folder is no object file either, nor is a pipe (which must not wait for a writer).
    const std::string pipe = m_Path.string() + ".pipe";
    // NS_GOLDEN_DIR is an existing folder; both it and the pipe must fail with the same 3006 as a
    // missing file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& name : {std::string(NS_GOLDEN_DIR), pipe})
        try
        {
            CNSUnit other;
            other.OpenObjectFile(name, m_Table);
            FAIL() << name;
        }
        catch (const CNSRuntimeError& error)
        {
            EXPECT_EQ(error.GetCode(), 3006) << name;
            EXPECT_EQ(error.GetMessage(), "Cannot open objectfile");
        }
    std::remove(pipe.c_str());
}

TEST_F(UnitTest, SecondOpenUnloadsTheEarlierUnit)
{
    CNSUnit unit;
    // Opening a second time unloads the first unit, running its OnUnLoad, before the new unit's
    // OnLoad runs.
    Open(unit, GoldenUnit());
    Open(unit, GoldenUnit());
    // OnLoad, OnUnLoad of the first, OnLoad of the second.
    EXPECT_EQ(s_Reports, std::vector<int32_t>({6, 99, 6}));
    // Close runs OnUnLoad once more and leaves the unit closed.
    unit.Close();
    EXPECT_EQ(s_Reports, std::vector<int32_t>({6, 99, 6, 99}));
    EXPECT_FALSE(unit.IsOpen());
}

TEST_F(UnitTest, EmptyUnitLoadsAndLogsSkippedFunctions)
{
    CNSUnit unit;
    // The empty unit defines neither @init nor OnLoad, and both are logged as skipped instead of
    // failing the load.
    Open(unit, EmptyUnit());
    EXPECT_TRUE(unit.IsOpen());
    EXPECT_EQ(unit.FindEventHandler("CKovoScriptGameObject", "OnHitCommand"), nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("Execute skipped: function @init not defined\n"), std::string::npos);
    EXPECT_NE(log.find("Execute skipped: function OnLoad not defined\n"), std::string::npos);
}

TEST_F(UnitTest, WrongVersionFailsWith3003)
{
    // The unit is built with version 26, but the runtime expects 27.
    const std::vector<uint8_t> bytes = EmptyUnit(26);
    CNSUnit unit;
    try
    {
        unit.OpenObjectData(bytes.data(), bytes.size(), m_Table);
        FAIL();
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_EQ(error.GetCode(), 3003);
        EXPECT_EQ(error.GetMessage(), "runtimelib version (27) differs from objectfile version(26)");
    }
}

TEST_F(UnitTest, EventCallChecksAndNilHandleLeaveTheStackAlone)
{
    CNSUnit unit;
    Open(unit, GoldenUnit());
    CNSEventHandler* handler = unit.FindEventHandler("CKovoScriptGameObject", "OnHitCommand");
    CNSValueStack& stack = *unit.GetRuntimeUnit()->GetValueStack();
    const int32_t top = stack.GetTop();
    // Runs the call and gives the code of any CNSRuntimeError, or 0 when it returns normally.
    auto code = [&](auto a_Call) {
        try
        {
            a_Call();
        }
        catch (const CNSRuntimeError& error)
        {
            return error.GetCode();
        }
        return 0;
    };
    // OnHitCommand has two formal arguments, Int amount and the object @self: no arguments gives
    // 3004, a String for amount gives 3005, a null handler gives 3011, and an unknown constant
    // object name gives 3012.
    EXPECT_EQ(code([&] { unit.CallEventHandler(NSHandle{1}, handler, CNSArgList()); }), 3004);
    EXPECT_EQ(code([&] { unit.CallEventHandler(NSHandle{1}, handler, CNSArgList(CNSVnt("x"))); }), 3005);
    EXPECT_EQ(code([&] { unit.CallEventHandlerNoArgs(NSHandle{1}, handler); }), 3004);
    EXPECT_EQ(code([&] { unit.CallEventHandler(NSHandle{1}, nullptr, CNSArgList()); }), 3011);
    // The NIL handle (0 in this table) is refused after the arguments were pushed.
    EXPECT_EQ(code([&] { unit.CallEventHandler(NSHandle{0}, handler, CNSArgList(CNSVnt(int32_t{1}))); }), 3008);
    EXPECT_EQ(code([&] { unit.SetConstObject("nothing", NSHandle{1}); }), 3012);
    // After all these failures the stack top is back where it was, so any arguments pushed were
    // removed, and Say never ran.
    EXPECT_EQ(stack.GetTop(), top);
    EXPECT_TRUE(s_Says.empty());
    const std::string log = LogText();
    // A count mismatch logs the actual and formal sizes and each formal type before its message;
    // the formal count includes @self.
    EXPECT_NE(log.find("Args size: 0\nFormal args size: 2\nFormal arg 0: Int\nFormal arg 1: Class\n"
                       "Nalo-script: incorrect number of arguments to eventhandler OnHitCommand"),
              std::string::npos);
    EXPECT_NE(log.find("RuntimeError Bad call to eventhandler arg 1: type: String, expected was type Int OnHitCommand "
                       "CKovoScriptGameObject"),
              std::string::npos);
}

TEST_F(UnitTest, EveryTruncatedPrefixFailsCleanly)
{
    const std::vector<uint8_t> bytes = GoldenUnit();
    // Every prefix shorter than the file, the empty one included, must fail with 3016.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(LoadErrorCode(prefix, m_Table), 3016) << "prefix of " << size << " bytes";
    }
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(UnitTest, EveryFlippedByteLoadsOrFailsCleanly)
{
    // The log is closed so that the many loads below write nothing.
    NSCloseLog();
    const std::vector<uint8_t> bytes = GoldenUnit();
    for (size_t at = 0; at < bytes.size(); ++at)
    {
        for (uint8_t mask : {0x01, 0x80, 0xFF})
        {
            std::vector<uint8_t> flipped = bytes;
            flipped[at] ^= mask;
            CNSUnit unit;
            try
            {
                unit.OpenObjectData(flipped.data(), flipped.size(), m_Table);
                // When a damaged unit still loads, its handler is run as well, so the damaged code
                // must either run or end in one of the exceptions caught below.
                if (CNSEventHandler* handler = unit.FindEventHandler("CKovoScriptGameObject", "OnHitCommand"))
                    unit.CallEventHandler(NSHandle{5}, handler, CNSArgList(CNSVnt(int32_t{1})));
            }
            catch (const CNSRuntimeError&)
            {
            }
            catch (CNSLinkErrorList*)
            {
            }
            // Running off the code, and failed value checks (a value of
            // another type where the code expects a text).
            catch (const std::logic_error&)
            {
            }
        }
    }
    // The header's version bytes all fail with 3003.
    for (size_t at = 0; at < 4; ++at)
    {
        std::vector<uint8_t> flipped = bytes;
        flipped[at] ^= 0x01;
        EXPECT_EQ(LoadErrorCode(flipped, m_Table), 3003);
    }
    // Any compilation time loads.
    for (size_t at = 4; at < 8; ++at)
    {
        // Bytes 4 to 7 are not checked on load, so even flipping every bit still loads.
        std::vector<uint8_t> flipped = bytes;
        flipped[at] ^= 0xFF;
        EXPECT_EQ(LoadErrorCode(flipped, m_Table), 0);
    }
}

namespace
{
// A unit of one global function "@init" whose code block is given.
std::vector<uint8_t> InitUnit(const std::function<void(CBytes&)>& a_Code, int a_Count)
{
    // a_Count is written as the instruction count before a_Code's bytes, so a case can give a
    // count that disagrees with the code that follows.
    CBytes b;
    b.I32(27).I32(0).I32(0);
    b.I32(1).U8(55).Str("g").U8(2).NoRef().I32(0);
    b.I32(0).I32(0);
    b.I32(1).U8(59).Str("@init").U8(0).NoRef().I32(0).I32(0);
    b.I16(a_Count);
    a_Code(b);
    return b.Get();
}
}  // namespace

TEST_F(UnitTest, MalformedRecordsAreLoadErrors)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each malformed case starts with version 27 and a zero compilation time.
    auto header = [] { return CBytes().I32(27).I32(0); };
    std::vector<Case> cases;
    {
        CBytes b = header();
        b.I32(1).U8(66).I16(2000);  // string length beyond 1023
        for (int i = 0; i < 2000; ++i)
            b.U8('a');
        b.U8(0).NoRef().I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
        cases.push_back({"long string", b.Get()});
    }
    cases.push_back({"negative string", header().I32(1).U8(66).I16(-5).U8(0).NoRef().I32(0).I32(0).Get()});
    cases.push_back({"negative count", header().I32(-1).I32(0).I32(0).I32(0).I32(0).Get()});
    // 0x7FFFFFFF claims far more records than the few bytes that follow.
    cases.push_back({"huge count", header().I32(0x7FFFFFFF).I32(0).I32(0).I32(0).I32(0).Get()});
    {
        CBytes b = header();
        b.I32(1).U8(66).Str("C").U8(4).U8(6);  // a reference of six levels
        for (int i = 0; i < 6; ++i)
            b.U8(66).I16(0);
        b.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
        cases.push_back({"reference levels", b.Get()});
    }
    {
        CBytes b = header();
        b.I32(1).U8(66).Str("C").U8(4).U8(254);  // the most levels a byte can claim
        for (int i = 0; i < 254; ++i)
            b.U8(66).I16(0);
        b.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
        cases.push_back({"reference 254 levels", b.Get()});
    }
    cases.push_back({"reference index", header().I32(1).U8(66).Str("C").U8(4).Ref({{66, 3}}).I32(0).I32(0)
                                            .I32(0).I32(0).I32(0).I32(0).Get()});
    cases.push_back({"reference kind", header().I32(1).U8(66).Str("C").U8(4).Ref({{55, 0}}).I32(0).I32(0)
                                           .I32(1).U8(55).Str("g").U8(2).NoRef().I32(0).I32(0).I32(0).I32(0).Get()});
    cases.push_back({"kind 52", header().I32(0).I32(1).U8(52).Str("c").U8(2).NoRef().I32(0).I32(0).I32(0).Get()});
    cases.push_back({"kind 64", header().I32(0).I32(0).I32(0).I32(0).I32(1).U8(64).Str("f").U8(0).NoRef()
                                    .I32(0).Get()});
    cases.push_back({"function in globals", header().I32(0).I32(1).U8(59).Str("f").U8(0).NoRef().I32(0).I32(0)
                                                .I16(0).I32(0).I32(0).I32(0).Get()});
    // An otherwise valid empty unit with one extra byte: the loader must consume the data exactly.
    cases.push_back({"trailing byte", CBytes().I32(27).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).U8(0).Get()});
    cases.push_back({"instruction kind 7", InitUnit([](CBytes& b) { b.U8(7).I32(-2); }, 1)});
    cases.push_back({"operand kind 6", InitUnit([](CBytes& b) { b.U8(3).U8(6).U8(3); }, 1)});
    cases.push_back({"binary operator 13", InitUnit([](CBytes& b) {
                         b.U8(4).U8(3).U8(0).U8(2).I32(1).U8(13).U8(0).U8(2).I32(1);
                         b.U8(0).I32(-2);
                     }, 2)});
    cases.push_back({"unary operator 26", InitUnit([](CBytes& b) {
                         b.U8(5).U8(3).U8(0).U8(2).I32(1).U8(26);
                         b.U8(0).I32(-2);
                     }, 2)});
    cases.push_back({"register 1", InitUnit([](CBytes& b) {
                         b.U8(3).U8(5).I16(1).U8(0).U8(2).I32(1);
                         b.U8(0).I32(-2);
                     }, 2)});
    cases.push_back({"jump target", InitUnit([](CBytes& b) { b.U8(0).I32(1); }, 1)});
    // A count of -1 with no code bytes at all.
    cases.push_back({"negative code count", InitUnit([](CBytes&) {}, -1)});
    cases.push_back({"write to constant", InitUnit([](CBytes& b) {
                         b.U8(3).U8(0).U8(2).I32(1).U8(0).U8(2).I32(1);
                         b.U8(0).I32(-2);
                     }, 2)});
    cases.push_back({"read from sink", InitUnit([](CBytes& b) {
                         b.U8(3).U8(2).Ref({{55, 0}}).U8(3);
                         b.U8(0).I32(-2);
                     }, 2)});
    cases.push_back({"call operand names a variable", InitUnit([](CBytes& b) {
                         b.U8(3).U8(3).U8(4).Ref({{55, 0}}).U8(1);
                         b.U8(0).I32(-2);
                     }, 2)});
    cases.push_back({"item operand names the unit", InitUnit([](CBytes& b) {
                         b.U8(3).U8(2).U8(0).U8(0).U8(2).I32(1);
                         b.U8(0).I32(-2);
                     }, 2)});
    // Every malformed record gives the same 3016 as a truncated file.
    for (const Case& c : cases)
        EXPECT_EQ(LoadErrorCode(c.bytes, m_Table), 3016) << c.name;
}

TEST_F(UnitTest, GoldenFilesOnDiskMatchTheBytesAndLoad)
{
    // The golden files on disk must match the bytes built in code, and they must also load from a
    // path.
    for (const auto& [name, bytes] : {std::pair<const char*, std::vector<uint8_t>>{"OnHitCommand.nso", GoldenUnit()},
                                      std::pair<const char*, std::vector<uint8_t>>{"Empty.nso", EmptyUnit()}})
    {
        const std::string path = std::string(NS_GOLDEN_DIR) + "/" + name;
        std::ifstream in(path, std::ios::binary);
        // The istreambuf_iterator pair reads the raw bytes, and the extra parentheses keep the
        // line from parsing as a function declaration.
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(file, bytes) << name;
        CNSUnit unit;
        unit.OpenObjectFile(path, m_Table);
        EXPECT_TRUE(unit.IsOpen()) << name;
    }
}
