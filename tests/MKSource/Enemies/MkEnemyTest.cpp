// The enemy base and its state machine in a generated level with the hero:
// the activity gate and the vision test, the battle music, damage, death
// with the hero's kill and score, the fade and the removal.
#include "EnemyTestSupport.h"

#include "MkSmokeEffect.h"

#include "KovoScriptNatives.h"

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
        // A target on its way out counts as none, and so does one that is gone.
        CTestEnemy* other = level.AddEnemy(Beside(-60.0f));
        walled->SetTarget(other->Body()->GetReference(), false);
        other->Remove();
        EXPECT_EQ(walled->GetTargetObject(), nullptr);
        level.Step(30);
        EXPECT_EQ(walled->GetTarget()->GetObject(), nullptr);
        EXPECT_FALSE(walled->IsTargetVisible());
        EXPECT_EQ(walled->GetTargetDistance(), FLT_MAX);
    });
}

TEST_F(MkEnemy, FightsSwitchTheBattleMusicOnceOnAndOffAfterTheLast)
{
    RunInChild([] {
        EnemyLevel level(std::string(), "TimeToRememberVisual=0.5\n");
        ASSERT_TRUE(level.m_Start.m_Ready);
        level.AddMusic();
        CTestEnemy* first = level.AddEnemy(Beside(40.0f));
        CTestEnemy* second = level.AddEnemy(Beside(-40.0f));
        level.Step(80);
        ASSERT_TRUE(first->GetMainState().IsAttacking());
        ASSERT_TRUE(second->GetMainState().IsAttacking());
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 2);
        EXPECT_EQ(MusicCommands(), std::vector<std::string>{"PlayAction"});
        // The hero slips from their minds one after the other.
        first->SetTarget(CNaloRCPointer<CKovoObjectReference>(), false);
        level.Step(50);
        EXPECT_TRUE(first->GetMainState().IsDefault());
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 1);
        EXPECT_EQ(MusicCommands(), std::vector<std::string>{"PlayAction"});
        second->SetTarget(CNaloRCPointer<CKovoObjectReference>(), false);
        level.Step(50);
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 0);
        EXPECT_EQ(MusicCommands(), (std::vector<std::string>{"PlayAction", "PlayAmbient"}));
        // Special music holds through a fight and comes back after it.
        MusicCommands().clear();
        first->SetSpecialMusic(true);
        first->SetTarget(level.HeroActor().GetReference(), true);
        level.Step(40);
        ASSERT_TRUE(first->GetMainState().IsAttacking());
        first->SetTarget(CNaloRCPointer<CKovoObjectReference>(), false);
        level.Step(50);
        first->SetSpecialMusic(false);
        EXPECT_EQ(MusicCommands(), (std::vector<std::string>{"PlaySpecial", "PlaySpecial", "PlayAmbient"}));
        // Every fight state is gone: the counter is back at none.
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 0);
    });
}

