// The run loop and the message processing it shares with the game states.
#include "KovoApplication.h"

#include "IKovoProgramHook.h"

#include "KovoCamera.h"
#include "KovoDebugCommands.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoInput.h"
#include "KovoQuitException.h"

#include "NaloAssert.h"
#include "NaloDebugSwitches.h"
#include "NaloFormat.h"
#include "NaloMainWindow.h"
#include "NaloTrace.h"

#include "Runtime/PlatformProfile.h"

#include <algorithm>

namespace
{
// Messages traced under DebugDInput.
int g_MessageCount = 0;

constexpr UINT FIRST_KEY_MESSAGE = 0x100;
constexpr UINT LAST_KEY_MESSAGE = 0x108;
constexpr UINT FIRST_MOUSE_MESSAGE = 0x200;
constexpr UINT LAST_MOUSE_MESSAGE = 0x209;
} // namespace

void CKovoApplication::SetQuit(bool a_Quit)
{
    if (GET_GLOBAL_SETTING_DebugWindowsMessage().GetInt() != 0)
        CNaloTrace::Instance().TraceStack(
            NaloFormat("CKovoApplication::SetQuit( %d ) (m_Quit %d)", a_Quit ? 1 : 0, m_Quit ? 1 : 0));
    m_Quit = a_Quit;
}

void CKovoApplication::RemoveKeyMessage()
{
    if (m_MainWindow == nullptr || m_MainWindow->GetWindowHandle() == nullptr)
        return;
    MSG message{};
    PeekMessageA(&message, m_MainWindow->GetWindowHandle(), FIRST_KEY_MESSAGE, LAST_KEY_MESSAGE, PM_REMOVE);
}

// Steps the current camera's render rectangle by a_Delta percent within 60..100.
bool CKovoApplication::ShowRenderRect(float a_Delta)
{
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull())
        return false;
    const float percentage = camera->GetRenderRectPercentage() + a_Delta;
    camera->SetRenderRectPercentage(a_Delta > 0 ? std::min(percentage, 100.0f) : std::max(percentage, 60.0f));
    return true;
}

void CKovoApplication::ProcessMessages(bool a_HandleKeys, std::string& a_Message)
{
    for (;;)
    {
        m_MainWindow->UpdateMouse();
        CKovoInput& input = GetInput();
        bool quitNow = false;
        // The program's hooks see every pass first (a key script presses
        // its keys here, a stop signal asks to quit).
        const bool hookQuit = KovoProgramHooksMessagePass();
        if (hookQuit || input.IsQuitPressed())
        {
            SetQuit(true);
            a_Message = "Quitting...";
            quitNow = true;
        }
        if (!quitNow)
        {
            if (a_HandleKeys)
            {
                if (input.IsMenuPressed(-1))
                {
                    RemoveKeyMessage();
                    GetGame().DisplayMenu();
                }
                else if (input.IsPausePressed(-1))
                {
                    RemoveKeyMessage();
                    GetGame().Pause();
                }
                else if (GetGame().GetRestartRequested())
                {
                    RemoveKeyMessage();
                    GetGame().Restart();
                }
                else if (m_ConsoleAllowed && input.IsToggleConsolePressed())
                {
                    RemoveKeyMessage();
                    DebugCommand_ToggleConsole(a_Message);
                }
                else if (input.IsSizeUpPressed())
                    ShowRenderRect(10.0f);
                else if (input.IsSizeDownPressed())
                    ShowRenderRect(-10.0f);
            }
            MSG message{};
            if (!m_MainWindow->ProcessMessage(message))
            {
                if (!m_Quit)
                    return;
                quitNow = true;
            }
            else
            {
                if (message.message == WM_QUIT)
                {
                    if (GET_GLOBAL_SETTING_DebugWindowsMessage().GetInt() != 0)
                        NaloTrace("CKovoApplication::ProcessMessages() : WM_QUIT");
                    SetQuit(true);
                }
                else if ((message.message == WM_KEYDOWN || message.message == WM_CHAR) && a_HandleKeys)
                {
                    // An open console takes every key; the debug keys see none.
                    if (m_Console.GetIsActive())
                        m_Console.OnKeyMessage(message);
                    else
                        HandleDebugKeys(&message, a_Message);
                }

                bool keys = false;
                bool mouse = false;
                if (!m_MainWindow->IsUsingDirectInput())
                {
                    MSG waiting{};
                    const HWND window = m_MainWindow->GetWindowHandle();
                    keys = PeekMessageA(&waiting, window, FIRST_KEY_MESSAGE, LAST_KEY_MESSAGE, PM_NOREMOVE) != 0;
                    mouse =
                        PeekMessageA(&waiting, window, FIRST_MOUSE_MESSAGE, LAST_MOUSE_MESSAGE, PM_NOREMOVE) != 0;
                    if (GET_GLOBAL_SETTING_DebugDInput().GetInt() != 0)
                        NaloTraceString(NaloFormat("count %d, mouse %d, key %d, msg %04X", g_MessageCount++, mouse ? 1 : 0,
                                             keys ? 1 : 0, message.message));
                }
                if (m_Quit)
                    quitNow = true;
                else if (!keys && !mouse)
                    return;
            }
        }
        if (quitNow)
        {
            if (a_HandleKeys)
                return;
            throw CKovoQuitException();
        }
    }
}

bool CKovoApplication::TakeModalPass()
{
    m_MainWindow->UpdateMouse();
    // As a pass of message processing does: the hooks first, each of them.
    const bool hookQuit = KovoProgramHooksMessagePass();
    // The window's close is a sent message: delivered here, whatever keys
    // wait before it, it sets the quit flag as in the run loop.
    const bool quitPosted = m_MainWindow->DeliverSentMessages();
    if (hookQuit || quitPosted || m_Quit || GetInput().IsQuitPressed())
    {
        SetQuit(true);
        return true;
    }
    return false;
}

bool CKovoApplication::WaitForMessage()
{
    // A quit already asked for, or a key script's keys still to come (they
    // arrive at the passes, not as the window's messages): no waiting.
    if (m_Quit || KovoProgramHooksInputToCome())
        return true;
    return m_MainWindow->WaitForMessage(IDLE_WAIT_MS);
}

void CKovoApplication::Run()
{
    std::string text;
    if (GET_GLOBAL_SETTING_DebugUseConsole().GetInt() != 0 &&
        (m_ConsoleSetting.GetInt() != 0) != m_Console.GetIsActive())
        DebugCommand_ToggleConsole(text);
    while (!m_Quit)
    {
        ProcessMessages(true, text);
        if (m_Quit)
            break;
        // The polled debug keys.
        HandleDebugKeys(nullptr, text);
        if (!IsMainWindowActive())
        {
            // No frames while inactive: wait for a message (the activation
            // comes as one) instead of spinning.
            WaitForMessage();
            continue;
        }
        CKovoGame& game = GetGame();
        CKovoGameState* state = game.GetGameState(game.GetCurrentState());
        NALO_ASSERT_TEXT(state != nullptr, "m_States[ a_State ] != 0", std::string());
        state->SetMessage(text);
        game.HandleCurrentState();
        const std::string pending = game.GetPendingSubLevelChange();
        if (!pending.empty())
        {
            game.ChangeToSubLevel(pending);
            game.SetPendingSubLevelChange(std::string());
        }
        // What this pass changed in the settings goes to disk while the next
        // passes run; a pass never waits for the disk.
        PlatformProfileFlushBehind();
    }
    m_ConsoleSetting.SetValue(NaloFormat("%d", m_Console.GetIsActive() ? 1 : 0));
}
