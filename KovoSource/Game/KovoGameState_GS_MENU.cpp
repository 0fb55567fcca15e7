// The menu state's frame.
#include "KovoGameState_GS_MENU.h"

#include "IKovoMenuCursor.h"
#include "KovoStatesApplicationLink.h"
#include "KovoStatesGameLink.h"

#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

CKovoGameState_GS_MENU::CKovoGameState_GS_MENU(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState(a_Game, a_State, a_Name)
{
}

bool CKovoGameState_GS_MENU::IsFinished()
{
    NALO_ASSERT(m_MenuCursor != 0);
    return m_MenuCursor->IsStackEmpty();
}

void CKovoGameState_GS_MENU::DoHandle(bool a_FirstFrame)
{
    NALO_ASSERT(m_MenuCursor != 0);
    if (a_FirstFrame)
    {
        m_EntryFlag = false;
        m_EntryValue = 0;
    }

    // While an item's action runs, the cursor draws its wait text and calls
    // this frame itself: it must get no keys then.
    if (!m_MenuCursor->IsBusy())
    {
        CKovoStatesApplicationLink& application = CKovoStatesApplicationLink::Get();
        // The menu stands still: after the first frame each frame waits for
        // a key, and draws nothing new when none came.
        const bool idle = !a_FirstFrame && !application.WaitForMessage();
        // A pass as the run loop's (a key script works the menu too). A quit
        // (F12, a stop signal) closes every menu; the run loop then ends
        // the run.
        if (application.TakeModalPass())
        {
            m_MenuCursor->ClearStack();
            return;
        }
        try
        {
            for (;;)
            {
                application.UpdateMouse();
                MSG message{};
                if (!application.ProcessMessage(message))
                    break;
                m_MenuCursor->HandleKey(message);
            }
        }
        catch (...)
        {
            NaloTrace("Exception! CKovoGameState_GS_MENU::DoHandle");
            throw;
        }
        if (idle)
            return;
    }

    BeginFrameOver(m_UnderlyingState);
    CKovoEngine& engine = CKovoEngine::Instance();
    const CNaloRCPointer<IKovoStateFont> font = GetGame().GetMenuFont();
    if (font.IsNotNull())
        m_MenuCursor->DrawMenu(0.1f, 0.1f, font);
    engine.EndFrame();
}
