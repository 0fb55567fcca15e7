// The program's entry steps: the process-wide services before any game
// object exists (log numbering, the trace into the debug log, the default
// settings file, the assertion handler, the random seed), the run's opening
// lines, the start-up safety check, the application's creation and run, and
// the ordered shut-down with its exception report. A program's main hands
// it the command-line text (without the program's own name).
#pragma once

#include "Runtime/PlatformTypes.h"

#include <string>

// 0 when the run started and ended in order; 1 when a failure was caught
// in the start-up, the run or the shut-down (GetKovoRunFailure says which),
// so that whoever started the program can tell a failed start from a run.
int KovoWinMain(HINSTANCE a_Instance, const std::string& a_CommandLine);

// The report of the first failure caught during the last KovoWinMain (by
// itself or by the application's Start); empty when there was none.
const std::string& GetKovoRunFailure();
// Records a_Report as the run's failure unless one is recorded already.
void SetKovoRunFailure(const std::string& a_Report);

// Puts Display/Quality and Display/Effects of the player file back to 3
// when they lie outside 0..3, reporting each.
void ClampDisplaySettings();
// ClampDisplaySettings, then the driver-safety check of the four render
// drivers; true when the program may start.
bool CheckStartupSafety();
void LogStartRun();
void LogBuildSwitches();
void LogEndRun();
void EmptyBeginFrameCallback();

// The message box text of a failure caught by KovoWinMain.
extern const char* const KOVO_WINMAIN_FAILURE_TEXT;
