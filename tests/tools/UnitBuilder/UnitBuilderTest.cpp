// Programs built as trees, finished, optimised, written, loaded through
// CNSUnit and run: the values they compute, and the example level scripts.
#include "UnitBuilder/DemoScripts.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"
#include "NSRuntimeUnit.h"
#include "NSValueStack.h"

#include <Nalo-Script>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace UnitBuilder;

namespace
{
// Records the arguments given to Print and the objects given to open; SetUp clears them so each
// test sees only its own calls.
std::vector<CNSVnt> s_Printed;
std::vector<NSHandle> s_Opened;

CNSVnt Print(const CNSArgList& a_Args)
{
    // at(0) throws if a script calls Print with no argument.
    s_Printed.push_back(a_Args.at(0));
    return CNSVnt();
}

CNSVnt Open(NSHandle a_Object, const CNSArgList&)
{
    s_Opened.push_back(a_Object);
    return CNSVnt(int32_t{1});
}

class UnitBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Printed.clear();
        s_Opened.clear();
        // Clears diagnostics from earlier tests, since the division test expects exactly one.
        CNSDiagnostics::Instance().Reset(false);
        m_Table.AddFunction("Print", Print);
        m_Table.AddMethod("CkovoScriptGameObject", "open", Open);
    }

    // The object bytes are kept in a member, so they live as long as the fixture and the open
    // unit.
    void Load(CUnitBuilder& a_Builder)
    {
        m_Bytes = a_Builder.ObjectFile();
        m_Unit.OpenObjectData(m_Bytes.data(), m_Bytes.size(), m_Table);
    }

    // Reads a global's current value by name through the runtime unit, and throws when no such
    // global exists.
    CNSVnt Global(const std::string& a_Name)
    {
        CNSRuntimeUnit* unit = m_Unit.GetRuntimeUnit();
        auto* variable = static_cast<CNSDataItem*>(unit->FindVariable(a_Name));
        if (!variable)
            throw std::runtime_error("no global " + a_Name);
        CNSExecContext context(*unit->GetValueStack(), 0);
        return variable->GetValue(context);
    }

    CNSLinkTable m_Table;
    std::vector<uint8_t> m_Bytes;
    CNSUnit m_Unit;
};

// One program: OnLoad's body computes the global "Result".
struct Program
{
    const char* m_Name;
    // Receives the builder, OnLoad and the Result global, and returns OnLoad's body. It may add
    // locals, functions or globals before returning.
    std::function<Block(CUnitBuilder&, CNSFunction* a_OnLoad, CNSVariable* a_Result)> m_Build;
    CNSVnt m_Expected;
    // Result's type: Int unless a program needs a string or a Double.
    int32_t m_ResultType = NST_INT;
};

// Shorthand for reading a variable's value inside an expression.
Expr I(CNSDataItem* a_Item)
{
    return Get(a_Item);
}
}  // namespace

