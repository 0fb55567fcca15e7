// The installed texts of the game states, with a default without texts.
#include "KovoStatesTextLink.h"

namespace
{
CKovoStatesTextLink g_Default;
CKovoStatesTextLink* g_Texts = nullptr;
} // namespace

CKovoStatesTextLink* CKovoStatesTextLink::Install(CKovoStatesTextLink* a_Texts)
{
    CKovoStatesTextLink* previous = g_Texts;
    g_Texts = a_Texts;
    return previous;
}

CKovoStatesTextLink& CKovoStatesTextLink::Get()
{
    return g_Texts != nullptr ? *g_Texts : g_Default;
}
