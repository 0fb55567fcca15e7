// The player's sound files; registered, so start-up checks they exist.
#include "KovoPlayerSoundFiles.h"

namespace
{
// One file can fill several roles in the tables below; c_Walk1, for example, appears for every
// ground kind.
const CKovoSoundFileName c_Jump("MkJump1.wav");
const CKovoSoundFileName c_Land("mkland1.wav");
const CKovoSoundFileName c_Walk1("Mkwalk1.wav");
const CKovoSoundFileName c_Walk2("Mkwalk2.wav");
const CKovoSoundFileName c_LeftWater("MkLWater.wav");
const CKovoSoundFileName c_RightWater("MkRWater.wav");
const CKovoSoundFileName c_Empty("empty.wav");
const CKovoSoundFileName c_PainLight("Mkgen1.wav");
const CKovoSoundFileName c_PainMedium("Mkgen2.wav");
const CKovoSoundFileName c_PainHeavy("MkGen3.wav");
const CKovoSoundFileName c_Death("MkGen7.wav");

// By ground kind: normal, water, ooze.
const CKovoSoundFileName* const c_JumpSounds[3] = {&c_Jump, &c_Walk1, &c_Walk1};
const CKovoSoundFileName* const c_LandSounds[3] = {&c_Land, &c_Walk1, &c_Walk1};
// Running alternates feet: on water the two feet play c_LeftWater and c_RightWater, and on ooze
// both play c_Walk1.
const CKovoSoundFileName* const c_RunFirst[3] = {&c_Walk1, &c_LeftWater, &c_Walk1};
const CKovoSoundFileName* const c_RunSecond[3] = {&c_Walk2, &c_RightWater, &c_Walk1};
const CKovoSoundFileName* const c_WalkFirst[3] = {&c_Walk1, &c_Walk1, &c_Walk1};
const CKovoSoundFileName* const c_WalkSecond[3] = {&c_Walk2, &c_Walk1, &c_Walk1};
} // namespace

// Ooze is tested first, so contents 0x30000 give KPG_OOZE.
KovoPlayerGround KovoPlayerGroundOf(uint32_t a_Contents)
{
    if ((a_Contents & 0x20000u) != 0)
        return KPG_OOZE;
    if ((a_Contents & 0x10000u) != 0)
        return KPG_WATER;
    return KPG_NORMAL;
}

// a_Ground indexes the three-entry tables directly and must be one of the three enumerators.
const CKovoSoundFileName& GetPlayerJumpSound(KovoPlayerGround a_Ground)
{
    return *c_JumpSounds[a_Ground];
}

const CKovoSoundFileName& GetPlayerLandSound(KovoPlayerGround a_Ground)
{
    return *c_LandSounds[a_Ground];
}

// Walking on normal ground alternates c_Walk1 and c_Walk2; on water and ooze both feet are
// c_Walk1.
const CKovoSoundFileName& GetPlayerStepSound(KovoPlayerGround a_Ground, bool a_Running, bool a_FirstFoot)
{
    if (a_Running)
        return a_FirstFoot ? *c_RunFirst[a_Ground] : *c_RunSecond[a_Ground];
    return a_FirstFoot ? *c_WalkFirst[a_Ground] : *c_WalkSecond[a_Ground];
}

// Both the breath and the loop sound give c_Empty for every argument.
const CKovoSoundFileName& GetPlayerBreathSound(bool /*a_In*/)
{
    return c_Empty;
}

const CKovoSoundFileName& GetPlayerLoopSound()
{
    return c_Empty;
}

// Each bound includes its lower end: 9.9 gives the light sound, 10 the medium and 40 the heavy.
const CKovoSoundFileName& GetPlayerPainSound(float a_Damage)
{
    if (a_Damage >= 40.0f)
        return c_PainHeavy;
    if (a_Damage >= 10.0f)
        return c_PainMedium;
    return c_PainLight;
}

const CKovoSoundFileName& GetPlayerDeathSound()
{
    return c_Death;
}
