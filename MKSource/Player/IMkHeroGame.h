// What the hero asks of the game (CMKGame of the game application
// implements it and installs itself for as long as it lives): the game's
// input, and the hero's tuning values of section Player of
// ".\Settings\GAME.INI", read when the game is made. A hero made while no
// game is installed keeps his defaults and reads no input.
#pragma once

class CMkInput;

class IMkHeroGame
{
public:
    virtual ~IMkHeroGame() = default;

    // The application's game input; null outside the game's application.
    virtual CMkInput* GetGameInput() = 0;

    virtual float GetDetectionRange() const = 0;
    virtual float GetSJumpMinTapTime() const = 0;
    virtual float GetSJumpMaxTapTime() const = 0;
    virtual float GetSJumpHeightFactor() const = 0;

    // Install returns the previous game; null takes it away. Instance is
    // null while none is installed.
    static IMkHeroGame* Install(IMkHeroGame* a_Game);
    static IMkHeroGame* Instance();
};
