// The installed application of the game states, with a default that does
// nothing until the application exists.
#include "KovoStatesApplicationLink.h"

namespace
{
CKovoStatesApplicationLink g_Default;
CKovoStatesApplicationLink* g_Application = nullptr;
} // namespace

CKovoStatesApplicationLink* CKovoStatesApplicationLink::Install(CKovoStatesApplicationLink* a_Application)
{
    CKovoStatesApplicationLink* previous = g_Application;
    g_Application = a_Application;
    return previous;
}

CKovoStatesApplicationLink& CKovoStatesApplicationLink::Get()
{
    return g_Application != nullptr ? *g_Application : g_Default;
}
