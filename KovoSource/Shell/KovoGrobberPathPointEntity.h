// The record of a "GrobberPathPoint" level entity, one placed way point, as
// the entity loader lays it out (host sizes, natural alignment).
#pragma once

#include "EntityName.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>

struct World_Model;
struct geEntitySet;

struct KovoGrobberPathPointEntity
{
    Vec3d Origin;
    char* Name;
    // The designer's partition: automatic links join equal numbers only.
    int32_t SubSystem;
    int32_t Kind;
    // Links drawn in the level; each may be null.
    KovoGrobberPathPointEntity* Neighbour1;
    KovoGrobberPathPointEntity* Neighbour2;
    KovoGrobberPathPointEntity* Neighbour3;
    KovoGrobberPathPointEntity* Neighbour4;
    // The door model that controls this way point, or null.
    World_Model* Door;
};
static_assert(offsetof(KovoGrobberPathPointEntity, Name) == 16);
static_assert(offsetof(KovoGrobberPathPointEntity, SubSystem) == 24);
static_assert(offsetof(KovoGrobberPathPointEntity, Kind) == 28);
static_assert(offsetof(KovoGrobberPathPointEntity, Neighbour1) == 32);
static_assert(offsetof(KovoGrobberPathPointEntity, Door) == 64);
static_assert(sizeof(KovoGrobberPathPointEntity) == 72);

// The entity class names the way-point system counts.
inline constexpr const char* KOVO_GROBBER_PATH_POINT_CLASS = "GrobberPathPoint";
inline constexpr const char* KOVO_SUN_CLASS = "Sun";

// The fields of the struct, for the entity list's check of the loaded class.
extern const CEntityLayout g_GrobberPathPointLayout;

// Compares the struct with the class as loaded from the level (any set of
// the world will do); false, with an error entry naming the class and the
// field, when they differ.
bool CheckGrobberPathPointLayout(const geEntitySet* a_Set);
