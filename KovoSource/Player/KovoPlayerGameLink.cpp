// The player's link to the game, and the game's player settings.
#include "KovoPlayerGameLink.h"

#include "NaloSetting.h"

namespace
{
// The link that Install sets and Find returns; it stays null until a game installs one.
CKovoPlayerGameLink* g_Link = nullptr;

// Builds a setting for a_Key in section Player of the game's ini file, with a_Default as its
// default value, and returns its float value.
float ReadPlayerSetting(const char* a_Key, float a_Default)
{
    CNaloSetting setting(a_Key, "Player", a_Default, GetGameIniFileName());
    return setting.GetFloat();
}
} // namespace

KovoPlayerSettings KovoPlayerSettings::ReadFromGameIni()
{
    // Starts from the struct's own defaults, so each key is read with its field's default, e.g.
    // 1.81 for BBYSize or 25 for Gravitation.
    KovoPlayerSettings s;
    s.RotationSpeed = ReadPlayerSetting("RotationSpeed", s.RotationSpeed);
    s.BBXSize = ReadPlayerSetting("BBXSize", s.BBXSize);
    s.BBYSize = ReadPlayerSetting("BBYSize", s.BBYSize);
    s.BBZSize = ReadPlayerSetting("BBZSize", s.BBZSize);
    s.EyeHeight = ReadPlayerSetting("EyeHeight", s.EyeHeight);
    s.WalkForwardSpeed = ReadPlayerSetting("WalkForwardSpeed", s.WalkForwardSpeed);
    s.WalkOtherSpeed = ReadPlayerSetting("WalkOtherSpeed", s.WalkOtherSpeed);
    s.RunForwardSpeed = ReadPlayerSetting("RunForwardSpeed", s.RunForwardSpeed);
    s.RunOtherSpeed = ReadPlayerSetting("RunOtherSpeed", s.RunOtherSpeed);
    s.AirForwardSpeed = ReadPlayerSetting("AirForwardSpeed", s.AirForwardSpeed);
    s.AirOtherSpeed = ReadPlayerSetting("AirOtherSpeed", s.AirOtherSpeed);
    s.JumpHeight = ReadPlayerSetting("JumpHeight", s.JumpHeight);
    s.StepHeight = ReadPlayerSetting("StepHeight", s.StepHeight);
    s.Acceleration = ReadPlayerSetting("Acceleration", s.Acceleration);
    s.Gravitation = ReadPlayerSetting("Gravitation", s.Gravitation);
    return s;
}

// Nothing is created or deleted here. A caller can put the earlier link back by passing the
// returned pointer to Install again.
CKovoPlayerGameLink* CKovoPlayerGameLink::Install(CKovoPlayerGameLink* a_Link)
{
    CKovoPlayerGameLink* previous = g_Link;
    g_Link = a_Link;
    return previous;
}

CKovoPlayerGameLink* CKovoPlayerGameLink::Find()
{
    return g_Link;
}