TEST_F(UnitBuilderTest, ProgramsComputeTheirValues)
{
    const std::vector<Program> programs = {
        {"if / else if / else",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             // x is 7, which is not below 5 but is below 10, so the second clause sets 2.
             CNSVariable* x = b.AddLocal(f, "x", NST_INT, Int(7));
             std::vector<std::pair<Expr, Block>> clauses;
             clauses.emplace_back(Bin(NSBOP_LT, I(x), Int(5)), Body(Assign(Var(r), Int(1))));
             clauses.emplace_back(Bin(NSBOP_LT, I(x), Int(10)), Body(Assign(Var(r), Int(2))));
             return Body(IfChain(std::move(clauses), Body(Assign(Var(r), Int(3)))));
         },
         CNSVnt(int32_t{2})},
        {"if without else, condition false",
         [](CUnitBuilder&, CNSFunction*, CNSVariable* r) {
             // Result starts at 4, and 4 > 4 is false, so the assignment of 0 never runs.
             return Body(Assign(Var(r), Int(4)), If(Bin(NSBOP_GT, I(r), Int(4)), Body(Assign(Var(r), Int(0)))));
         },
         CNSVnt(int32_t{4})},
        {"while sums 1..100",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             // i runs from 1 to 100 and Result adds each value: 1+…+100 = 5050.
             CNSVariable* i = b.AddLocal(f, "i", NST_INT, Int(1));
             return Body(While(Bin(NSBOP_LE, I(i), Int(100)),
                               Body(Assign(Var(r), Bin(NSBOP_ADD, I(r), I(i))), Update(Var(i), NSBOP_ADD, Int(1)))));
         },
         CNSVnt(int32_t{5050})},
        {"do-while runs at least once",
         [](CUnitBuilder&, CNSFunction*, CNSVariable* r) {
             // The body runs once, giving 23, then the test 23 < 10 stops the loop.
             return Body(Assign(Var(r), Int(20)),
                         DoWhile(Body(Update(Var(r), NSBOP_ADD, Int(3))), Bin(NSBOP_LT, I(r), Int(10))));
         },
         CNSVnt(int32_t{23})},
        {"for with step 1 sums squares",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             // Both limits are inclusive: 1²+…+10² = 385.
             CNSVariable* i = b.AddLocal(f, "i", NST_INT);
             return Body(For(Var(i), Int(1), Int(10), CNSVnt(int32_t{1}),
                             Body(Assign(Var(r), Bin(NSBOP_ADD, I(r), Bin(NSBOP_MUL, I(i), I(i)))))));
         },
         CNSVnt(int32_t{385})},
        {"for counting down by 2 leaves the variable past the limit",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             CNSVariable* i = b.AddLocal(f, "i", NST_INT);
             // i takes 10, 8, 6, 4 and 2, so five passes of r*10+1 give 11111. Afterwards i is 0,
             // the first value past the limit 1, so adding i*1000000 leaves 11111.
             return Body(For(Var(i), Int(10), Int(1), CNSVnt(int32_t{-2}),
                             Body(Assign(Var(r), Bin(NSBOP_ADD, Bin(NSBOP_MUL, I(r), Int(10)), Int(1))))),
                         Update(Var(r), NSBOP_ADD, Bin(NSBOP_MUL, I(i), Int(1000000))));
         },
         CNSVnt(int32_t{11111})},
        {"for over Doubles with step 0.25",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             CNSVariable* d = b.AddLocal(f, "d", NST_DOUBLE);
             // d takes 0, 0.25, 0.5, 0.75 and 1.0, and the limit 1.0 itself runs, giving five
             // passes.
             return Body(For(Var(d), Int(0), Dbl(1.0), CNSVnt(0.25), Body(Update(Var(r), NSBOP_ADD, Int(1)))));
         },
         CNSVnt(int32_t{5})},
        {"select with range, equality, comparison and else",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             CNSVariable* i = b.AddLocal(f, "i", NST_INT);
             // Over i = 0..12: 0–2 add 1000 each (3000), 5 and 7 add 100 each (200), 10–12 add 10
             // each (30), and 3, 4, 6, 8 and 9 fall to Otherwise, adding 1 each (5). The total is
             // 3235.
             Stmt select = b.Select(
                 f, I(i),
                 Cases(CaseOf(Labels(Range(Int(0), Int(2))), Body(Update(Var(r), NSBOP_ADD, Int(1000)))),
                       CaseOf(Labels(Is(Int(5)), Is(Int(7))), Body(Update(Var(r), NSBOP_ADD, Int(100)))),
                       CaseOf(Labels(Compare(NSBOP_GE, Int(10))), Body(Update(Var(r), NSBOP_ADD, Int(10)))),
                       CaseOf(Labels(Otherwise()), Body(Update(Var(r), NSBOP_ADD, Int(1))))));
             return Body(For(Var(i), Int(0), Int(12), CNSVnt(int32_t{1}), Body(std::move(select))));
         },
         CNSVnt(int32_t{3235})},
        {"select without a matching case does nothing",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             // "b" matches no label and there is no Otherwise case, so Result keeps 9.
             Stmt select = b.Select(f, Str("b"),
                                    Cases(CaseOf(Labels(Is(Str("a"))), Body(Assign(Var(r), Int(1)))),
                                          CaseOf(Labels(Is(Str("c"))), Body(Assign(Var(r), Int(2))))));
             return Body(Assign(Var(r), Int(9)), std::move(select));
         },
         CNSVnt(int32_t{9})},
        {"functions with arguments and return",
         [](CUnitBuilder& b, CNSFunction*, CNSVariable* r) {
             // Max(3,9) * Max(8,2) = 9 * 8 = 72.
             CNSFunction* max = b.AddFunction("Max", NST_INT, {{"a", NST_INT}, {"b", NST_INT}});
             CNSArgument* a = CUnitBuilder::Arg(max, "a");
             CNSArgument* c = CUnitBuilder::Arg(max, "b");
             b.SetBody(max, Body(If(Bin(NSBOP_GT, I(a), I(c)), Body(Return(I(a)))), Return(I(c))));
             return Body(Assign(Var(r), Bin(NSBOP_MUL, Call(max, Args(Int(3), Int(9))), Call(max, Args(Int(8), Int(2))))));
         },
         CNSVnt(int32_t{72})},
        {"recursion",
         [](CUnitBuilder& b, CNSFunction*, CNSVariable* r) {
             // Fact(6) = 6*5*4*3*2*1 = 720, reached through nested calls down to n = 1.
             CNSFunction* fact = b.AddFunction("Fact", NST_INT, {{"n", NST_INT}});
             CNSArgument* n = CUnitBuilder::Arg(fact, "n");
             b.SetBody(fact, Body(If(Bin(NSBOP_LE, I(n), Int(1)), Body(Return(Int(1)))),
                                  Return(Bin(NSBOP_MUL, I(n), Call(fact, Args(Bin(NSBOP_SUB, I(n), Int(1))))))));
             return Body(Assign(Var(r), Call(fact, Args(Int(6)))));
         },
         CNSVnt(int32_t{720})},
        {"a function without return gives the default result",
         [](CUnitBuilder& b, CNSFunction*, CNSVariable* r) {
             // Nothing returns no value, so the call gives Int's default 0, and 0 + 8 = 8.
             CNSFunction* nothing = b.AddFunction("Nothing", NST_INT);
             b.SetBody(nothing, Body());
             return Body(Assign(Var(r), Bin(NSBOP_ADD, Call(nothing), Int(8))));
         },
         CNSVnt(int32_t{8})},
        {"strings and conversions",
         [](CUnitBuilder&, CNSFunction*, CNSVariable* r) {
             // A number added to a string becomes text: "n=" + 5 gives "n=5", then " d=" + 1.5
             // appends " d=1.5".
             return Body(Assign(Var(r), Bin(NSBOP_ADD, Str("n="), Int(5))),
                         Assign(Var(r), Bin(NSBOP_ADD, I(r), Bin(NSBOP_ADD, Str(" d="), Dbl(1.5)))));
         },
         CNSVnt("n=5 d=1.5"), NST_STRING},
        {"Double arithmetic with an Int operand",
         [](CUnitBuilder&, CNSFunction*, CNSVariable* r) {
             // 2.5 * 3 = 7.5, and subtracting 1 gives 6.5.
             return Body(Assign(Var(r), Bin(NSBOP_MUL, Dbl(2.5), Int(3))), Update(Var(r), NSBOP_SUB, Int(1)));
         },
         CNSVnt(6.5), NST_DOUBLE},
        {"arrays: elements assigned, updated and read",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             // Squares has indices 1 to 5; grid has two dimensions, each 0 to 2.
             CNSArrayVariable* squares = b.AddGlobalArray("Squares", NST_INT, {{1, 5}});
             CNSArrayVariable* grid = b.AddLocalArray(f, "grid", NST_INT, {{0, 2}, {0, 2}});
             CNSVariable* i = b.AddLocal(f, "i", NST_INT);
             // Squares becomes 1, 4, 9, 16, 25. Index 3 gains 100 to make 109 and index 4 gains
             // 1000 to make 1016. grid[1][2] copies Squares[2] = 4 and is read back through the
             // computed index 1+1.
             return Body(For(Var(i), Int(1), Int(5), CNSVnt(int32_t{1}),
                             Body(Assign(Elem(squares, Args(I(i))), Bin(NSBOP_MUL, I(i), I(i))))),
                         Update(Elem(squares, Args(Int(3))), NSBOP_ADD, Int(100)),
                         Assign(Elem(squares, Args(Int(4))), Bin(NSBOP_ADD, Get(Elem(squares, Args(Int(4)))), Int(1000))),
                         Assign(Elem(grid, Args(Int(1), Int(2))), Get(Elem(squares, Args(Int(2))))),
                         Assign(Var(r), Bin(NSBOP_ADD, Bin(NSBOP_ADD, Get(Elem(squares, Args(Int(3)))),
                                                           Get(Elem(squares, Args(Int(4))))),
                                            Get(Elem(grid, Args(Int(1), Bin(NSBOP_ADD, Int(1), Int(1))))))));
         },
         CNSVnt(int32_t{109 + 1016 + 4})},
        {"named constants fold into the code",
         [](CUnitBuilder& b, CNSFunction*, CNSVariable* r) {
             CNSConst* k = b.AddConstant("K", CNSVnt(int32_t{6}));
             // K*7 = 42, and subtracting K gives 36.
             return Body(Assign(Var(r), Bin(NSBOP_MUL, Get(k), Int(7))), Update(Var(r), NSBOP_SUB, Get(k)));
         },
         CNSVnt(int32_t{36})},
        {"global initial value runs before OnLoad",
         [](CUnitBuilder& b, CNSFunction*, CNSVariable* r) {
             // Start's initial expression must run before OnLoad reads it.
             CNSVariable* start = b.AddGlobal("Start", NST_INT, Bin(NSBOP_ADD, Int(40), Int(2)));
             return Body(Assign(Var(r), I(start)));
         },
         CNSVnt(int32_t{42})},
        {"nested loops with an early return",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             CNSVariable* i = b.AddLocal(f, "i", NST_INT);
             CNSVariable* j = b.AddLocal(f, "j", NST_INT);
             // Rows i = 1..5 have no j ≤ 9 with i*j = 42, so the first hit is i 6, j 7, giving 67.
             // Return leaves both loops and skips the final assignment of -1.
             return Body(For(Var(i), Int(1), Int(9), CNSVnt(int32_t{1}),
                             Body(For(Var(j), Int(1), Int(9), CNSVnt(int32_t{1}),
                                      Body(If(Bin(NSBOP_EQ, Bin(NSBOP_MUL, I(i), I(j)), Int(42)),
                                              Body(Assign(Var(r), Bin(NSBOP_ADD, Bin(NSBOP_MUL, I(i), Int(10)), I(j))),
                                                   Return())))))),
                         Assign(Var(r), Int(-1)));
         },
         CNSVnt(int32_t{67})},
        {"logical operators and unary operators",
         [](CUnitBuilder& b, CNSFunction* f, CNSVariable* r) {
             CNSVariable* x = b.AddLocal(f, "x", NST_INT, Int(3));
             // 3 > 1 and not (3 == 4) holds, so Result becomes -3; multiplying by strlen("four") =
             // 4 gives -12.
             return Body(If(Bin(NSBOP_AND, Bin(NSBOP_GT, I(x), Int(1)), Un(NSUOP_NOT, Bin(NSBOP_EQ, I(x), Int(4)))),
                            Body(Assign(Var(r), Un(NSUOP_NEG, I(x))))),
                         Update(Var(r), NSBOP_MUL, Un(NSUOP_STRLEN, Str("four"))));
         },
         CNSVnt(int32_t{-12})},
    };

    for (const Program& program : programs)
    {
        SCOPED_TRACE(program.m_Name);
        // Each program gets a fresh builder, with Result added first and OnLoad second, before the
        // body is built.
        CUnitBuilder builder;
        CNSVariable* result = builder.AddGlobal("Result", program.m_ResultType);
        CNSFunction* onLoad = builder.AddFunction("OnLoad", NST_VOID);
        builder.SetBody(onLoad, program.m_Build(builder, onLoad, result));
        ASSERT_TRUE(builder.Finish());
        // Result is read right after loading, so the load itself must run OnLoad.
        ASSERT_NO_THROW(Load(builder));
        const CNSVnt value = Global("Result");
        EXPECT_TRUE(value.Equals(program.m_Expected)) << value.FormatForListing();
        // Every frame was left and nothing stayed on the stack but the globals.
        CNSValueStack& stack = *m_Unit.GetRuntimeUnit()->GetValueStack();
        // OnLoad runs once more by name, and the stack top must be the same before and after.
        const int32_t top = stack.GetTop();
        m_Unit.GetRuntimeUnit()->ExecuteFunction("OnLoad");
        EXPECT_EQ(stack.GetTop(), top);
        // Closing frees m_Unit for the next program.
        m_Unit.Close();
    }
}

