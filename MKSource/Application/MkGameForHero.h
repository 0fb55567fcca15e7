// The game as the hero sees it (IMkHeroGame): the game application's input
// and the hero's values the game read, each handed to the game.
#pragma once

#include "IMkHeroGame.h"

class CMKGame;

class CMkGameForHero : public IMkHeroGame
{
public:
    explicit CMkGameForHero(CMKGame& a_Game) : m_Game(a_Game) {}

    // CMKApplication::GetMKInput; null in another application or none.
    CMkInput* GetGameInput() override;
    float GetDetectionRange() const override;
    float GetSJumpMinTapTime() const override;
    float GetSJumpMaxTapTime() const override;
    float GetSJumpHeightFactor() const override;

private:
    CMKGame& m_Game;
};
