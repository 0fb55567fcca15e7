// kovo's run, from its command line to its exit status.
#include "KovoProgram.h"

#include "KovoCount.h"
#include "KovoCursorReportHook.h"
#include "KovoDataFolderCheck.h"
#include "KovoDemoShots.h"
#include "KovoFailingGameHook.h"
#include "KovoKeyScriptHook.h"
#include "KovoMessageBoxStopHook.h"
#include "KovoProgramOptions.h"
#include "KovoRunReportHook.h"
#include "KovoStopSignals.h"
#include "KovoWindowTraceHook.h"
#include "MKApplication.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoWinMain.h"

#include "NaloText.h"
#include "NaloTrace.h"

#include "Library/PlatformLibrary.h"
#include "Runtime/PlatformProfile.h"
#include "Window/PlatformPresent.h"
#include "Window/PlatformWindow.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The key script. Its faults end the program before the run, naming the
// file and the line; false then, with the report in a_Error. Without
// a_Hook it is checked before the data folder, all but its key names; with
// it, it is read whole in the data folder (the input's key table may write
// its settings there).
bool ReadKeys(const std::string& a_Path, CKovoKeyScriptHook* a_Hook, std::string& a_Error)
{
    try
    {
        std::string error;
        std::vector<KovoScriptedKey> script;
        if (!ReadKeyScriptFile(a_Path, script, error, a_Hook != nullptr))
            a_Error = "key script '" + a_Path + "', " + error;
        else if (a_Hook != nullptr)
            a_Hook->SetKeys(std::move(script));
    }
    catch (const std::exception& e)
    {
        a_Error = "key script '" + a_Path + "': " + e.what();
    }
    return a_Error.empty();
}

// The run's failure report in one line: the framework's report may span
// lines (an assertion's report holds its stack).
std::string OneLine(const std::string& a_Text)
{
    const std::string line = NaloOneLine(a_Text);
    return line.size() > 400 ? line.substr(0, 400) + "..." : line;
}

// The error report that led to the run's failure: the last one the run's
// error log holds before the failed check, the caught exception or the
// failure's own report (a failed check names only the check; the report
// before it names the file or the setting). Its text without the source
// file and line; empty when there is none.
std::string CauseFromErrorLog(const std::string& a_Failure)
{
    std::ifstream in(GetErrorLogFileName(), std::ios::binary);
    std::string line;
    std::string cause;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("Assertion fails") != std::string::npos || line.find(" caught ") != std::string::npos)
            break;
        const size_t at = line.find(") : ");
        if (at == std::string::npos)
            continue;
        if (OneLine(line.substr(at + 4)) == a_Failure)
            break;
        cause = line.substr(at + 4);
    }
    return OneLine(cause);
}

// The error reports of the run's error log (its lines with a place, "FILE
// (LINE) : TEXT") and the text of the first.
int CountErrorReports(std::string& a_First)
{
    std::ifstream in(GetErrorLogFileName(), std::ios::binary);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t at = line.find(") : ");
        if (at == std::string::npos)
            continue;
        if (count++ == 0)
            a_First = line.substr(at + 4);
    }
    return count;
}

// The run's failure as the terminal tells it: what failed and why. The
// cause known in memory (a render driver that could not be loaded) or, with
// logs, the error report before the failure, which names the file or the
// setting; a window that could not be made in the video driver's words; then
// the failure's own words, unless they are only a failed internal check the
// cause explains already. Where in the code it was caught stays in the logs.
std::string FailureLine(bool a_LogsSaved)
{
    const std::string words = OneLine(CNaloTrace::SummarizeAssertionReport(GetKovoRunFailureCause()));
    std::string cause = CKovoEngine::GetDriverLoadFailure();
    if (cause.empty() && a_LogsSaved)
    {
        // A failure that is its own report (bad data) is told once.
        cause = CauseFromErrorLog(OneLine(GetKovoRunFailure()));
        if (OneLine(GetKovoRunFailure()).find(cause) != std::string::npos)
            cause.clear();
    }
    if (!PlatformWindowFailure().empty())
        cause += (cause.empty() ? "" : ": ") + PlatformWindowFailure();
    if (cause.empty())
        return words;
    if (words.rfind("an internal check failed", 0) == 0)
        return cause;
    return cause + " (" + words + ")";
}

const char* const c_HeadlessNotice =
    "kovo: no display: running headless until Ctrl+C (SIGINT) or SIGTERM ends the run in order\n";