TEST_F(UnitBuilderTest, DemoScriptLoadsLinksAndOpensOnTheThirdHit)
{
    CUnitBuilder builder;
    ASSERT_TRUE(BuildDemoScript(builder));
    Load(builder);
    EXPECT_EQ(Global("Greeting").GetString(), "Welcome");
    // The handler is looked up once and then called directly, not by name.
    CNSEventHandler* onHit = m_Unit.FindEventHandler("CKovoScriptGameObject", "OnHitCommand");
    ASSERT_NE(onHit, nullptr);
    const CNSArgList args(CNSVnt(0.0), CNSVnt(int32_t{0}));
    // Four hits must give exactly one open, for the calling object 42, and leave Hits at 1.
    for (int hit = 1; hit <= 4; ++hit)
        EXPECT_TRUE(m_Unit.CallEventHandler(NSHandle{42}, onHit, args));
    ASSERT_EQ(s_Opened.size(), 1u);
    EXPECT_EQ(s_Opened[0], NSHandle{42});
    EXPECT_EQ(Global("Hits").GetInt(), 1);
}

TEST_F(UnitBuilderTest, CounterScriptRunsItsLoopsAndSelect)
{
    CUnitBuilder builder;
    ASSERT_TRUE(BuildCounterScript(builder));
    Load(builder);
    // The counter script must leave Sum at 55 and Countdown at 0, and print "exact" exactly once.
    EXPECT_TRUE(m_Unit.CallEventHandlerByName(NSHandle{7}, "CKovoScriptGameObject", "OnInitCommand"));
    EXPECT_EQ(Global("Sum").GetInt(), 55);
    EXPECT_EQ(Global("Countdown").GetInt(), 0);
    ASSERT_EQ(s_Printed.size(), 1u);
    EXPECT_EQ(s_Printed[0].GetString(), "exact");
}

