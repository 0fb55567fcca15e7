// Loads fuzz bytes as a script object file, links it against a small table
// and runs its initialisation and an event handler under a step budget:
// every failure must arrive as a runtime error, a link-error list or a
// failed check, never as a crash, overrun or hang. Built with
// NS_FUZZ_FROM_FILE, the bytes are written to a file and opened by name.
#include "NSInstruction.h"
#ifdef NS_FUZZ_FROM_FILE
#include "FuzzInputFile.h"
#endif

#include <Nalo-Script>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace
{
CNSVnt Report(const CNSArgList& a_Args)
{
    return a_Args.empty() ? CNSVnt() : a_Args[0];
}

CNSVnt Say(NSHandle a_Object, const CNSArgList&)
{
    return CNSVnt(static_cast<int32_t>(a_Object));
}

CNSVnt s_External(int32_t{3});

CNSVnt ReadExternal()
{
    return s_External;
}

void WriteExternal(const CNSVnt& a_Value)
{
    s_External = a_Value;
}

const CNSLinkTable& Table()
{
    static CNSLinkTable* s_Table = [] {
        auto* table = new CNSLinkTable;
        table->AddFunction("Report", Report);
        table->AddFunction("See", Report);
        table->AddMethod("CKovoScriptGameObject", "Say", Say);
        table->AddMethod("CKovoScriptGameObject", "Open", Say);
        table->AddConstObject("Door", NSHandle{77});
        table->AddExternal("Level", ReadExternal, WriteExternal);
        return table;
    }();
    return *s_Table;
}

template <class F>
void Guarded(F a_Run)
{
    try
    {
        a_Run();
    }
    catch (const CNSRuntimeError&)
    {
    }
    catch (CNSLinkErrorList*)
    {
    }
    catch (const std::logic_error&)
    {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // The execute loop has no limit of its own; a fuzzed unit may loop forever.
    NSSetStepBudget(20000);
    {
        CNSUnit unit;
#ifdef NS_FUZZ_FROM_FILE
        static const std::string name = FuzzInputFileName("unit", ".nso");
        if (!WriteFuzzInputFile(name, a_Data, a_Size))
            return 0;
        Guarded([&] { unit.OpenObjectFile(name, Table()); });
        ::unlink(name.c_str());
#else
        Guarded([&] { unit.OpenObjectData(a_Data, a_Size, Table()); });
#endif
        Guarded([&] {
            if (CNSEventHandler* handler = unit.FindEventHandler("CKovoScriptGameObject", "OnHitCommand"))
                unit.CallEventHandler(NSHandle{5}, handler, CNSArgList(CNSVnt(int32_t{1})));
        });
        Guarded([&] {
            if (CNSEventHandler* handler = unit.FindEventHandler("CKovoScriptGameObject", "OnHit"))
                unit.CallEventHandler(NSHandle{77}, handler, CNSArgList(CNSVnt("hit")));
        });
        Guarded([&] { unit.CallEventHandlerByName(NSHandle{5}, "CKovoScriptGameObject", "Qualified"); });
        NSSetStepBudget(20000);
    }
    NSSetStepBudget(-1);
    return 0;
}
