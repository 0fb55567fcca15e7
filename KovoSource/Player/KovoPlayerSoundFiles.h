// The sound files the framework player plays, by role and ground kind.
#pragma once

#include "KovoSoundFileName.h"

#include <cstdint>

// The ground under the player: normal, water (contents 0x10000) or ooze
// (0x20000; ooze wins when both are set).
enum KovoPlayerGround
{
    KPG_NORMAL = 0,
    KPG_WATER = 1,
    KPG_OOZE = 2
};
KovoPlayerGround KovoPlayerGroundOf(uint32_t a_Contents);

const CKovoSoundFileName& GetPlayerJumpSound(KovoPlayerGround a_Ground);
const CKovoSoundFileName& GetPlayerLandSound(KovoPlayerGround a_Ground);
// a_Running: the running steps, else the walking ones; a_FirstFoot: the
// first of the two feet.
const CKovoSoundFileName& GetPlayerStepSound(KovoPlayerGround a_Ground, bool a_Running, bool a_FirstFoot);
const CKovoSoundFileName& GetPlayerBreathSound(bool a_In);
const CKovoSoundFileName& GetPlayerLoopSound();
// Light below 10, medium below 40, heavy from 40.
const CKovoSoundFileName& GetPlayerPainSound(float a_Damage);
const CKovoSoundFileName& GetPlayerDeathSound();