const char* const c_HeadlessScriptNotice =
    "kovo: no display: running headless until the key script quits, or Ctrl+C (SIGINT) or SIGTERM\n";
const char* const c_HeadlessViewerNotice =
    "kovo: no display: the level viewer's open-file dialog answers cancel, so there is no level to view "
    "(-map NAME or -file PATH names one, -game plays the game)\n";

// A stop signal that came before the run started ends the program there, in
// order and before it wrote anything: 128 + the signal's number, and the
// closing line says so. Called once KovoStopSignal() saw one; when two
// wait together SIGINT is taken first, as at any moment of the run.
int EndBeforeTheRun()
{
    const int signal = KovoCloseStopSignals();
    std::printf("kovo: ended in order after a signal before the run started; nothing was written\n");
    std::fflush(stdout);
    return 128 + signal;
}
} // namespace

int RunKovoProgram(int a_Argc, char** a_Argv, const std::vector<IKovoProgramHook*>& a_Hooks,
                   KovoCreateApplicationFunc a_CreateApplication)
{
    // First of all: a stop signal from here on ends the program in order
    // (the program's own start holds them from its first instruction; a
    // benchmark's run from here). A fault of the start (a wrong command
    // line, a data folder that cannot serve) is told with its own status
    // even when a signal came too: a signal never hides a failure.
    KovoCatchStopSignals();
    // From here on a stop signal ends a message box too, which waits for
    // its answer where the run loop's passes do not come.
    CKovoMessageBoxStopHook boxStop;
    CKovoRunReportHook report(static_cast<uint32_t>(CKovoClock::GetSystemTime()));
    CKovoKeyScriptHook keyScript;
    KovoProgramOptions options;
    options.m_Drivers = KOVO_DEFAULT_DRIVERS;
    if (const int status = ReadKovoProgramOptions(a_Argc, a_Argv, options); status >= 0)
        return status == 0 && KovoStopSignal() != 0 ? EndBeforeTheRun() : status;
    // In a window the frames follow the display; a fixed clock step plays
    // at its own speed there (a 20 ms step, 50 frames a second), so that a
    // watched run can be followed. Headless runs are never held back.
    PlatformSetFramePacing(options.m_Step > 0 ? options.m_Step : 0);
    if (options.m_Step > 0)
    {
        CKovoKeyScriptHook::SetFixedStep(options.m_Step);
        report.SetStartTime(static_cast<uint32_t>(CKovoClock::GetSystemTime()));
    }
    for (const KovoProgramOptions::Shot& shot : options.m_Shots)
        KovoDemoAddShot(shot.m_Kind == KovoProgramOptions::Shot::FRAME  ? KovoShotKind::FRAME
                        : shot.m_Kind == KovoProgramOptions::Shot::PASS ? KovoShotKind::PASS
                                                                        : KovoShotKind::LOAD,
                        shot.m_Of, shot.m_At, shot.m_File);
    CKovoFailingGameHook failingGame(options.m_FailGameFactoryText);

    std::error_code ec;
    const std::string drivers = std::filesystem::absolute(options.m_Drivers, ec).string();
    const std::string keys = options.m_Keys.empty() ? "" : std::filesystem::absolute(options.m_Keys, ec).string();
    // The command line, the key script with it, is checked before the data
    // folder.
    if (std::string error; !keys.empty() && !ReadKeys(keys, nullptr, error))
    {
        std::fprintf(stderr, "kovo: %s\n", error.c_str());
        return 2;
    }
    if (!options.m_Data.empty())
    {
        std::filesystem::current_path(options.m_Data, ec);
        if (ec)
        {
            std::fprintf(stderr, "kovo: cannot enter the data folder '%s': %s\n", options.m_Data.c_str(),
                         ec.message().c_str());
            return 1;
        }
        // Settings files are named from the data folder now, also inside a
        // burst that is already open: a flush (nothing to write yet) starts
        // a new burst epoch.
        PlatformProfileFlush();
    }
    const std::string folder = std::filesystem::current_path(ec).string();
    const KovoDataFolderCheck check = CheckKovoDataFolder(options);
    if (!check.m_Fault.empty())
    {
        std::fprintf(stderr, "kovo: %s (data folder '%s'; nothing was written there)\n", check.m_Fault.c_str(),
                     folder.c_str());
        return 1;
    }
    // Said once, here: the run's failed writes say nothing more.
    if (!check.m_Notice.empty())
    {
        std::fprintf(stderr, "kovo: %s (data folder '%s')\n", check.m_Notice.c_str(), folder.c_str());
        NaloCannotWriteSaidBefore();
    }
    // The last moment before anything is written: the key script's key
    // names are looked up in the data folder's key table, which may write
    // the rows a GAME.INI lacks, and a signal after this ends the run itself
    // in order, at its first pass.
    if (KovoStopSignal() != 0)
        return EndBeforeTheRun();
    if (!keys.empty())
    {
        std::string error;
        if (!ReadKeys(keys, &keyScript, error))
        {
            std::fprintf(stderr, "kovo: %s\n", error.c_str());
            return 2;
        }
    }
    CKovoEngine::SetDriverFolder(drivers);
    SetKovoCreateApplication(a_CreateApplication != nullptr ? a_CreateApplication : CreateApplication);
    keyScript.SetHeadlessNotice(keys.empty() ? c_HeadlessNotice : c_HeadlessScriptNotice);
    KovoAddProgramHook(&keyScript);
    KovoAddProgramHook(&boxStop);
    KovoAddProgramHook(&report);
    CKovoCursorReportHook cursors;
    KovoAddProgramHook(&cursors);
    CKovoWindowTraceHook windowTrace;
    KovoAddProgramHook(&windowTrace);
    if (options.m_FailGameFactory)
        KovoAddProgramHook(&failingGame);
    for (IKovoProgramHook* hook : a_Hooks)
        KovoAddProgramHook(hook);
    // The viewer asks for its level file before the run loop that shows the
    // other notices.
    if (!options.m_Game && options.m_LevelFile.empty() && PlatformIsHeadless())
    {
        std::fputs(c_HeadlessViewerNotice, stdout);
        std::fflush(stdout);
    }
    const int status = KovoWinMain(GetModuleHandleA(nullptr), options.m_CommandLine);
    for (auto hook = a_Hooks.rbegin(); hook != a_Hooks.rend(); ++hook)
        KovoRemoveProgramHook(*hook);
    KovoRemoveProgramHook(&failingGame);
    KovoRemoveProgramHook(&windowTrace);
    KovoRemoveProgramHook(&cursors);
    KovoRemoveProgramHook(&report);
    KovoRemoveProgramHook(&boxStop);
    KovoRemoveProgramHook(&keyScript);
    // The settings the run's end wrote reach the disk before the terminal is
    // told that the run ended; a stop signal meanwhile waits for the writes.
    PlatformProfileFlush();
    // From here on the run's end is told: a stop signal taken before now
    // gives 128 + its number and says so; a later one is ignored.
    const int stopSignal = KovoCloseStopSignals();
    if (stopSignal != 0)
        NaloTrace("Signal %d (%s) came before the run's end was told", stopSignal,
                  stopSignal == SIGINT ? "SIGINT" : "SIGTERM");
    // The full logs stay in their files; the terminal gets where they are.
    // Without logs (a folder that takes no files) only the failure itself is
    // told: log files there are an earlier run's.
    const std::string number = GetDebugLogFileName().substr(9, 2);
    if (status != 0)
        std::fprintf(stderr, "kovo: the run failed: %s\n", FailureLine(check.m_LogsSaved).c_str());
    // A window closed from outside ends the run as its close button does;
    // the terminal says which. After a failure the run was ending anyway.
    if (!PlatformWindowGone().empty())
        std::fprintf(stderr, "kovo: the window is gone (%s)%s\n", PlatformWindowGone().c_str(),
                     status == 0 ? "; the run ends as when it is closed" : "");
    std::string first;
    if (const int reports = check.m_LogsSaved ? CountErrorReports(first) : 0; status == 0 && reports > 0)
        std::printf("kovo: the error log holds %s; the first: %s\n", KovoCount(reports, "report", "reports").c_str(),
                    OneLine(first).c_str());
    const char* const end = status != 0       ? "ended after a failure"
                            : stopSignal != 0 ? "ended in order after a signal"
                                              : "ended in order";
    if (check.m_LogsSaved)
        std::printf("kovo: %s; logs: %s/KovoDebug%s.log, %s/KovoError%s.log\n", end, folder.c_str(),
                    number.c_str(), folder.c_str(), number.c_str());
    else
        std::printf("kovo: %s; no logs (the data folder cannot be written)\n", end);
    // The closing lines are out before the exit's own work (static objects,
    // the sanitizers' leak check), so that a kill then cannot lose them.
    std::fflush(stdout);
    if (status == 0 && stopSignal != 0)
        return 128 + stopSignal;
    return status;
}
