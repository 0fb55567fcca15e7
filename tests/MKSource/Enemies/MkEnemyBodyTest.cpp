// The enemies' bodies in a generated level: a walker's cursor actor walks
// at its kind's Speed, animates in place while halted, stands entirely
// while frozen and passes damage only from an active enemy; a standing
// body passes damage even from an inactive enemy, and asks its enemy for
// the collision box.
#include "EnemyTestSupport.h"

#include "MkCursorActor.h"

#include "KovoWayPointSystem.h"

#include <gtest/gtest.h>

using namespace enemytest;

namespace
{
class MkEnemyBody : public effectstest::CChildTest
{
};

// A walker of the test kind on a cursor actor (no state of its own beyond the test kind's).
class CTestWalker : public CTestEnemy
{
public:
    CTestWalker(CKovoWayPointSystem* a_WayPoints)
        : CTestEnemy({0.0f, 0.0f, 0.0f}, 0.0f, std::string()), m_Move(c_Kind)
    {
        auto* body = new CMkCursorActor(MakeUniqueName("TestWalkerBody"), c_Kind, a_WayPoints, CKovoWayPointId(0),
                                        ReadEnemyViewSettings(c_Kind, 3), m_Move, this);
        body->SetActive(true);
        SetBody(body);
    }
    CMkCursorActor* Walker() const { return static_cast<CMkCursorActor*>(GetBody()); }

    CMkMoveInfo m_Move;
};
} // namespace

TEST_F(MkEnemyBody, AWalkerWalksAtItsSpeedAnimatesWhenHaltedAndStandsWhenFrozen)
{
    RunInChild([] {
        EnemyLevel level(std::string(), "Speed=70\n", false);
        ASSERT_TRUE(level.m_Start.m_Ready);
        CKovoWayPointSystem wayPoints;
        geWorld* world = level.m_Start.m_SubLevel->GetEngineWorld();
        wayPoints.AddWayPoint(new CKovoWayPoint(world, 40.0f, 20.0f, 100.0f, "Left", CKovoWayPointId(0), &wayPoints));
        wayPoints.AddWayPoint(new CKovoWayPoint(world, 216.0f, 20.0f, 100.0f, "Right", CKovoWayPointId(1), &wayPoints));
        wayPoints.GetWayPoint(CKovoWayPointId(0))->Link(CKovoWayPointId(1));
        auto* walker = new CTestWalker(&wayPoints);
        level.m_Start.m_SubLevel->AddGameObject(walker);
        CMkCursorActor* body = walker->Walker();
        EXPECT_EQ(body->GetOwner(), walker);
        EXPECT_TRUE(level.m_Targets.ContainsActor(body));
        EXPECT_FLOAT_EQ(body->GetMoveInfo().GetSpeed(), 70.0f);
        // The body's frame runs once the camera's range test has run.
        level.Step(15);
        CKovoActorMotion& motion = body->GetMotionPlayer();
        motion.Play("walkfw", true, 1.0f);
        const auto advances = [&] {
            const int before = motion.GetTime();
            level.Step(1);
            return motion.GetTime() != before;
        };
        EXPECT_TRUE(advances());
        EXPECT_FLOAT_EQ(body->GetWayPointCursor().GetSpeed(), 70.0f);
        body->SetHalted();
        EXPECT_TRUE(advances());
        EXPECT_FLOAT_EQ(body->GetWayPointCursor().GetSpeed(), 0.0f);
        body->ClearHalted();
        level.m_Targets.FreezeEnemies();
        EXPECT_TRUE(walker->IsFrozen());
        EXPECT_FALSE(advances());
        EXPECT_FLOAT_EQ(body->GetWayPointCursor().GetSpeed(), 0.0f);
        body->OnDamage(2.0f, nullptr, nullptr);
        EXPECT_EQ(walker->GetHealth(), 5);
        level.m_Targets.UnFreezeEnemies();
        EXPECT_TRUE(advances());
        EXPECT_FLOAT_EQ(body->GetWayPointCursor().GetSpeed(), 70.0f);
        body->OnDamage(2.0f, nullptr, nullptr);
        EXPECT_EQ(walker->GetHealth(), 3);
        // An inactive walker takes nothing; an inactive standing enemy does.
        walker->SetActive(false);
        body->OnDamage(2.0f, nullptr, nullptr);
        EXPECT_EQ(walker->GetHealth(), 3);
        CTestEnemy* standing = level.AddEnemy({100.0f, 0.0f, 200.0f});
        standing->SetActive(false);
        standing->Body()->OnDamage(2.0f, nullptr, nullptr);
        EXPECT_EQ(standing->GetHealth(), 3);
        // Recomputing a body's box asks its enemy for the collision box.
        const int setups = standing->m_BoxSetups;
        standing->Body()->UpdateBoundingBox();
        EXPECT_EQ(standing->m_BoxSetups, setups + 1);
        level.m_Start.m_SubLevel->Exit();
    });
}
