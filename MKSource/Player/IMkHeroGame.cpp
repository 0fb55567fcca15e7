// The installed game of the hero.
#include "IMkHeroGame.h"

namespace
{
IMkHeroGame* g_HeroGame = nullptr;
}

IMkHeroGame* IMkHeroGame::Install(IMkHeroGame* a_Game)
{
    IMkHeroGame* previous = g_HeroGame;
    g_HeroGame = a_Game;
    return previous;
}

IMkHeroGame* IMkHeroGame::Instance()
{
    return g_HeroGame;
}
