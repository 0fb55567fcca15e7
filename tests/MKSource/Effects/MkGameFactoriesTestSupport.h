// The game's own entity-factory table in a test's game, so that a level's
// entities become the objects the program makes of them.
#pragma once

#include "MKGame.h"

#include "GameTestSupport.h"

namespace mkeffectstest
{
inline void AddGameFactories(gametest::CRecordingGame& a_Game)
{
    for (const CNaloRCPointer<CKovoGOFactory>& factory : CMKGame::MakeGOFactories())
        a_Game.m_Factories.push_back(factory);
}
} // namespace mkeffectstest
