// The resource names that framework code shares, built before the program's
// main function in the order declared here. That order is also the order of
// the file system's registry and so of the start-up preload, which loads
// every one of these files once, before any level.
#pragma once

#include "EntityName.h"
#include "Kovo3DBitmapFileName.h"
#include "KovoBitmapWithAlpha.h"
#include "KovoSoundFileName.h"

#include "NaloCompare.h"

#include <string>
#include <vector>

// --- entity class names ---
extern const CEntityName g_EntityNameDeathMatchStart; // "DeathMatchStart"
extern const CEntityName g_EntityNamePlayerStart;     // "PlayerStart"
extern const CEntityName g_EntityNamePlayerCheckPoint; // "PlayerCheckPoint"
extern const CEntityName g_EntityNameGrobberPathPoint; // "GrobberPathPoint"
extern const CEntityName g_EntityNameSun;             // "Sun"

// --- sounds, in the sounds folder ---
constexpr int KOVO_NR_SPARK_SOUNDS = 6;
constexpr int KOVO_NR_BUTTON_TYPES = 3;   // push button, handle, trigger
constexpr int KOVO_NR_DOOR_TYPES = 4;     // normal, key, secret, none
constexpr int KOVO_NR_ELEVATOR_TYPES = 2; // human, grobber
extern const CKovoSoundFileName g_SoundSpark[KOVO_NR_SPARK_SOUNDS];
extern const CKovoSoundFileName g_SoundButton[KOVO_NR_BUTTON_TYPES];
extern const CKovoSoundFileName g_SoundOpenDoor[KOVO_NR_DOOR_TYPES];
extern const CKovoSoundFileName g_SoundLockDoor[KOVO_NR_DOOR_TYPES];
extern const CKovoSoundFileName g_SoundUnLockDoor[KOVO_NR_DOOR_TYPES];
extern const CKovoSoundFileName g_SoundMoveElevator[KOVO_NR_ELEVATOR_TYPES];
extern const CKovoSoundFileName g_SoundSecretFound;
extern const CKovoSoundFileName g_SoundExplosion;
extern const CKovoSoundFileName g_SoundBulletHitWall;
extern const CKovoSoundFileName g_SoundOozeDripping;
extern const CKovoSoundFileName g_SoundOpenRequestor;
extern const CKovoSoundFileName g_SoundCloseRequestor;
extern const CKovoSoundFileName g_SoundTrin;
extern const CKovoSoundFileName g_SoundError;

// --- world bitmaps with their alpha maps, in the bitmaps folder ---
constexpr int KOVO_NR_SPARK_BITMAPS = 10;
extern const CKovoBitmapWithAlpha g_BitmapBlack;
extern const CKovoBitmapWithAlpha g_BitmapBolt;
extern const CKovoBitmapWithAlpha g_BitmapSmokeGreen;
extern const CKovoBitmapWithAlpha g_BitmapCoreff;
extern const CKovoBitmapWithAlpha g_BitmapRocket;
extern const CKovoBitmapWithAlpha g_BitmapRing;
extern const CKovoBitmapWithAlpha g_BitmapSpark[KOVO_NR_SPARK_BITMAPS]; // "Spark_01.bmp" ...

// --- the game states' screens, without alpha maps ---
extern const CKovo3DBitmapFileName g_BitmapFade;
extern const CKovo3DBitmapFileName g_BitmapLoading;
const CKovo3DBitmapFileName& GetFadeBitmapFileName();

// --- font families: section "General" of ".\Settings\GAME.INI", read at the
// first use and kept for the run ---
const std::string& GetFont1Name(); // "Font1", default "Attic"
const std::string& GetFont2Name(); // "Font2", default "Bookman Old Style"

// Every file name above, in declaration order: for the preload's checks and
// for tools that write the game's data.
const std::vector<const CNaloFileName*>& GetKovoGameResourceFiles();

// --- keys of the game's sorted lists (0 key first, 1 equal, 2 key after) ---
// A name against a level's name (CKovoLevel::GetName).
template <class TLevel>
int CompareLevelName(const std::string& a_Key, const TLevel& a_Level)
{
    return NaloCompareStrings(a_Key, a_Level->GetName());
}

// An entity class name against a game-object factory's one
// (CKovoGOFactory::GetEntityName, a CEntityName).
template <class TFactory>
int CompareFactoryEntityName(const std::string& a_Key, const TFactory& a_Factory)
{
    return NaloCompareStrings(a_Key, a_Factory->GetEntityName().GetName());
}
