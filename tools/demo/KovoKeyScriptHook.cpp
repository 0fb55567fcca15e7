// The key script, the fixed clock step and the stop signals.
#include "KovoKeyScriptHook.h"

#include "KovoDemoShots.h"

#include "KovoClock.h"
#include "Runtime/PlatformRandom.h"

#include "NaloMainWindow.h"
#include "NaloTrace.h"

#include "Window/PlatformWindow.h"
#include "Window/PlatformWindowTesting.h"

#include <csignal>
#include <cstdio>

namespace
{
// 0 leaves the clock on the system time; otherwise this is the step in ms added at each pass.
int g_FixedStep = 0;
// The fixed clock's current time, which SetFixedStep resets to 1000.
DWORD g_FixedTime = 1000;
// Written only by the signal handler and read at each pass; volatile sig_atomic_t is the type a
// handler may write.
volatile std::sig_atomic_t g_StopSignal = 0;

DWORD FixedTime()
{
    return g_FixedTime;
}

// Only records the signal; the quit itself happens at the next OnMessagePass.
extern "C" void OnStopSignal(int a_Signal)
{
    g_StopSignal = a_Signal;
}
} // namespace

CKovoKeyScriptHook::CKovoKeyScriptHook(std::vector<KovoScriptedKey> a_Keys) : m_Keys(std::move(a_Keys)) {}

CKovoKeyScriptHook::~CKovoKeyScriptHook() = default;

void CKovoKeyScriptHook::SetFixedStep(int a_Step)
{
    // With a step of 20 the clock reads 1020 at the first pass and 1040 at the second, because
    // PlayScript adds the step before anything else runs.
    g_FixedStep = a_Step;
    g_FixedTime = 1000;
    CKovoClock::SetTimeSource(a_Step > 0 ? FixedTime : nullptr);
}

void CKovoKeyScriptHook::OnSubLevelLoad(const std::string& a_Name, int a_Loads)
{
    // Random draws are reset only under the fixed clock; a load count of 0 or 1 saves the state
    // instead.
    if (g_FixedStep <= 0)
        return;
    // Every later load draws the sequence the run's first load drew, so a
    // sub-level played first (as its own test plays it) plays the same later.
    if (a_Loads <= 1)
    {
        m_FirstLoadRandState = PlatformRandState();
        return;
    }
    PlatformSRand(m_FirstLoadRandState);
    NaloTrace("Key script: random draws start over for sub-level %s (load %d)", a_Name.c_str(), a_Loads);
}

void CKovoKeyScriptHook::CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    // No other signal is blocked while the handler runs.
    sigemptyset(&action.sa_mask);
    // The first signal asks for the ordered end; a second one, while that
    // hangs, ends the program as the signal does by default.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int CKovoKeyScriptHook::GetStopSignal()
{
    return g_StopSignal;
}

void CKovoKeyScriptHook::PlayScript()
{
    // Counted first, so passes start at 1 and a "pass 0" event fires at the first pass.
    ++m_Passes;
    // The clock advances even when the script is empty.
    if (g_FixedStep > 0)
        g_FixedTime += static_cast<DWORD>(g_FixedStep);
    if (m_Keys.empty())
        return;
    const int frames = KovoProgramHooksPlayFrames();
    CNaloMainWindow* window = CNaloMainWindow::Instance();
    // Without a main window, the injections get a null handle.
    const HWND handle = window != nullptr ? window->GetWindowHandle() : nullptr;
    for (KovoScriptedKey& key : m_Keys)
    {
        if (key.m_Done)
            continue;
        const int count = key.m_Kind == KovoScriptedKey::PASS ? m_Passes : frames;
        if (key.m_Mouse)
        {
            // A mouse event fires once, at the first pass whose frame count has reached m_At.
            if (count >= key.m_At)
            {
                NaloTrace("Key script: mouse %+d (game frame %d)", key.m_MouseDx, count);
                PlatformInjectMouseMove(handle, 0, 0, key.m_MouseDx, 0);
                key.m_Done = true;
            }
            continue;
        }
        // Because the test is >=, an event whose count was skipped still fires late. Down and up
        // sit in one else-if, so a key stays held across at least one pass.
        if (!key.m_Down && count >= key.m_At)
        {
            NaloTrace("Key script: %s down (%s %d)", key.m_Name.c_str(),
                      key.m_Kind == KovoScriptedKey::PASS ? "pass" : "game frame", count);
            PlatformInjectKey(handle, key.m_Code, true);
            key.m_Down = true;
        }
        else if (key.m_Down && count >= key.m_At + key.m_Hold)
        {
            PlatformInjectKey(handle, key.m_Code, false);
            key.m_Done = true;
        }
    }
}

bool CKovoKeyScriptHook::OnMessagePass()
{
    // The notice is shown once, at the first pass, and only when headless; the flush makes it
    // appear at once, even when stdout is a pipe.
    if (m_HeadlessNotice != nullptr && !m_NoticeShown)
    {
        m_NoticeShown = true;
        if (PlatformIsHeadless())
        {
            std::fputs(m_HeadlessNotice, stdout);
            std::fflush(stdout);
        }
    }
    PlayScript();
    // Pass shots follow the script, so they are taken after this pass's keys were injected.
    KovoDemoTakePassShots(m_Passes);
    // The signal is traced once, and true is returned at every pass from then on. Only SIGINT and
    // SIGTERM are caught, so any other value is named SIGTERM.
    if (const int signal = g_StopSignal; signal != 0)
    {
        if (!m_StopTraced)
            NaloTrace("Signal %d (%s): quitting", signal, signal == SIGINT ? "SIGINT" : "SIGTERM");
        m_StopTraced = true;
        return true;
    }
    return false;
}