TEST_F(MkEnemy, DeathCountsForTheHeroStartsTheSmokeTellsTheScriptFadesAndGoes)
{
    RunInChild([] {
        EnemyLevel level(std::string(), "Health=2\nPlayerScore=25\n");
        ASSERT_TRUE(level.m_Start.m_Ready);
        CTestEnemy* enemy = level.AddEnemy(Beside(40.0f));
        CMkActor* body = enemy->Body();
        level.Step(60);
        ASSERT_TRUE(enemy->GetMainState().IsAttacking() || enemy->GetMainState().IsHit());
        EXPECT_TRUE(level.m_Targets.ContainsActor(body));
        // The hero's aim reaches the enemy from its body.
        EXPECT_EQ(CMkEnemy::FromTarget(body), enemy);
        EXPECT_EQ(CMkEnemy::FromTarget(enemy), enemy);
        EXPECT_EQ(CMkEnemy::FromTarget(&level.HeroActor()), nullptr);
        EXPECT_EQ(enemy->GetKindNumber(), 13);
        EXPECT_FLOAT_EQ(enemy->GetFullHealth(), 2.0f);
        CMkPlayerProperties& hero = level.Properties();
        const int kills = hero.GetKills();
        const int score = hero.GetScore();
        // Part of a point takes nothing off but is felt; no number is no damage.
        body->OnDamage(0.5f, &level.HeroActor(), nullptr);
        EXPECT_EQ(enemy->GetHealth(), 2);
        body->OnDamage(std::nanf(""), &level.HeroActor(), nullptr);
        EXPECT_EQ(enemy->GetHealth(), 2);
        EXPECT_TRUE(level.m_Start.HasError("damage nan ignored"));
        body->OnDamage(1.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(enemy->GetHealth(), 1);
        EXPECT_FLOAT_EQ(enemy->GetRemainingHealth(), 1.0f);
        body->OnDamage(1.5f, &level.HeroActor(), nullptr);
        ASSERT_TRUE(enemy->IsDead());
        EXPECT_TRUE(enemy->GetMainState().IsDying());
        EXPECT_EQ(hero.GetKills(), kills + 1);
        EXPECT_EQ(hero.GetScore(), score + 25);
        EXPECT_EQ(enemy->m_Sounds.back(), CMkEnemy::SE_DEATH);
        // A dead enemy is no target, and later hits change nothing.
        EXPECT_FALSE(level.m_Targets.ContainsActor(body));
        body->OnDamage(5.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(hero.GetKills(), kills + 1);
        level.Step(1);
        EXPECT_TRUE(enemy->GetSmokeEffect()->IsActive());
        // The death motion ends, the script hears of it and the fade begins.
        int frames = 0;
        while (objectstest::Events()[objectstest::c_Destroyed] == 0 && frames < 60)
        {
            level.Step(1);
            ++frames;
        }
        ASSERT_EQ(objectstest::Events()[objectstest::c_Destroyed], 1);
        EXPECT_EQ(body->GetUserFlags() & 3u, 0u) << "the body no longer blocks";
        level.Step(1);
        EXPECT_FLOAT_EQ(body->m_Alpha, 255.0f);
        level.Step(125);
        EXPECT_NEAR(body->m_Alpha, 127.5f, 5.0f);
        EXPECT_FALSE(enemy->IsDestroyed());
        level.Step(126);
        EXPECT_TRUE(enemy->IsDestroyed());
        EXPECT_TRUE(body->IsDestroyed());
        EXPECT_FLOAT_EQ(body->m_Alpha, 0.0f);
        const std::string name = enemy->GetName();
        level.Step(1);
        EXPECT_EQ(level.m_Start.m_SubLevel->FindGameObjectByName(name), nullptr);
        EXPECT_EQ(objectstest::Events()[objectstest::c_Destroyed], 1);
        EXPECT_EQ(hero.GetKills(), kills + 1);
    });
}

TEST_F(MkEnemy, FrozenEnemiesStandStillAndTakeNoDamageInactiveOnesAreLeftAlone)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        CTestEnemy* enemy = level.AddEnemy(Beside(40.0f));
        CTestEnemy* asleep = level.AddEnemy(Beside(-40.0f));
        asleep->OnCommand("Disable", nullptr, CNSArgList());
        EXPECT_FALSE(asleep->IsActive());
        EXPECT_FALSE(asleep->Body()->IsActive());
        level.Step(30);
        const int32_t looked = enemy->GetLastVisionTime();
        // The level script's natives reach the game's list.
        NSFreezeEnemies(CNSArgList());
        EXPECT_TRUE(enemy->IsFrozen());
        EXPECT_TRUE(enemy->Body()->IsFrozen());
        EXPECT_FALSE(asleep->IsFrozen());
        level.Step(30);
        EXPECT_EQ(enemy->GetLastVisionTime(), looked) << "a frozen enemy does not look";
        enemy->Body()->OnDamage(3.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(enemy->GetHealth(), 5);
        NSUnFreezeEnemies(CNSArgList());
        EXPECT_FALSE(enemy->IsFrozen());
        enemy->Body()->OnDamage(3.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(enemy->GetHealth(), 2);
        level.Step(30);
        EXPECT_GT(enemy->GetLastVisionTime(), looked);
        asleep->OnCommand("enable", nullptr, CNSArgList());
        EXPECT_TRUE(asleep->IsActive());
        EXPECT_TRUE(asleep->Body()->IsActive());
    });
}

TEST_F(MkEnemy, TheStateMachineKeepsItsRules)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        CTestEnemy* enemy = level.AddEnemy(Beside(40.0f));
        level.Step(60);
        CMkEnemyMainState& main = enemy->GetMainState();
        ASSERT_TRUE(main.IsAttacking());
        // Entering the running id again keeps the running sub-state.
        CMkEnemyState* running = main.FindSubState();
        main.EnterAttack();
        EXPECT_EQ(main.FindSubState(), running);
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 1);
        // A hit interrupts the fight once; a second hit while hit changes nothing.
        main.EnterHit();
        ASSERT_TRUE(main.IsHit());
        CMkEnemyState* hit = main.FindSubState();
        level.Step(1);
        main.EnterHit();
        EXPECT_EQ(main.FindSubState(), hit);
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 1) << "the fight ended as the hit began";
        EXPECT_EQ(enemy->GetActorMotion().GetMotionName(), "hit");
        // The hit always leads back to the fight.
        level.Step(40);
        EXPECT_TRUE(main.IsAttacking());
        // Idle has a sub-state of its own, which never ends by itself.
        main.EnterIdle();
        level.Step(20);
        EXPECT_TRUE(main.IsIdle());
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 0);
        // The wait: 0 ms ends at the first later frame, no time never.
        CMkEnemyWait now(*enemy, 0);
        CMkEnemyWait ever(*enemy, KOVOTIME_NONE);
        for (CMkEnemyWait* wait : {&now, &ever})
            wait->OnFrameCall(20, 1000);
        now.OnFrameCall(20, 1000);
        EXPECT_FALSE(now.IsFinished());
        now.OnFrameCall(20, 1001);
        EXPECT_TRUE(now.IsFinished());
        for (int32_t t = 1000; t < 100000; t += 9000)
            ever.OnFrameCall(20, t);
        EXPECT_FALSE(ever.IsFinished());
        // The smoke's score image by enemy type.
        const int images[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 4, 4, 3, 3, 2, 3, 4, 3, 1, 1, 1};
        for (int type = 0; type <= 20; ++type)
            EXPECT_EQ(CMkEnemyDie::GetScoreImage(type), images[type]) << type;
    });
}

