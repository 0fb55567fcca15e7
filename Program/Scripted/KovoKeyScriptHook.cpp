// The key script, the fixed clock step and the stop signals.
#include "KovoKeyScriptHook.h"

#include "KovoDemoShots.h"
#include "KovoStopSignals.h"

#include "KovoClock.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "Runtime/PlatformRandom.h"

#include "NaloMainWindow.h"
#include "NaloTrace.h"

#include "Window/PlatformWindow.h"
#include "Window/PlatformWindowTesting.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace
{
// g_FixedStep is the milliseconds the clock moves at each pass; 0 or less leaves the clock on
// system time. g_FixedTime is the clock's reading, which SetFixedStep resets and PlayScript
// advances.
int g_FixedStep = 0;
DWORD g_FixedTime = 1000;

// Handed to CKovoClock as its time source. It only reads g_FixedTime, so game time stands still
// between passes.
DWORD FixedTime()
{
    return g_FixedTime;
}
} // namespace

CKovoKeyScriptHook::CKovoKeyScriptHook(std::vector<KovoScriptedKey> a_Keys) : m_Keys(std::move(a_Keys)) {}

CKovoKeyScriptHook::~CKovoKeyScriptHook() = default;

void CKovoKeyScriptHook::SetFixedStep(int a_Step)
{
    g_FixedStep = a_Step;
    // Resetting the reading to 1000 makes each run's clock start from the same value; a negative
    // step gives the clock back to system time, as 0 does.
    g_FixedTime = 1000;
    CKovoClock::SetTimeSource(a_Step > 0 ? FixedTime : nullptr);
}

void CKovoKeyScriptHook::OnCreateGame()
{
    // Only the game's own counts start over; m_Passes and the keys' done flags carry on, so a key
    // already played stays played in a new game.
    m_LoadFrames.clear();
    m_ResultsPasses.clear();
    m_InResults = false;
    m_InMenu = false;
    m_InPause = false;
    m_RetryPasses.clear();
    m_InRetry = false;
}

// Ends only the GAME keys counted from an earlier load, those with m_Of from 1 to a_Before - 1;
// keys counted from the start (m_Of 0) or from a later load are left alone. For example, a_Before
// 3 ends the keys of loads 1 and 2. A key that is down is let go through the window; a key not yet
// pressed is marked done without any input.
void CKovoKeyScriptHook::EndSubLevelScripts(int a_Before)
{
    CNaloMainWindow* window = CNaloMainWindow::Instance();
    const HWND handle = window != nullptr ? window->GetWindowHandle() : nullptr;
    int released = 0;
    int dropped = 0;
    for (KovoScriptedKey& key : m_Keys)
    {
        if (key.m_Done || key.m_Kind != KovoScriptedKey::GAME || key.m_Of == 0 || key.m_Of >= a_Before)
            continue;
        if (key.m_Down)
        {
            PlatformInjectKey(handle, key.m_Code, false);
            ++released;
        }
        else
            ++dropped;
        key.m_Done = true;
    }
    if (released != 0 || dropped != 0)
        NaloTrace("Key script: the sub-level scripts before load %d end: %d keys let go, %d not pressed", a_Before,
                  released, dropped);
}

void CKovoKeyScriptHook::OnSubLevelLoad(const std::string& a_Name, int a_Loads)
{
    // Runs first, so the scripts of earlier loads end before this load's frames are noted.
    EndSubLevelScripts(a_Loads);
    NaloTrace("Key script: sub-level load %d (%s) at pass %d", a_Loads, a_Name.c_str(), m_Passes);
    if (a_Loads >= 1)
    {
        // m_LoadFrames[i] holds the play frames at load i + 1; resize fills any skipped loads with
        // today's frames, and a lower load number drops the entries after it. The back entry is
        // then set again, so a repeated load number starts its count anew.
        m_LoadFrames.resize(static_cast<size_t>(a_Loads), KovoProgramHooksPlayFrames());
        m_LoadFrames.back() = KovoProgramHooksPlayFrames();
    }
    if (g_FixedStep <= 0)
        return;
    // Every later load draws the sequence the run's first load drew, so a
    // sub-level played first (as its own test plays it) plays the same later.
    if (a_Loads <= 1)
    {
        // The first load records the generator's state instead of seeding it, so every later load
        // replays from this state.
        m_FirstLoadRandState = PlatformRandState();
        return;
    }
    PlatformSRand(m_FirstLoadRandState);
    NaloTrace("Key script: random draws start over for sub-level %s (load %d)", a_Name.c_str(), a_Loads);
}

void CKovoKeyScriptHook::WatchPages()
{
    const CKovoGame* game = CKovoGame::Find();
    const bool inResults = game != nullptr && game->GetCurrentState() == GS_RESULTS;
    if (inResults && !m_InResults)
    {
        // The page is noted only at the pass where the state turns to results, not at each pass it
        // lasts.
        m_ResultsPasses.push_back(m_Passes);
        NaloTrace("Key script: results page %zu begins (pass %d)", m_ResultsPasses.size(), m_Passes);
        KovoDemoNoteResultsPage(static_cast<int>(m_ResultsPasses.size()), m_Passes);
        // The loads so far plus one as a_Before ends the scripts of every recorded load; for
        // example, 2 loads give 3.
        EndSubLevelScripts(static_cast<int>(m_LoadFrames.size()) + 1);
    }
    m_InResults = inResults;
    // Asked for when the last life is lost; the run loop's pass that sees
    // the request opens the question, which stays open until answered.
    const bool inRetry = game != nullptr && game->GetRestartRequested();
    if (inRetry && !m_InRetry)
    {
        m_RetryPasses.push_back(m_Passes);
        NaloTrace("Key script: retry question %zu begins (pass %d)", m_RetryPasses.size(), m_Passes);
    }
    m_InRetry = inRetry;
}

