// The debug commands behind the debug keys and the console toggle: each takes
// the message text, writes its answer into it (or leaves it as it was when it
// has nothing to say) and returns true when it did what it is for. A command
// that cannot act here (no camera, no such feature on this driver or input)
// answers why, or nothing, and returns false.
#pragma once

#include "KovoDebugKey.h"

#include <string>

bool DebugCommand_TestAssertion(std::string& a_Text);

// Cameras (the engine wrapper's current camera).
bool DebugCommand_IncreaseRenderRect(std::string& a_Text);
bool DebugCommand_DecreaseRenderRect(std::string& a_Text);
bool DebugCommand_IncreaseFOV(std::string& a_Text);
bool DebugCommand_DecreaseFOV(std::string& a_Text);
bool DebugCommand_IncreaseZScale(std::string& a_Text);
bool DebugCommand_DecreaseZScale(std::string& a_Text);
bool DebugCommand_MoveCameraLeft(std::string& a_Text);
bool DebugCommand_MoveCameraRight(std::string& a_Text);
bool DebugCommand_DropCamera(std::string& a_Text);
bool DebugCommand_PickUpCamera(std::string& a_Text);
bool DebugCommand_JumpToNextDeathmatchStart(std::string& a_Text);

// Engine.
bool DebugCommand_IncreaseGamma(std::string& a_Text);
bool DebugCommand_DecreaseGamma(std::string& a_Text);
bool DebugCommand_TogglePlayerCollision(std::string& a_Text);
bool DebugCommand_ToggleEngineFrameRateInfo(std::string& a_Text);
bool DebugCommand_ToggleTextPrinting(std::string& a_Text);
bool DebugCommand_ScreenShot(std::string& a_Text);
bool DebugCommand_ToggleRGBLighting(std::string& a_Text);
// Features the program does not have: false, text unchanged.
bool DebugCommand_ToggleWireframe(std::string& a_Text);
bool DebugCommand_ToggleGouraud(std::string& a_Text);
bool DebugCommand_ToggleAdditiveLighting(std::string& a_Text);
bool DebugCommand_FrameCallingPerformanceTest(std::string& a_Text);

// The player of the current sub-level.
bool DebugCommand_ToggleGodMode(std::string& a_Text);
bool DebugCommand_ToggleSkills(std::string& a_Text);
bool DebugCommand_TogglePlayerVisibility(std::string& a_Text);
bool DebugCommand_ToggleHUD(std::string& a_Text);
bool DebugCommand_IncreaseCrosshairRadius(std::string& a_Text);
bool DebugCommand_DecreaseCrosshairRadius(std::string& a_Text);

// Application, sub-level and settings.
bool DebugCommand_ToggleFastKeys(std::string& a_Text);
bool DebugCommand_ToggleFrameCalling(std::string& a_Text);
bool DebugCommand_ToggleAddPolyCalls(std::string& a_Text);
bool DebugCommand_TogglePathRendering(std::string& a_Text);
bool DebugCommand_ToggleAIInfo(std::string& a_Text);
bool DebugCommand_ToggleBoundingBoxes(std::string& a_Text);
bool DebugCommand_CycleBoundingBoxMode(std::string& a_Text);
bool DebugCommand_ToggleConsole(std::string& a_Text);
void DebugCommand_ChangeClockSpeed(std::string& a_Text, bool a_Faster);
bool DebugCommand_FasterGameObjects(std::string& a_Text);
bool DebugCommand_SlowerGameObjects(std::string& a_Text);
bool DebugCommand_Statistics(std::string& a_Text);
bool DebugCommand_IncreaseVolume(std::string& a_Text);
bool DebugCommand_DecreaseVolume(std::string& a_Text);
bool DebugCommand_ToggleLowEndPC(std::string& a_Text);
