// The installed game of the game states.
#include "KovoStatesGameLink.h"

namespace
{
CKovoStatesGameLink* g_Game = nullptr;
} // namespace

CKovoStatesGameLink* CKovoStatesGameLink::Install(CKovoStatesGameLink* a_Game)
{
    CKovoStatesGameLink* previous = g_Game;
    g_Game = a_Game;
    return previous;
}

CKovoStatesGameLink* CKovoStatesGameLink::Find()
{
    return g_Game;
}
