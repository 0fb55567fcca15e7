// The program's entry steps and its ordered shut-down.
#include "KovoWinMain.h"

#include "KovoApplication.h"
#include "KovoDebugSwitches.h"
#include "KovoDriverSafety.h"
#include "KovoGlobalSettings.h"
#include "KovoWayPointSettings.h"

#include "NaloAssert.h"
#include "NaloDebugSwitches.h"
#include "NaloException.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloObject.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "Engine/Engine.h"

#include "Runtime/PlatformProfile.h"
#include "Runtime/PlatformMessageBox.h"
#include "Runtime/PlatformRandom.h"
#include "Runtime/PlatformTime.h"

#include <exception>

const char* const KOVO_WINMAIN_FAILURE_TEXT = "Er is een onverwachte fout opgetreden in Mirkel Wolkenslot.\n";

namespace
{
// The first failure report of the run; the exit code is 1 exactly when this is not empty.
std::string g_RunFailure;
// The failure's text for a person; it equals the report when no separate cause was given.
std::string g_RunFailureCause;

// A build switch as it is traced by LogBuildSwitches: a non-zero value is shown as ON, zero as
// OFF.
struct BuildSwitch
{
    const char* m_Name;
    int m_Value;
};

// The switches of this build.
constexpr BuildSwitch c_BuildSwitches[] = {
    {"_DEBUG", 0},           {"RELEASE", 1},           {"RELEASE_EXTERN", 1},      {"NALOTRACE_ACTIVE", 1},
    {"NALOASSERT_ACTIVE", 1}, {"DEBUG", 1},            {"ENGINE_DEBUG", 0},        {"PRINT_ONSCREEN_INFO", 1},
    {"DEBUG_RGB", 0},        {"DEBUG_ACTOR_LIGHTING", 1}, {"DEBUG_SUN", 1},        {"NALOTRACE_CHEAP", 1},
    {"NALOTRACE1_ACTIVE", 0}, {"NALOTRACE2_ACTIVE", 0}, {"OWN_XSTRING", 0},
};

// Only values 0..3 are kept; for example -1 or 5 is replaced by "3" and reported, while 2 stays as
// it is.
void ClampDisplaySetting(CNaloSetting& a_Setting, const char* a_Report)
{
    const int value = a_Setting.GetInt();
    if (value < 0 || value > 3)
    {
        a_Setting.SetValue("3");
        NaloError(__FILE__, __LINE__, a_Report);
    }
}

// Frees the application when one exists; a failure before it was made, or
// after it was freed, never makes one just to free it.
void FreeApplication()
{
    // The scope trace begins before freeing, so the shut-down steps are traced.
    CNaloTrace::Instance().BeginScopeTrace();
    if (CKovoApplication::InstanceExists())
        CKovoApplication::FreeInstance(CKovoApplication::Instance());
    CNaloObject::MemReport(false, "WinMain() after CKovoApplication::FreeInstance()");
}
} // namespace

// Installed as the engine's begin-frame callback, so the engine calls a callback that does
// nothing.
void EmptyBeginFrameCallback() {}

const std::string& GetKovoRunFailure()
{
    return g_RunFailure;
}

const std::string& GetKovoRunFailureCause()
{
    return g_RunFailureCause;
}

void SetKovoRunFailure(const std::string& a_Report, const std::string& a_Cause)
{
    // Only the first failure is kept; later calls change nothing. An empty report becomes "unknown
    // failure", and an empty cause takes the report.
    if (!g_RunFailure.empty())
        return;
    g_RunFailure = a_Report.empty() ? "unknown failure" : a_Report;
    g_RunFailureCause = a_Cause.empty() ? g_RunFailure : a_Cause;
}

// The bare throw rethrows the exception being handled, so this must be called inside a catch
// block; with no active exception it ends in std::terminate.
KovoCaughtFailure KovoDescribeCaughtException(const char* a_Where)
{
    try
    {
        throw;
    }
    catch (const CNaloException& e)
    {
        return {NaloFormat("%s caught CNaloException: %s", a_Where, e.m_Message.c_str()), e.m_Message};
    }
    catch (const std::exception& e)
    {
        // An exception with an empty text gets "no info" in the report and a fixed phrase as its
        // cause.
        const bool said = *e.what() != '\0';
        return {NaloFormat("%s caught VC/RTL exception: %s", a_Where, said ? e.what() : "no info"),
                said ? e.what() : "an exception without a text"};
    }
    catch (...)
    {
        return {NaloFormat("%s caught unknown type exception", a_Where), "an exception of unknown type"};
    }
}

void ClampDisplaySettings()
{
    ClampDisplaySetting(GET_GLOBAL_SETTING_DisplayQuality(), "DisplayQuality setting out of range");
    ClampDisplaySetting(GET_GLOBAL_SETTING_DisplayEffects(), "DisplayEffects setting out of range");
}

