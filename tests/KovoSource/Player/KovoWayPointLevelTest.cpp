// Way-point entities as the level loader lays them out: the record struct
// matches the loaded class, and the cache is tied to the loaded records.
#include "NavigationTestSupport.h"

#include "KovoDebugSwitches.h"

#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace navtest;

namespace
{
// One room split by a door named Gate, the way-point class with its fields, and three entities:
// West names East as its second neighbour and Gate's model as its door, East has kind 1, North
// sub-system 3.
const char* const c_PathLevel = R"(
room 0 0 0 512 128 512
door Gate 240 0 0 256 128 512  0 120 0  1
class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model
entity GrobberPathPoint %Name%=West Origin="64 10 64" Name=West Neighbour2=East Door=Gate_model
entity GrobberPathPoint %Name%=East Origin="448 10 64" Name=East Kind=1
entity GrobberPathPoint %Name%=North Origin="448 10 448" Name=North SubSystem=3
)";

TEST_F(NavigationTest, LoadedWayPointEntitiesMatchTheRecordAndFeedTheCache)
{
    LoadLevel(c_PathLevel);
    // Checks that the loaded entity class matches the KovoGrobberPathPointEntity layout before its
    // entities are cast to that struct below.
    ASSERT_TRUE(CheckGrobberPathPointLayout(geWorld_GetEntitySet(m_World, "GrobberPathPoint")));
    CWorldEntitySubLevel subLevel(m_World);
    // The cache name follows this path, giving Path.WPS in the current folder.
    subLevel.m_WorldFilePath = "Path.bsp";
    ASSERT_EQ(subLevel.GetEntityCount(KOVO_GROBBER_PATH_POINT_CLASS), 3);
    const auto* west = static_cast<KovoGrobberPathPointEntity*>(subLevel.GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, 0));
    EXPECT_STREQ(west->Name, "West");
    EXPECT_EQ(west->Neighbour2, subLevel.GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, 1));
    EXPECT_NE(west->Door, nullptr);

    SetSwitch(GET_GLOBAL_SETTING_DebugWayPoint(), true);
    CRecordingBuilder builder;
    CKovoWayPointSystem built;
    built.SetBuilder(&builder);
    built.Initialize(&subLevel);
    EXPECT_EQ(builder.m_CreateCalls, 1);
    ASSERT_TRUE(std::filesystem::exists("Path.WPS"));
    // West's second neighbour field becomes its reference slot 1, naming East.
    EXPECT_EQ(built.GetWayPoint(CKovoWayPointId(0))->GetReference(1), CKovoWayPointId(1));

    CKovoWayPointSystem read;
    read.SetBuilder(&builder);
    read.Initialize(&subLevel);
    // The second system reads the cache, so the builder count stays 1.
    EXPECT_EQ(builder.m_CreateCalls, 1);
    ASSERT_EQ(read.GetNrWayPoints(), 3);
    EXPECT_TRUE(read.GetWayPoint(CKovoWayPointId(0))->IsLinkedTo(CKovoWayPointId(1)));
    EXPECT_EQ(read.GetWayPoint(CKovoWayPointId(1))->GetKind(), 1);
    // North's SubSystem of 3 reads back as sub-system 1 after renumbering.
    EXPECT_EQ(read.GetWayPoint(CKovoWayPointId(2))->GetSubSystemId(), 1);

    // Walk through the door's gap: the gate closes the way in the world.
    EXPECT_FALSE(IsBoxPathFreeInSubLevel(&subLevel, {64, 10, 64}, {448, 10, 64}));
}
} // namespace