TEST_F(UnitBuilderTest, ExampleNeedsItsHostNamesToLink)
{
    CUnitBuilder builder;
    ASSERT_TRUE(BuildCounterScript(builder));
    const std::vector<uint8_t> bytes = builder.ObjectFile();
    // An empty table links no host names, so opening must throw a CNSLinkErrorList pointer whose
    // first code is 5001.
    CNSLinkTable empty;
    try
    {
        m_Unit.OpenObjectData(bytes.data(), bytes.size(), empty);
        FAIL();
    }
    catch (CNSLinkErrorList* errors)
    {
        ASSERT_GT(errors->Count(), 0);
        EXPECT_EQ((*errors)[0].GetCode(), 5001);
    }
    // After the failed link the unit is not open.
    EXPECT_FALSE(m_Unit.IsOpen());
}

TEST_F(UnitBuilderTest, ConstantDivisionByZeroIsADiagnosticAndRaisesWhenRun)
{
    CUnitBuilder builder;
    CNSVariable* result = builder.AddGlobal("Result", NST_INT);
    CNSFunction* divide = builder.AddFunction("Divide", NST_VOID);
    builder.SetBody(divide, Body(Assign(Var(result), Bin(NSBOP_DIV, Int(1), Int(0)))));
    // Finish fails with one diagnostic, code 1045 mentioning 3013. The object file still loads,
    // and running Divide throws CNSRuntimeError 3013.
    EXPECT_FALSE(builder.Finish());
    const auto& diagnostics = CNSDiagnostics::Instance().GetDiagnostics();
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].m_Code, 1045);
    EXPECT_EQ(diagnostics[0].m_Message, "math error 3013");
    Load(builder);
    try
    {
        m_Unit.GetRuntimeUnit()->ExecuteFunction("Divide");
        FAIL();
    }
    catch (const CNSRuntimeError& error)
    {
        EXPECT_EQ(error.GetCode(), 3013);
    }
}

