// The example level scripts of the demo data.
#include "UnitBuilder/DemoScripts.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

namespace UnitBuilder
{
// Builds "Demo" in order: the class and its method "open" first, since the handler's call names
// that method. Traced after OnLoad sets Hits to 0, the first and second hits leave Hits at 1 and
// 2. The third hit reaches 3, calls "open" on the handler's own object and resets Hits to 0. Every
// hit returns 1.
bool BuildDemoScript(CUnitBuilder& a_Builder)
{
    CNSClass* object = a_Builder.AddClass("CKovoScriptGameObject");
    CNSMethod* open = a_Builder.AddMethod(object, "open", NST_INT);
    CNSVariable* hits = a_Builder.AddGlobal("Hits", NST_INT);
    CNSVariable* greeting = a_Builder.AddGlobal("Greeting", NST_STRING);

    CNSFunction* onLoad = a_Builder.AddFunction("OnLoad", NST_VOID);
    a_Builder.SetBody(onLoad, Body(Assign(Var(greeting), Str("Welcome")), Assign(Var(hits), Int(0))));

    // The handler's argument list ends with "@self" after these two, and Self(onHit) looks that
    // argument up for the call below.
    CNSEventHandler* onHit = a_Builder.AddEventHandler(object, "OnHitCommand", NST_INT,
                                                       {{"amount", NST_DOUBLE}, {"value", NST_INT}});
    a_Builder.SetBody(onHit,
                      Body(Assign(Var(hits), Bin(NSBOP_ADD, Get(hits), Int(1))),
                           If(Bin(NSBOP_GE, Get(hits), Int(3)),
                              Body(Eval(CallMethod(open, Get(CUnitBuilder::Self(onHit)))), Assign(Var(hits), Int(0)))),
                           Return(Int(1))));
    return a_Builder.Finish();
}

// Sum's initial 0 is not assigned here; Finish puts it into "@init". After that, one run of
// OnInitCommand adds 1..10, giving 55, so the select picks "exact". Countdown goes 5, 4, 3, 2, 1,
// 0, which is five passes.
bool BuildCounterScript(CUnitBuilder& a_Builder)
{
    CNSClass* object = a_Builder.AddClass("CKovoScriptGameObject");
    CNSNativeFunction* print = a_Builder.AddNativeFunction("Print", NST_VOID, {{"text", NST_STRING}});
    CNSVariable* sum = a_Builder.AddGlobal("Sum", NST_INT, Int(0));
    CNSVariable* countdown = a_Builder.AddGlobal("Countdown", NST_INT);
    CNSVariable* mood = a_Builder.AddGlobal("Mood", NST_STRING);

    CNSEventHandler* onInit = a_Builder.AddEventHandler(object, "OnInitCommand", NST_VOID);
    CNSVariable* i = a_Builder.AddLocal(onInit, "i", NST_INT);
    // Select is built before the body because it adds a hidden local to onInit and needs that
    // function.
    Stmt select = a_Builder.Select(
        onInit, Get(sum),
        Cases(CaseOf(Labels(Range(Int(0), Int(9))), Body(Assign(Var(mood), Str("low")))),
              CaseOf(Labels(Is(Int(54)), Is(Int(55))), Body(Assign(Var(mood), Str("exact")))),
              CaseOf(Labels(Otherwise()), Body(Assign(Var(mood), Str("other"))))));
    // The step is an Int variant, so it matches the Int place i and For leaves it as it is.
    a_Builder.SetBody(onInit,
                      Body(For(Var(i), Int(1), Int(10), CNSVnt(int32_t{1}), Body(Update(Var(sum), NSBOP_ADD, Get(i)))),
                           Assign(Var(countdown), Int(5)),
                           While(Bin(NSBOP_GT, Get(countdown), Int(0)),
                                 Body(Assign(Var(countdown), Bin(NSBOP_SUB, Get(countdown), Int(1))))),
                           std::move(select), Eval(Call(print, Args(Get(mood))))));
    return a_Builder.Finish();
}
}  // namespace UnitBuilder
