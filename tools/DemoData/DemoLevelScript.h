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
//   CommandOnEnter (the player enters the trigger KeyGate)
//                                             GivePlayerKeyItem("DemoKey"),
//                                             the key the passage's door asks
//   SwitchOnCommand (a button switches on)    Switches += 1
// Globals Int "Ticks", "Flashes" and "Hits" start at 0 in "OnLoad".
#pragma once

#include "UnitBuilder/UnitBuilder.h"

// Answers the builder's Finish.
bool BuildDemoLevelScript(UnitBuilder::CUnitBuilder& a_Builder);