TEST_F(UnitBuilderTest, OverridesMembersAndQualifiedCalls)
{
    // The host binds the name Door to handle 77.
    m_Table.AddConstObject("Door", NSHandle{77});
    CUnitBuilder builder;
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    CNSConstObject* door = builder.AddConstObject("Door", object);
    CNSVariable* seen = builder.AddGlobal("Seen", NST_INT);
    CNSEventHandler* onUse = builder.AddEventHandler(object, "OnUseCommand", NST_VOID, {{"amount", NST_INT}});
    builder.SetBody(onUse, Body(Update(Var(seen), NSBOP_ADD, Get(CUnitBuilder::Arg(onUse, "amount")))));
    // This override of OnUseCommand belongs to Door alone; any other object reaches the class
    // handler.
    CNSObjectEventHandler* doorUse = builder.AddOverride(onUse, door);
    builder.SetBody(doorUse, Body(Update(Var(seen), NSBOP_ADD, Bin(NSBOP_MUL, Get(CUnitBuilder::Arg(doorUse, "amount")),
                                                                  Int(100)))));
    ASSERT_TRUE(builder.Finish());
    Load(builder);
    const CNSArgList two(CNSVnt(int32_t{2}));
    // Handle 5 runs the class handler and adds 2. Handle 77 is Door, so its override adds 2*100.
    // Together that is 202.
    EXPECT_TRUE(m_Unit.CallEventHandlerByName(NSHandle{5}, "CKovoScriptGameObject", "OnUseCommand", two));
    EXPECT_TRUE(m_Unit.CallEventHandlerByName(NSHandle{77}, "CKovoScriptGameObject", "OnUseCommand", two));
    EXPECT_EQ(Global("Seen").GetInt(), 202);
}

