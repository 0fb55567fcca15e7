#include "MkGStateMENU.h"

#include "KovoEngine.h"
#include "KovoQuitException.h"

#include "NaloTrace.h"

CMkGStateMENU::CMkGStateMENU(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name)
    : CKovoGameState_GS_MENU(a_Game, a_State, a_Name)
{
}

void CMkGStateMENU::DoHandle(bool a_FirstFrame)
{
    try
    {
        CKovoGameState_GS_MENU::DoHandle(a_FirstFrame);
    }
    catch (const CKovoQuitException&)
    {
        // Quitting is no failure of the menu.
        throw;
    }
    catch (...)
    {
        // A frame that failed inside the engine frame still ends it.
        CKovoEngine& engine = CKovoEngine::Instance();
        if (engine.GetInFrame())
            engine.EndFrame();
        NaloTrace("Exception in CMkGStateMENU::DoHandle");
    }
}
