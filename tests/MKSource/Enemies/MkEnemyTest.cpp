// The enemy base and its state machine in a generated level with the hero:
// the activity gate and the vision test, the battle music, damage, death
// with the hero's kill and score, the fade and the removal.
#include "EnemyTestSupport.h"

#include "MkSmokeEffect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enemytest;

namespace
{
class MkEnemy : public effectstest::CChildTest
{
};

constexpr float c_Pi = 3.1415927f;

// The hero stands at the level's start.
constexpr Vec3d c_Hero = {64.0f, 0.0f, 128.0f};

// A point a_Distance from the hero along +x, on the floor.
Vec3d Beside(float a_Distance)
{
    return {c_Hero.x + a_Distance, 0.0f, c_Hero.z};
}
} // namespace

TEST_F(MkEnemy, ItIgnoresTheHeroForThirteenFramesThenSensesItButNeverThroughAWall)
{
    RunInChild([] {
        // Facing away from the hero (yaw 0 faces -pi/2): only the sense range can find it.
        EnemyLevel level(std::string(), "SenseRange=60\nVisualRange=2000\nViewAngle=0.5\n");
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        CTestEnemy* near = level.AddEnemy(Beside(40.0f), c_Pi / 2.0f);
        // Room B, beyond the corridor's wall, well inside the visual range.
        CTestEnemy* walled = level.AddEnemy({600.0f, 0.0f, 240.0f});
        level.Step(13);
        EXPECT_FALSE(near->GetMainState().IsStarted());
        EXPECT_FALSE(near->IsTargetVisible());
        EXPECT_EQ(near->GetLastVisionTime(), -1);
        level.Step(1);
        EXPECT_TRUE(near->GetMainState().IsStarted());
        EXPECT_EQ(near->GetTarget()->GetObject(), &level.HeroActor());
        EXPECT_TRUE(near->GetTargetFlag());
        EXPECT_TRUE(near->IsTargetVisible());
        EXPECT_NEAR(near->GetTargetDistance(), 40.0f, 30.0f);
        // Noticing leads to the fight with sound event 1 (after the start motion).
        level.Step(60);
        EXPECT_TRUE(near->GetMainState().IsAttacking());
        EXPECT_NE(std::find(near->m_Sounds.begin(), near->m_Sounds.end(), CMkEnemy::SE_NOTICED), near->m_Sounds.end());
        // Through the wall it never sees the hero, however long it looks.
        for (int i = 0; i < 40; ++i)
        {
            level.Step(1, 100);
            ASSERT_FALSE(walled->IsTargetVisible()) << i;
        }
        EXPECT_TRUE(walled->GetMainState().IsDefault());
        EXPECT_LT(walled->GetTargetDistance(), 2000.0f);
    });
}
