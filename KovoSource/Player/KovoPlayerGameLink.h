// What the player asks of the game (CKovoGame) and of the application's
// input: the game layer's player object, the player settings of section
// Player of GAME.INI, the requested sub-level, the current level's "last
// played" time, the retry question after the last life, and the key
// bindings and Fire action of the application's input. The game installs itself; until then no player is made and the
// settings are read from GAME.INI here.
#pragma once

#include <string>

class CKovoPlayer;

// Section Player of GAME.INI as the game reads it; unscaled.
struct KovoPlayerSettings
{
    float RotationSpeed = 1.0f;
    float BBXSize = 0.78f;
    float BBYSize = 1.81f;
    float BBZSize = 0.78f;
    float EyeHeight = 1.69f;
    float WalkForwardSpeed = 3.0f;
    float WalkOtherSpeed = 2.0f;
    float RunForwardSpeed = 7.5f;
    float RunOtherSpeed = 5.0f;
    float AirForwardSpeed = 1.0f;
    float AirOtherSpeed = 1.0f;
    float JumpHeight = 1.6f;
    float StepHeight = 0.5f;
    float Acceleration = 20.0f;
    float Gravitation = 25.0f;

    // Every key from the file; a missing one is written with its default.
    static KovoPlayerSettings ReadFromGameIni();
};

class CKovoPlayerGameLink
{
public:
    virtual ~CKovoPlayerGameLink() = default;

    // CKovoGame::CreatePlayer: the game layer's player (DoCreatePlayer).
    virtual CKovoPlayer* CreatePlayer() = 0;
    virtual KovoPlayerSettings GetPlayerSettings() { return KovoPlayerSettings::ReadFromGameIni(); }
    // The game's requested sub-level ("restart", "next", a name); the run
    // loop changes to it after the frame.
    virtual void RequestSubLevel(const std::string& a_Name) = 0;
    // The hero has no life left: the game asks whether to try the sub-level
    // again (its retry question) at the run loop's next pass.
    virtual void RequestRestart() = 0;
    // The current level's settings record the date and time as last played.
    virtual void SetLastPlayedDateTimeNow() {}
    // CKovoInput::LoadActionBindings of the application's input.
    virtual void LoadActionBindings() {}
    // CKovoInput::IsFirePressed of the application's input.
    virtual bool IsFirePressed() { return false; }

    // Returns the previous one; null takes it away.
    static CKovoPlayerGameLink* Install(CKovoPlayerGameLink* a_Link);
    // The installed one, or null.
    static CKovoPlayerGameLink* Find();
};
