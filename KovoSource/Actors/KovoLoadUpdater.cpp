#include "KovoLoadUpdater.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"

#include "NaloSetting.h"
#include "NaloTrace.h"

#include <exception>
#include <vector>

namespace
{
KovoUpdateLoadingScreenFunc g_UpdateLoadingScreen = nullptr;

std::vector<std::string>& Descriptions()
{
    static std::vector<std::string> s_Descriptions;
    return s_Descriptions;
}

void UpdateLoadingScreen()
{
    if (g_UpdateLoadingScreen != nullptr)
        g_UpdateLoadingScreen();
}

bool TraceLoading()
{
    return GET_GLOBAL_SETTING_DebugLoading().GetInt() != 0;
}

// The screen update runs the loading screen's message loop, which throws when
// a quit was asked for. Where that throw may not pass, it is kept here: the
// quit stays asked for, and an outer step or the next message loop throws it.
void UpdateLoadingScreenKeepingThrow()
{
    try
    {
        UpdateLoadingScreen();
    }
    catch (...)
    {
        if (TraceLoading())
            NaloTrace("CKovoLoadUpdater: the loading screen's update ended by a throw; passed on later");
    }
}
} // namespace

void SetKovoUpdateLoadingScreenHook(KovoUpdateLoadingScreenFunc a_Func)
{
    g_UpdateLoadingScreen = a_Func;
}

CKovoLoadUpdater::CKovoLoadUpdater(const std::string& a_Description)
    : m_StartTime(static_cast<int>(CKovoClock::GetSystemTime()))
{
    Descriptions().push_back(a_Description);
    // Only the outermost step lets a quit's throw out. A nested step runs
    // inside the making of something (an object not yet in its sub-level, a
    // bitmap not yet owned) that the throw would leave behind.
    if (Descriptions().size() > 1)
        UpdateLoadingScreenKeepingThrow();
    else
    {
        try
        {
            UpdateLoadingScreen();
        }
        catch (...)
        {
            Descriptions().pop_back(); // no destructor runs for this step
            throw;
        }
    }
    if (TraceLoading())
        NaloTrace("CKovoLoadUpdater >> %s", GetCurrentDescription().c_str());
}

CKovoLoadUpdater::~CKovoLoadUpdater()
{
    if (TraceLoading())
    {
        const int now = static_cast<int>(CKovoClock::GetSystemTime());
        const int elapsed = CKovoClock::TimeDiff(now, m_StartTime);
        NaloTrace("CKovoLoadUpdater: '%s' took %f seconds", GetCurrentDescription().c_str(), elapsed * 0.001);
    }
    if (!Descriptions().empty())
        Descriptions().pop_back();
    // A destructor must not let a quit's throw out, nor start the screen's
    // loop while a throw unwinds.
    if (std::uncaught_exceptions() == 0)
        UpdateLoadingScreenKeepingThrow();
    if (TraceLoading())
        NaloTrace("CKovoLoadUpdater << %s", GetCurrentDescription().c_str());
}

std::string CKovoLoadUpdater::GetCurrentDescription()
{
    return Descriptions().empty() ? std::string("No Description") : Descriptions().back();
}

int CKovoLoadUpdater::GetDepth()
{
    return static_cast<int>(Descriptions().size());
}