TEST_F(MkEnemy, OutOfTheCameraRangeTheFightStopsAndABreakingKindGoesAtOnce)
{
    RunInChild([] {
        EnemyLevel level(std::string(), "Health=1\n");
        ASSERT_TRUE(level.m_Start.m_Ready);
        CTestEnemy* enemy = level.AddEnemy(Beside(40.0f), 0.0f, "testbreak");
        enemy->m_Breaks = true;
        level.Step(60);
        ASSERT_TRUE(enemy->GetMainState().IsAttacking());
        // The camera follows the hero: the enemy goes far from both.
        enemy->SetPosition({5000.0f, 0.0f, 128.0f});
        level.Step(14);
        EXPECT_TRUE(enemy->GetMainState().IsDefault());
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 0);
        enemy->SetPosition(Beside(40.0f));
        level.Step(14);
        // Breaking apart: smoke, the actor file's particles, the script's event, gone.
        const size_t before = objectstest::AllOf<CKovoActorParticle>(level.m_Start.m_SubLevel).size();
        enemy->Body()->OnDamage(1.0f, &level.HeroActor(), nullptr);
        ASSERT_TRUE(enemy->IsDead());
        level.Step(1);
        EXPECT_TRUE(enemy->IsDestroyed());
        EXPECT_TRUE(enemy->GetSmokeEffect()->IsActive());
        EXPECT_EQ(objectstest::Events()[objectstest::c_Destroyed], 1);
        EXPECT_EQ(objectstest::AllOf<CKovoActorParticle>(level.m_Start.m_SubLevel).size(), before + 5);
    });
}
