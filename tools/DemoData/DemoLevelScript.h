// The demo level's script (Levels/Demo.nso), built with the script unit
// builder. Handlers of class "CKovoScriptGameObject":
//   OnInitCommand  (the world starts)         Greeting = "Welcome"
//   StartCommand   (the timer Ticker starts)  muziek.PlayAmbient()
//   RepeatCommand  (every tick of Ticker)     Ticks += 1; the lamp goes off on
//                                             every fourth tick, on again on
//                                             the next one
//   OnFlashCommand (the bolt Zap flashes)     Flashes += 1; Wire.enable()
//   OnHitCommand   (Double amount, Int value) Hits += 1; on the third hit the
//                                             object is opened and Hits starts
//                                             again at 0
//   CommandOnEnter (the player enters a trigger: KeyGate, then Sting and
//                  Wind)                      Say(c_DemoEnterMessage); the
//                                             game drops the same text while
//                                             it is still on screen, so the
//                                             route shows it once, at KeyGate
//   PickupCommand  (the player takes the key card, the item KeyCard)
//                                             Pickups += 1;
//                                             GivePlayerKeyItem("DemoKey"),
//                                             the key the passage's door asks;
//                                             CompleteMission(1); ShowMission(1)
//   SwitchOnCommand (a button switches on)    Switches += 1
// Globals Int "Ticks", "Flashes", "Hits" and "Pickups" start at 0 in "OnLoad",
// which also adds mission 1 (AddMission(1, c_DemoMissionMessage, "default", -1)).
#pragma once

#include "UnitBuilder/UnitBuilder.h"

// The text entering a trigger shows.
inline constexpr const char* c_DemoEnterMessage = "The door ahead opens for the key card";
// The one mission's message: done once the key card is taken.
inline constexpr const char* c_DemoMissionMessage = "Find the key card";

// Answers the builder's Finish.
bool BuildDemoLevelScript(UnitBuilder::CUnitBuilder& a_Builder);
