// The in-game menu's default link to the game.
#include "KovoMenuGameLink.h"

#include "KovoText.h"

namespace
{
CKovoMenuGameLink g_Default;
CKovoMenuGameLink* g_Link = nullptr;
} // namespace

std::string CKovoMenuGameLink::GetMenuText(int a_TextId, bool a_AddDots)
{
    std::string text = GetText(a_TextId);
    if (a_AddDots)
        text += "...";
    return text;
}

void CKovoMenuGameLink::ShowText(int a_TextId)
{
    ::ShowText(a_TextId);
}

CKovoMenuGameLink* CKovoMenuGameLink::Install(CKovoMenuGameLink* a_Link)
{
    CKovoMenuGameLink* previous = g_Link;
    g_Link = a_Link;
    CKovoMenuLink::Install(a_Link);
    return previous;
}

CKovoMenuGameLink& CKovoMenuGameLink::Get()
{
    return g_Link != nullptr ? *g_Link : g_Default;
}
