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
// itself or by the application's Start), in the code's own words for the
// logs; empty when there was none.
const std::string& GetKovoRunFailure();
// The same failure as a person reads it: what went wrong, without where in
// the code it was caught ("" when there was none).
const std::string& GetKovoRunFailureCause();
// Records a_Report as the run's failure unless one is recorded already;
// a_Cause is its text for a person (the report itself when empty).
void SetKovoRunFailure(const std::string& a_Report, const std::string& a_Cause = std::string());

// The exception being handled (called inside a catch block) as a failure
// caught by a_Where: the report "a_Where caught CNaloException: ..." for
// the logs, and the exception's own words as its cause.
struct KovoCaughtFailure
{
    std::string m_Report;
    std::string m_Cause;
};
KovoCaughtFailure KovoDescribeCaughtException(const char* a_Where);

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
