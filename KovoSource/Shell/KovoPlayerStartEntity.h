// The records of the level entities a player is placed at: "PlayerStart",
// "DeathMatchStart" and "PlayerCheckPoint", as the entity loader lays them
// out (host sizes, natural alignment), with the fields the entity list
// checks the loaded classes against before any record is read.
#pragma once

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstdint>

struct geEntitySet;

struct KovoPlayerStartEntity
{
    Vec3d Origin;
    int32_t Reserved;
    float Heading;
    int32_t Version1011;
};
struct KovoDeathMatchStartEntity
{
    Vec3d Origin;
    float Heading;
};
// Nothing reads a check point yet beyond its position.
struct KovoPlayerCheckPointEntity
{
    Vec3d Origin;
};

extern const CEntityLayout g_PlayerStartLayout;
extern const CEntityLayout g_DeathMatchStartLayout;
extern const CEntityLayout g_PlayerCheckPointLayout;

// Whether the loaded classes lay their records out as the structs above;
// false, with an error entry naming the class and the field, when not.
bool CheckPlayerStartLayout(const geEntitySet* a_Set);
bool CheckDeathMatchStartLayout(const geEntitySet* a_Set);