bool CheckStartupSafety()
{
    ClampDisplaySettings();
    return CheckAllDriversSafety();
}

void LogStartRun()
{
    // The start line goes to both the error log and the trace.
    const std::string line = NaloFormat("Start run %s\n", PlatformCTime().c_str());
    AppendToErrorLog(line.c_str());
    NaloTraceString(line);
}

void LogBuildSwitches()
{
    // The compile date and time of this file, followed by one line for each build switch.
    NaloTraceString(NaloFormat("This version compiled on %s, %s with:", __DATE__, __TIME__));
    for (const BuildSwitch& entry : c_BuildSwitches)
        NaloTraceString(NaloFormat("    %s: %s (%d)", entry.m_Name, entry.m_Value != 0 ? "ON" : "OFF", entry.m_Value));
}

void LogEndRun()
{
    NaloTraceString(NaloFormat("End run %s", PlatformCTime().c_str()));
}

int KovoWinMain(HINSTANCE a_Instance, const std::string& a_CommandLine)
{
    // Stays empty unless the try block below throws, so the failure branch after it runs only for
    // a caught exception.
    KovoCaughtFailure failure;
    // Set before the application is freed, so that an exception thrown while freeing it, or in any
    // later shut-down step, never leads FreeApplication to free it a second time.
    bool applicationGone = false;
    // Cleared so that each call starts with no failure and SetKovoRunFailure can record the first
    // one of this run.
    g_RunFailure.clear();
    g_RunFailureCause.clear();
    try
    {
        // Settings written during the run wait and reach their files together
        // at the end of each start-up step, each pass of the run loop and the
        // end of the run (one rewrite of a file instead of one a setting).
        CPlatformProfileBurst settingsBurst;
        geEngine_SetBeginFrameCallback(EmptyBeginFrameCallback);
        AdvanceDebugFileNumber();
        PlatformProfileFlush();
        // A non-zero DebugStartup setting turns on the scope trace for the whole start-up.
        if (GET_GLOBAL_SETTING_DebugStartup().GetInt() != 0)
            CNaloTrace::Instance().BeginScopeTrace();
        AddTraceSink(AppendToDebugLog);
        CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
        SetNaloAssertHandler(NaloAssertHandler);
        // A fixed seed gives the same random sequence on every run.
        PlatformSRand(4238);
        LogStartRun();
        LogBuildSwitches();
        // When the safety check fails, no application is made and the run goes straight to the
        // remaining shut-down steps.
        if (CheckStartupSafety())
        {
            CKovoApplication& application = CKovoApplication::Instance();
            application.SetCommandLine(a_CommandLine);
            application.SetInstanceHandle(a_Instance);
            application.ProcessCommandLine();
            // A level viewer started without a level file asks for one; when none is chosen, Start
            // is skipped, but the application is still freed below.
            if (application.IsLevelViewer() && application.GetLevelFileName().empty() &&
                !application.SelectLevelFile())
                NaloTrace("No .BSP file selected: quitting");
            else
                application.Start();
            CNaloTrace::Instance().BeginScopeTrace();
            applicationGone = true;
            CKovoApplication::FreeInstance(application);
            CNaloObject::MemReport(false, "WinMain() after CKovoApplication::FreeInstance()");
        }
        // Also reached when the safety check failed; from here on a failure must not try to free
        // an application.
        applicationGone = true;
        CKovoWayPointSettings::DeleteInstance();
        CNaloIniFileSystem::DeleteInstance();
        CNaloObject::MemReport(false, "WinMain() after CNaloIniFileSystem::DeleteInstance()");
        NaloTrace("** WinMain() cleanup finished **");
    }
    catch (...)
    {
        failure = KovoDescribeCaughtException("WinMain()");
    }
    if (!failure.m_Report.empty())
    {
        SetKovoRunFailure(failure.m_Report, failure.m_Cause);
        NaloError(__FILE__, __LINE__, failure.m_Report);
        MessageBoxA(nullptr, KOVO_WINMAIN_FAILURE_TEXT, "", MB_ICONERROR);
        // FreeApplication runs only when the exception came before the application was freed.
        // Exceptions of std::exception type thrown while freeing are logged, and others leave this
        // function.
        if (!applicationGone)
        {
            try
            {
                FreeApplication();
            }
            catch (const std::exception& e)
            {
                NaloError(__FILE__, __LINE__, NaloFormat("WinMain() could not free the application: %s", e.what()));
            }
        }
    }
    LogEndRun();
    // 1 when any failure was recorded during this call, either here or through SetKovoRunFailure
    // from the application, else 0.
    return g_RunFailure.empty() ? 0 : 1;
}