void CKovoKeyScriptHook::WatchStatesOverPlay()
{
    // The states exist once the game has left GS_NONE (the first load).
    CKovoGame* game = CKovoGame::Find();
    if (game != nullptr && game->GetCurrentState() == GS_NONE)
        game = nullptr;
    const struct
    {
        int m_State;
        // A reference, so assigning through the const entry w still updates m_InMenu or m_InPause.
        bool& m_Was;
        const char* m_Begins;
        const char* m_Ends;
    } watched[] = {{GS_MENU, m_InMenu, "The menu opens (pass %d)", "The menu closes (pass %d)"},
                   {GS_PAUSE, m_InPause, "The pause begins (pass %d)", "The pause ends (pass %d)"}};
    for (const auto& w : watched)
    {
        const bool now = game != nullptr && game->GetGameState(w.m_State)->GetEntered();
        if (now != w.m_Was)
            NaloTrace(now ? w.m_Begins : w.m_Ends, m_Passes);
        w.m_Was = now;
    }
}

// For example, a RESULTS key with m_Of 2, whose page began at pass 40, gets count 5 at pass 45. A
// GAME key with m_Of 1, a load at frame 100 and 130 frames now gets 30. PASS ignores m_Of.
bool CKovoKeyScriptHook::CountOf(const KovoScriptedKey& a_Key, int a_Frames, int& a_Count) const
{
    const size_t of = static_cast<size_t>(a_Key.m_Of);
    switch (a_Key.m_Kind)
    {
    case KovoScriptedKey::PASS:
        a_Count = m_Passes;
        return true;
    case KovoScriptedKey::RESULTS:
    case KovoScriptedKey::RETRY:
    {
        const std::vector<int>& starts = a_Key.m_Kind == KovoScriptedKey::RESULTS ? m_ResultsPasses : m_RetryPasses;
        if (of == 0 || of > starts.size())
            return false;
        a_Count = m_Passes - starts[of - 1];
        return true;
    }
    case KovoScriptedKey::GAME:
        break;
    }
    if (of == 0)
    {
        a_Count = a_Frames;
        return true;
    }
    if (of > m_LoadFrames.size())
        return false;
    a_Count = a_Frames - m_LoadFrames[of - 1];
    return true;
}

void CKovoKeyScriptHook::PlayScript()
{
    // The pass count and the fixed clock advance even with an empty script.
    ++m_Passes;
    if (g_FixedStep > 0)
        g_FixedTime += static_cast<DWORD>(g_FixedStep);
    if (m_Keys.empty())
        return;
    // Runs before the counts, so keys timed on a page that begins at this pass see count 0 now.
    WatchPages();
    const int frames = KovoProgramHooksPlayFrames();
    CNaloMainWindow* window = CNaloMainWindow::Instance();
    const HWND handle = window != nullptr ? window->GetWindowHandle() : nullptr;
    for (KovoScriptedKey& key : m_Keys)
    {
        if (key.m_Done)
            continue;
        int count = 0;
        if (!CountOf(key, frames, count))
            continue;
        if (key.m_Mouse)
        {
            // A mouse move happens once, with no hold or release.
            if (count >= key.m_At)
            {
                NaloTrace("Key script: mouse %+d (game frame %d)", key.m_MouseDx, count);
                PlatformInjectMouseMove(handle, 0, 0, key.m_MouseDx, 0);
                key.m_Done = true;
            }
            continue;
        }
        // Down and up never happen at the same pass, because up is only tried in the else branch.
        // For example, m_At 10 and m_Hold 3 press at count 10 and let go at count 13; m_Hold 0
        // lets go at the next pass.
        if (!key.m_Down && count >= key.m_At)
        {
            // Both arrays are indexed by m_Kind, so their order must match KovoScriptedKey's kind
            // values.
            const char* const kinds[] = {"pass", "game frame", "results pass", "retry pass"};
            const char* const of[] = {"", "sub-level load", "page", "question"};
            if (key.m_Of == 0)
                NaloTrace("Key script: %s down (%s %d)", key.m_Name.c_str(), kinds[key.m_Kind], count);
            else
                NaloTrace("Key script: %s down (%s %d of %s %d)", key.m_Name.c_str(), kinds[key.m_Kind], count,
                          of[key.m_Kind], key.m_Of);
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

bool CKovoKeyScriptHook::HasInputToCome() const
{
    // An empty script has no input to come.
    return std::any_of(m_Keys.begin(), m_Keys.end(), [](const KovoScriptedKey& a_Key) { return !a_Key.m_Done; });
}

bool CKovoKeyScriptHook::OnMessagePass()
{
    if (m_HeadlessNotice != nullptr && !m_NoticeShown)
    {
        // Set even when a display exists, so the notice is weighed only at the first pass.
        m_NoticeShown = true;
        if (PlatformIsHeadless())
        {
            std::fputs(m_HeadlessNotice, stdout);
            std::fflush(stdout);
        }
    }
    // The script plays before the state watch and the shots, so these see this pass's number.
    PlayScript();
    WatchStatesOverPlay();
    KovoDemoTakePassShots(m_Passes);
    if (const int signal = KovoStopSignal(); signal != 0)
    {
        // Once a stop signal has come, every later pass returns true, but the quit is traced only
        // once.
        if (!m_StopTraced)
            NaloTrace("Signal %d (%s): quitting", signal, signal == SIGINT ? "SIGINT" : "SIGTERM");
        m_StopTraced = true;
        return true;
    }
    return false;
}
