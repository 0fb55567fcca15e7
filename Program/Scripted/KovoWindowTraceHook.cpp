// The window events' trace.
#include "KovoWindowTraceHook.h"

#include "KovoGame.h"
#include "KovoGameState.h"

#include "NaloDebugSwitches.h"
#include "NaloTrace.h"

#include "Window/PlatformWindow.h"

#include <string>

namespace
{
// The one hook whose counts the trace gives (one is made per run).
const CKovoWindowTraceHook* g_Installed = nullptr;
} // namespace

// Makes this hook the one whose counts the trace reads and hands the static Trace to the window
// layer; a hook made later takes the place of the earlier one.
CKovoWindowTraceHook::CKovoWindowTraceHook()
{
    g_Installed = this;
    PlatformSetWindowTrace(Trace);
}

CKovoWindowTraceHook::~CKovoWindowTraceHook()
{
    // Only the installed hook takes the trace out, so destroying an older hook after a newer one
    // was made leaves the newer one's trace working.
    if (g_Installed != this)
        return;
    PlatformSetWindowTrace(nullptr);
    g_Installed = nullptr;
}

bool CKovoWindowTraceHook::OnMessagePass()
{
    // Counts each pass of message processing for the trace's lines.
    ++m_Passes;
    return false;
}

void CKovoWindowTraceHook::OnSubLevelLoad(const std::string& a_Name, int a_Loads)
{
    m_Loads = a_Loads;
    m_SubLevel = a_Name;
}

void CKovoWindowTraceHook::Trace(const char* a_Line)
{
    // Nothing is traced with no hook installed or with DebugWindowsMessage at 0.
    if (g_Installed == nullptr || GET_GLOBAL_SETTING_DebugWindowsMessage().GetInt() == 0)
        return;
    const CKovoGame* game = CKovoGame::Find();
    const char* state = game != nullptr ? GetGameStateName(game->GetCurrentState()) : "no game";
    // m_Loads is 0 until a sub-level loads in the current game, since OnCreateGame resets it, so a
    // name left over from an earlier game is never shown.
    if (g_Installed->m_Loads == 0)
        NaloTrace("Window: %s (pass %d, %s, before the first sub-level's load)", a_Line, g_Installed->m_Passes, state);
    else
        NaloTrace("Window: %s (pass %d, %s, sub-level load %d: %s)", a_Line, g_Installed->m_Passes, state,
                  g_Installed->m_Loads, g_Installed->m_SubLevel.c_str());
}
