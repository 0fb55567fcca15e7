// The demo level's script.
#include "DemoLevelScript.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

using namespace UnitBuilder;

// The bodies below use the pointers these declarations return, so every class, method, named
// object, native function and global is added before any body refers to it.
bool BuildDemoLevelScript(CUnitBuilder& a_Builder)
{
    // Every handler, method and named object below belongs to this class; the named objects (Lamp,
    // Wire and the rest) are its instances, which bodies reach with Get.
    CNSClass* object = a_Builder.AddClass("CKovoScriptGameObject");
    // Methods are called on an object through CallMethod: either a named object via Get, or the
    // handler's own object via Self.
    CNSMethod* enable = a_Builder.AddMethod(object, "enable", NST_INT);
    CNSMethod* disable = a_Builder.AddMethod(object, "disable", NST_INT);
    CNSMethod* playAmbient = a_Builder.AddMethod(object, "PlayAmbient", NST_INT);
    CNSMethod* open = a_Builder.AddMethod(object, "open", NST_INT);
    CNSConstObject* lamp = a_Builder.AddConstObject("Lamp", object);
    CNSConstObject* wire = a_Builder.AddConstObject("Wire", object);
    CNSConstObject* music = a_Builder.AddConstObject("muziek", object);
    CNSConstObject* keyGate = a_Builder.AddConstObject("KeyGate", object);
    CNSConstObject* highView = a_Builder.AddConstObject("HighView", object);
    CNSConstObject* potion = a_Builder.AddConstObject("Potion", object);
    CNSConstObject* teleporter = a_Builder.AddConstObject("Tele", object);
    CNSMethod* show = a_Builder.AddMethod(object, "Show", NST_INT);
    CNSConstObject* cutGate = a_Builder.AddConstObject("CutGate", object);
    CNSConstObject* cutTimer = a_Builder.AddConstObject("CutTimer", object);
    // Native functions are called with Call and Args, whose arguments follow the declared
    // parameters; here a single double fade, which is 0.5 at both the start and the stop.
    CNSNativeFunction* startCutScene =
        a_Builder.AddNativeFunction("StartCutScene", NST_VOID, {{"fade", NST_DOUBLE}});
    CNSNativeFunction* stopCutScene = a_Builder.AddNativeFunction("StopCutScene", NST_VOID, {{"fade", NST_DOUBLE}});
    CNSNativeFunction* cutSceneSay = a_Builder.AddNativeFunction("CutSceneSay", NST_VOID, {{"key", NST_STRING}});
    CNSMethod* resetCode = a_Builder.AddMethod(object, "ResetCode", NST_INT, {{"code", NST_STRING}});
    CNSMethod* addCode = a_Builder.AddMethod(object, "AddCode", NST_INT, {{"code", NST_STRING}});
    // The globals are shared by the handlers of all objects. For example, Hits counts hits on any
    // object of the class, not on each object apart.
    CNSVariable* ticks = a_Builder.AddGlobal("Ticks", NST_INT);
    CNSVariable* flashes = a_Builder.AddGlobal("Flashes", NST_INT);
    CNSVariable* hits = a_Builder.AddGlobal("Hits", NST_INT);
    CNSVariable* greeting = a_Builder.AddGlobal("Greeting", NST_STRING);
    CNSVariable* switches = a_Builder.AddGlobal("Switches", NST_INT);
    CNSVariable* pickups = a_Builder.AddGlobal("Pickups", NST_INT);
    CNSVariable* fallen = a_Builder.AddGlobal("Fallen", NST_INT);
    CNSNativeFunction* giveKey = a_Builder.AddNativeFunction("GivePlayerKeyItem", NST_VOID, {{"name", NST_STRING}});
    CNSNativeFunction* say = a_Builder.AddNativeFunction("Say", NST_VOID, {{"text", NST_STRING}});
    // In OnLoad the four parameters receive mission 1, the message constant, "default" as the
    // portrait and -1 as the sound.
    CNSNativeFunction* addMission = a_Builder.AddNativeFunction(
        "AddMission", NST_VOID,
        {{"number", NST_INT}, {"message", NST_STRING}, {"portrait", NST_STRING}, {"sound", NST_INT}});
    CNSNativeFunction* completeMission =
        a_Builder.AddNativeFunction("CompleteMission", NST_VOID, {{"number", NST_INT}});
    CNSNativeFunction* showMission = a_Builder.AddNativeFunction("ShowMission", NST_VOID, {{"number", NST_INT}});
    CNSNativeFunction* setSavePoint =
        a_Builder.AddNativeFunction("MkSetSavePoint", NST_VOID, {{"name", NST_STRING}, {"heading", NST_INT}});

    // OnLoad is a free function, not a handler of the class. Besides zeroing the counters, it
    // resets HighView's code, which the KeyGate and potion bodies later extend with AddCode.
    CNSFunction* onLoad = a_Builder.AddFunction("OnLoad", NST_VOID);
    // Assign sets a global outright, and Update combines it with an operator; Eval wraps calls
    // whose result the body drops.
    a_Builder.SetBody(onLoad, Body(Assign(Var(ticks), Int(0)), Assign(Var(flashes), Int(0)), Assign(Var(hits), Int(0)),
                                   Assign(Var(pickups), Int(0)), Assign(Var(fallen), Int(0)),
                                   Eval(Call(addMission, Args(Int(1), Str(c_DemoMissionMessage), Str("default"),
                                                              Int(-1)))),
                                   Eval(CallMethod(resetCode, Get(highView), Args(Str(c_DemoHighViewCode))))));

    CNSEventHandler* onHit =
        a_Builder.AddEventHandler(object, "OnHitCommand", NST_INT, {{"amount", NST_DOUBLE}, {"value", NST_INT}});
    // Hits is raised before the test, so it includes this hit. Hits 1 and 2 just return; the third
    // makes Hits 3, opens the object the event came to and puts Hits back to 0.
    a_Builder.SetBody(onHit,
                      Body(Update(Var(hits), NSBOP_ADD, Int(1)),
                           If(Bin(NSBOP_GE, Get(hits), Int(3)),
                              Body(Eval(CallMethod(open, Get(CUnitBuilder::Self(onHit)))), Assign(Var(hits), Int(0)))),
                           Return(Int(1))));

    CNSEventHandler* onInit = a_Builder.AddEventHandler(object, "OnInitCommand", NST_INT);
    a_Builder.SetBody(onInit, Body(Assign(Var(greeting), Str("Welcome")), Return(Int(1))));

    CNSEventHandler* onStart = a_Builder.AddEventHandler(object, "StartCommand", NST_INT);
    a_Builder.SetBody(onStart, Body(Eval(CallMethod(playAmbient, Get(music))), Return(Int(1))));
    // AddOverride gives one named object its own body for an existing class handler. Here
    // CutTimer's start stops the cut scene that CutGate's override started, with the same 0.5
    // fade.
    CNSObjectEventHandler* onStartCutTimer = a_Builder.AddOverride(onStart, cutTimer);
    a_Builder.SetBody(onStartCutTimer, Body(Eval(Call(stopCutScene, Args(Dbl(0.5)))), Return(Int(1))));

    CNSEventHandler* onTick = a_Builder.AddEventHandler(object, "RepeatCommand", NST_INT);
    // Ticks is raised first and then taken modulo 4. Starting from 0 after OnLoad, tick 1 gives 1
    // and enables the lamp, ticks 2 and 3 match neither branch, tick 4 gives 0 and disables it,
    // and tick 5 enables it again. The two conditions exclude each other, so at most one branch
    // runs per tick.
    a_Builder.SetBody(
        onTick,
        Body(Update(Var(ticks), NSBOP_ADD, Int(1)),
             IfChain(ListOf<std::pair<Expr, Block>>(
                 std::pair<Expr, Block>(Bin(NSBOP_EQ, Bin(NSBOP_MOD, Get(ticks), Int(4)), Int(0)),
                                        Body(Eval(CallMethod(disable, Get(lamp))))),
                 std::pair<Expr, Block>(Bin(NSBOP_EQ, Bin(NSBOP_MOD, Get(ticks), Int(4)), Int(1)),
                                        Body(Eval(CallMethod(enable, Get(lamp))))))),
             Return(Int(1))));

    CNSEventHandler* onFlash = a_Builder.AddEventHandler(object, "OnFlashCommand", NST_INT);
    // Wire.enable is called on every flash, not only the first.
    a_Builder.SetBody(onFlash,
                      Body(Update(Var(flashes), NSBOP_ADD, Int(1)), Eval(CallMethod(enable, Get(wire))), Return(Int(1))));
    // Entering a trigger asks nothing of the script but at KeyGate.
    CNSEventHandler* onEnter = a_Builder.AddEventHandler(object, "CommandOnEnter", NST_INT);
    // The general body acts on nothing; only the KeyGate and CutGate overrides below do anything.
    a_Builder.SetBody(onEnter, Body(Return(Int(1))));
    CNSObjectEventHandler* onEnterKeyGate = a_Builder.AddOverride(onEnter, keyGate);
    // The steps run as written: the message, HighView's code piece "high", showing Tele, the key
    // item, the save point with heading 0, and then completing and showing mission 1, the mission
    // OnLoad added.
    a_Builder.SetBody(onEnterKeyGate, Body(Eval(Call(say, Args(Str(c_DemoEnterMessage)))),
                                           Eval(CallMethod(addCode, Get(highView), Args(Str("high")))),
                                           Eval(CallMethod(show, Get(teleporter))),
                                           Eval(Call(giveKey, Args(Str("DemoKey")))),
                                           Eval(Call(setSavePoint, Args(Str(c_DemoKeyGatePoint), Int(0)))),
                                           Eval(Call(completeMission, Args(Int(1)))),
                                           Eval(Call(showMission, Args(Int(1)))), Return(Int(1))));
    CNSObjectEventHandler* onEnterCutGate = a_Builder.AddOverride(onEnter, cutGate);
    // Starts the scene, says two lines by their keys, and then enables CutTimer, the object whose
    // StartCommand override stops the scene.
    a_Builder.SetBody(onEnterCutGate, Body(Eval(Call(startCutScene, Args(Dbl(0.5)))),
                                           Eval(Call(cutSceneSay, Args(Str("CutLine1")))),
                                           Eval(Call(cutSceneSay, Args(Str("CutLine2")))),
                                           Eval(CallMethod(enable, Get(cutTimer))), Return(Int(1))));
    CNSEventHandler* onPickup = a_Builder.AddEventHandler(object, "PickupCommand", NST_INT);
    // Counts every item taken, whatever object it is.
    a_Builder.SetBody(onPickup, Body(Update(Var(pickups), NSBOP_ADD, Int(1)), Return(Int(1))));
    CNSObjectEventHandler* onPickupPotion = a_Builder.AddOverride(onPickup, potion);
    // This body repeats the general handler's Pickups += 1 and also adds HighView's other code
    // piece, "VIEW".
    a_Builder.SetBody(onPickupPotion, Body(Update(Var(pickups), NSBOP_ADD, Int(1)),
                                           Eval(CallMethod(addCode, Get(highView), Args(Str("VIEW")))),
                                           Return(Int(1))));

    CNSEventHandler* onDestroyed = a_Builder.AddEventHandler(object, "AfterDestroyCommand", NST_INT);
    // Counts each AfterDestroyCommand on any object of the class.
    a_Builder.SetBody(onDestroyed, Body(Update(Var(fallen), NSBOP_ADD, Int(1)), Return(Int(1))));

    // Leaving a trigger, a level actor's start and a button's other moments ask
    // nothing of the script.
    for (const char* event : {"CommandOnLeave", "RotateCommands", "AfterSwitchOnCommand", "SwitchOffCommand",
                              "AfterSwitchOffCommand"})
        a_Builder.SetBody(a_Builder.AddEventHandler(object, event, NST_INT), Body(Return(Int(1))));

    CNSEventHandler* onSwitch = a_Builder.AddEventHandler(object, "SwitchOnCommand", NST_INT);
    // Only switch-ons are counted; SwitchOffCommand and the other button moments get bare bodies
    // in the loop above.
    a_Builder.SetBody(onSwitch, Body(Update(Var(switches), NSBOP_ADD, Int(1)), Return(Int(1))));
    // Finish comes after every body has been set, and its result is this function's result;
    // nothing is written to disk here.
    return a_Builder.Finish();
}
