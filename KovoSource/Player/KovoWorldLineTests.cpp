// The line and box tests over the engine's leaf visibility and collision.
#include "KovoWorldLineTests.h"

#include "IKovoNavigationSubLevel.h"
#include "KovoWayPointSettings.h"

#include "NaloAssert.h"
#include "World/Trace.h"
#include "World/World.h"

#include <cstdint>

namespace
{
// LeavesMightSeeEachOther calls it for the assertion alone; the InWorld tests also pass the world
// on through it.
geWorld* CheckedWorld(geWorld* a_World)
{
    NALO_ASSERT_TEXT(a_World != nullptr, "m_EngineWorld", "");
    return a_World;
}

geWorld* SubLevelWorld(IKovoNavigationSubLevel* a_SubLevel)
{
    NALO_ASSERT_TEXT(a_SubLevel != nullptr, "m_Pointer", "");
    return a_SubLevel->GetEngineWorld();
}

// Visibility first: points in leaves that cannot see each other, or outside any leaf, count as
// blocked without a sweep.
bool SweepIsFree(geWorld* a_World, const ExtentBox* a_Box, const Vec3d& a_A, const Vec3d& a_B, uint32_t a_UserFlags)
{
    if (!LeavesMightSeeEachOther(a_World, a_A, a_B))
        return false;
    geCollisionInfo info{};
    // A null box sweeps a bare ray; the user flags choose which actors block, and any non-zero hit
    // means the path is not free.
    const int hit = geWorld_Collision(a_World, a_Box ? &a_Box->Min : nullptr, a_Box ? &a_Box->Max : nullptr, &a_A,
                                      &a_B, KOVO_LINE_TEST_CONTENTS, KOVO_LINE_TEST_COLLIDE, a_UserFlags, nullptr,
                                      nullptr, &info);
    return hit == 0;
}
} // namespace

bool LeavesMightSeeEachOther(geWorld* a_World, const Vec3d& a_A, const Vec3d& a_B)
{
    CheckedWorld(a_World);
    int32_t leafA = -1;
    int32_t leafB = -1;
    // FindLeaf must return 1 for both points; the second lookup is skipped when the first fails.
    if (geWorld_FindLeaf(a_World, &a_A, &leafA) != 1 || geWorld_FindLeaf(a_World, &a_B, &leafB) != 1)
        return false;
    return geWorld_LeafCanSeeLeaf(a_World, leafA, leafB) != 0;
}

bool IsLineFreeInWorld(geWorld* a_World, const Vec3d& a_A, const Vec3d& a_B)
{
    return SweepIsFree(CheckedWorld(a_World), nullptr, a_A, a_B, 0);
}

bool IsLineOfSightFreeInWorld(geWorld* a_World, const Vec3d& a_A, const Vec3d& a_B)
{
    return SweepIsFree(CheckedWorld(a_World), nullptr, a_A, a_B, KOVO_USER_FLAG_BLOCKS_LOS);
}

bool IsBoxPathFreeInWorld(geWorld* a_World, const Vec3d& a_A, const Vec3d& a_B)
{
    return SweepIsFree(CheckedWorld(a_World), &GetCursorBox(), a_A, a_B, KOVO_USER_FLAG_BLOCKS_AI_PATH);
}

bool IsLineFreeInSubLevel(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_A, const Vec3d& a_B)
{
    return IsLineFreeInWorld(SubLevelWorld(a_SubLevel), a_A, a_B);
}

bool IsLineOfSightFreeInSubLevel(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_A, const Vec3d& a_B)
{
    return IsLineOfSightFreeInWorld(SubLevelWorld(a_SubLevel), a_A, a_B);
}

bool IsBoxPathFreeInSubLevel(IKovoNavigationSubLevel* a_SubLevel, const Vec3d& a_A, const Vec3d& a_B)
{
    return IsBoxPathFreeInWorld(SubLevelWorld(a_SubLevel), a_A, a_B);
}

const ExtentBox& GetCursorBox()
{
    // Built on the first call only, so a later change of DistanceToWalls does not reach it.
    // Example: d = 10 gives x and z from -10 to 10 and y from 0 to 40.
    static const ExtentBox box = [] {
        const float d = CKovoWayPointSettings::Instance().GetDistanceToWalls();
        return ExtentBox{{-d, 0.0f, -d}, {d, 4.0f * d, d}};
    }();
    return box;
}
