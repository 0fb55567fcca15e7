// The demo level's script (Levels/Demo.nso), built with the script unit
// builder. Handlers of class "CKovoScriptGameObject":
//   OnInitCommand  (the world starts)         Greeting = "Welcome"
//   StartCommand   (the timer Ticker starts)  muziek.PlayAmbient(); for the
//                  timer CutTimer             StopCutScene(0.5)
//   RepeatCommand  (every tick of Ticker)     Ticks += 1; the lamp goes off on
//                                             every fourth tick, on again on
//                                             the next one
//   OnFlashCommand (the bolt Zap flashes)     Flashes += 1; Wire.enable()
//   OnHitCommand   (Double amount, Int value) Hits += 1; on the third hit the
//                                             object is opened and Hits starts
//                                             again at 0
//   CommandOnEnter (the player enters a trigger) nothing; for KeyGate (its
//                  override)                  Say(c_DemoEnterMessage);
//                                             GivePlayerKeyItem("DemoKey"),
//                                             the key the passage's door asks;
//                                             MkSetSavePoint(c_DemoKeyGatePoint, 0),
//                                             the respawn point by the gate;
//                                             HighView.AddCode("high");
//                                             Tele.Show(), the teleporter's show;
//                                             CompleteMission(1); ShowMission(1)
//                  for CutGate (override)     StartCutScene(0.5);
//                                             CutSceneSay("CutLine1");
//                                             CutSceneSay("CutLine2");
//                                             CutTimer.enable()
//   PickupCommand  (the player takes an item) Pickups += 1; for the potion
//                  (its override)             also HighView.AddCode("VIEW")
//   SwitchOnCommand (a button switches on)    Switches += 1
//   AfterDestroyCommand (an enemy died)       Fallen += 1
// Globals Int "Ticks", "Flashes", "Hits", "Pickups" and "Fallen" start at 0 in "OnLoad",
// which also adds mission 1 (AddMission(1, c_DemoMissionMessage, "default", -1))
// and sets the camera trigger HighView's code (HighView.ResetCode(c_DemoHighViewCode)).
#pragma once

#include "UnitBuilder/UnitBuilder.h"

// The text entering a trigger shows.
inline constexpr const char* c_DemoEnterMessage = "Take the key: the door ahead opens for it";
// The code that opens the camera trigger HighView, added in two pieces.
inline constexpr const char* c_DemoHighViewCode = "HighView";
// The named point (EffectEndPoint) KeyGate makes the respawn point.
inline constexpr const char* c_DemoKeyGatePoint = "KeyGatePoint";
// The one mission's message: done once the door key is given.
inline constexpr const char* c_DemoMissionMessage = "Find the door key";

// Answers the builder's Finish.
bool BuildDemoLevelScript(UnitBuilder::CUnitBuilder& a_Builder);
