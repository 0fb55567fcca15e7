// The in-game menu's default link to the game.
#include "KovoMenuGameLink.h"

#include "KovoInput.h"
#include "KovoStatesGameLink.h"
#include "KovoSubLevel.h"
#include "KovoText.h"
#include "KovoWorldMechanismsLink.h"

namespace
{
// Get falls back on this instance while no link is installed, so callers always get a link.
CKovoMenuGameLink g_Default;
CKovoMenuGameLink* g_Link = nullptr;
// One input for every link, set by SetInput and read by the default GetInput.
CKovoInput* g_Input = nullptr;
} // namespace

CKovoInput* CKovoMenuGameLink::GetInput()
{
    return g_Input;
}

void CKovoMenuGameLink::SetInput(CKovoInput* a_Input)
{
    g_Input = a_Input;
}

bool CKovoMenuGameLink::IsMenuPressed(int a_ExtraKey)
{
    CKovoInput* input = GetInput();
    // Goes through the virtual GetInput, so an installed link's own input is used.
    return input != nullptr && input->IsMenuPressed(a_ExtraKey);
}

std::string CKovoMenuGameLink::GetMenuText(int a_TextId, bool a_AddDots)
{
    std::string text = GetText(a_TextId);
    if (a_AddDots)
        text += "...";
    return text;
}

IKovoPlayerGameProperties* CKovoMenuGameLink::GetPlayerGameProperties()
{
    CKovoStatesGameLink* game = CKovoStatesGameLink::Find();
    CKovoWorldMechanismsLink* mechanisms = CKovoWorldMechanismsLink::Find();
    // Null whenever either link, the current sub-level or its player is missing.
    if (game == nullptr || mechanisms == nullptr)
        return nullptr;
    const CNaloRCPointer<CKovoSubLevel> subLevel = game->GetCurrentSubLevel();
    if (subLevel.IsNull() || subLevel->GetPlayer() == nullptr)
        return nullptr;
    return mechanisms->GetPlayerGameProperties(subLevel->GetPlayer());
}

// The global qualifier calls the free ShowText rather than this member again.
void CKovoMenuGameLink::ShowText(int a_TextId)
{
    ::ShowText(a_TextId);
}

CKovoMenuGameLink* CKovoMenuGameLink::Install(CKovoMenuGameLink* a_Link)
{
    // The previous link may be null, meaning the default was in use; handing it back to Install
    // restores that state.
    CKovoMenuGameLink* previous = g_Link;
    g_Link = a_Link;
    CKovoMenuLink::Install(a_Link);
    return previous;
}

CKovoMenuGameLink& CKovoMenuGameLink::Get()
{
    return g_Link != nullptr ? *g_Link : g_Default;
}
