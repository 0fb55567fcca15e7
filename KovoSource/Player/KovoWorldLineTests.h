// Whether two points of a sub-level see each other and whether the straight
// path between them is free for a ray or for a cursor actor's box. The
// potentially-visible test comes first, so points in leaves that cannot see
// each other are never swept.
#pragma once

#include "Engine/ExtentBox.h"
#include "Engine/Vec3d.h"

struct geWorld;
class IKovoNavigationSubLevel;

// The leaf of each point, then whether the second is potentially visible
// from the first (no collision). False when a point lies in no leaf.
bool LeavesMightSeeEachOther(geWorld* a_World, const Vec3d& a_A, const Vec3d& a_B);

// On a world directly; each asserts "m_EngineWorld".
// A ray: solid, window and clip contents, models and actors, no actor user flags.
bool IsLineFreeInWorld(geWorld* a_World, const Vec3d& a_A, const Vec3d& a_B);
// The same, but only actors that block lines of sight (user flag 16) count.
bool IsLineOfSightFreeInWorld(geWorld* a_World, const Vec3d& a_A, const Vec3d& a_B);
// The cursor box swept from a to b; only actors that block the AI path
// (user flag 2) count.
bool IsBoxPathFreeInWorld(geWorld* a_World, const Vec3d& a_A, const Vec3d& a_B);

// On the sub-level's engine world; each asserts "m_Pointer" for the sub-level.
bool IsLineFreeInSubLevel(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_A, const Vec3d& a_B);
bool IsLineOfSightFreeInSubLevel(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_A, const Vec3d& a_B);
bool IsBoxPathFreeInSubLevel(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_A, const Vec3d& a_B);

// Half width d in x and z, height 4d from the position's height, with d the
// setting DistanceToWalls read on the first call and kept.
const ExtentBox& GetCursorBox();

// The masks of the tests.
inline constexpr unsigned KOVO_LINE_TEST_CONTENTS = 67;  // solid, window, clip
inline constexpr unsigned KOVO_LINE_TEST_COLLIDE = 6;    // models and actors
inline constexpr unsigned KOVO_USER_FLAG_BLOCKS_AI_PATH = 2;
inline constexpr unsigned KOVO_USER_FLAG_BLOCKS_LOS = 16;