namespace
{
// Host storage for the member, indexed by handle modulo 10, so handle 3 uses slot 3.
int32_t s_Health[10] = {};

CNSVnt ReadHealth(NSHandle a_Object)
{
    return CNSVnt(s_Health[static_cast<uint32_t>(a_Object) % 10]);
}

void WriteHealth(NSHandle a_Object, const CNSVnt& a_Value)
{
    s_Health[static_cast<uint32_t>(a_Object) % 10] = a_Value.GetInt();
}
}  // namespace

TEST_F(UnitBuilderTest, MembersOfTheObjectAreReadWrittenAndUpdated)
{
    m_Table.AddMember("CKovoScriptGameObject", "Health", ReadHealth, WriteHealth);
    // Starting health for object 3, the handle used below.
    s_Health[3] = 10;
    CUnitBuilder builder;
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    CNSMember* health = builder.AddMember(object, "Health", NST_INT);
    CNSVariable* seen = builder.AddGlobal("Seen", NST_INT);
    CNSEventHandler* onHeal = builder.AddEventHandler(object, "OnHealCommand", NST_VOID);
    // Self is the handler's object argument, through which Health is read and written.
    CNSArgument* self = CUnitBuilder::Self(onHeal);
    // Health = Health + 5 (an update through the object); Seen = Health * 2.
    builder.SetBody(onHeal, Body(Assign(Member(Get(self), health), Bin(NSBOP_ADD, Get(Member(Get(self), health)), Int(5))),
                                 Assign(Var(seen), Bin(NSBOP_MUL, Get(Member(Get(self), health)), Int(2)))));
    ASSERT_TRUE(builder.Finish());
    std::ostringstream listing;
    static_cast<CNSEventHandler*>(object->FindEventHandler("OnHealCommand"))->GetCode().Print(listing);
    // The listing must show a single UPDATE instruction for Health+= 5, not a separate read and
    // write. The match includes the exact spacing.
    EXPECT_NE(listing.str().find("UPDATE              Health+= 5\n"), std::string::npos) << listing.str();
    Load(builder);
    EXPECT_TRUE(m_Unit.CallEventHandlerByName(NSHandle{3}, "CKovoScriptGameObject", "OnHealCommand"));
    // WriteHealth stores 10+5 = 15, then Seen reads 15 back and doubles it to 30.
    EXPECT_EQ(s_Health[3], 15);
    EXPECT_EQ(Global("Seen").GetInt(), 30);
}
