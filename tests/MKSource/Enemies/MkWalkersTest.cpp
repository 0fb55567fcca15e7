// The walking enemies made by the game's factory from "MovingEnemy"
// records in a generated level with the hero: the kinds by type, records
// refused, the frog's start, fight and poison, the zombie's touches and
// bump, and death by the hero's shots with the kill and the score.
#include "WalkerTestSupport.h"

#include "MkGuardian.h"
#include "MkMoveState.h"
#include "MkShooterState.h"
#include "MkSmokeEffect.h"

#include "MkProjectileSettings.h"
#include "MkWeaponProjectile.h"

#include "KovoGrobberPathPointEntity.h"
#include "KovoWayPoint.h"
#include "KovoWayPointSystem.h"

#include "KovoClock.h"

#include "NaloGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace walkertest;

namespace
{
class MkWalkers : public effectstest::CChildTest
{
};

float Dot(const Vec3d& a_A, const Vec3d& a_B)
{
    return a_A.x * a_B.x + a_A.y * a_B.y + a_A.z * a_B.z;
}

Vec3d Unit(Vec3d a_V)
{
    Vec3d_Normalize(&a_V);
    return a_V;
}

// A frog that sees the hero from anywhere in the west room and shoots
// single shots straight at it.
const char* const c_Frog = "SenseRange=400\nVisualRange=450\nViewAngle=6.2\nAttackRange=200\n"
                           "TimeToRememberVisual=1\nAverageShotsPerSalvo=1\nBulletDeviation=0\n"
                           "DrawMotionPart=0.5\nWaitTimeBetweenShots=0.2\nChanceToMoveAfterSalvo=0\n"
                           "WaitTimeAfterSalvo=0.5\nSpeed=100\nHealth=2\nPlayerScore=50\n";
// A zombie that never notices the hero and stands where it is.
const char* const c_BlindZombie = "SenseRange=10\nVisualRange=20\nAttackRange=5\nSpeed=0\nDamage=5\n";

std::vector<CMkWeaponProjectile*> Poison(const WalkerLevel& a_Level)
{
    std::vector<CMkWeaponProjectile*> found;
    for (CMkWeaponProjectile* shot : objectstest::AllOf<CMkWeaponProjectile>(a_Level.m_Start.m_SubLevel))
        if (shot->GetName().rfind("MkPoison", 0) == 0)
            found.push_back(shot);
    return found;
}
} // namespace

TEST(MkWalkerStates, TheAmbientSoundWaitsFourOrFiveSeconds)
{
    // 4 + r x 0.0002 seconds, whole seconds, r the draw mod 10000.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 4000}, {4999, 4000}, {5000, 5000}, {9999, 5000}, {10000, 4000}};
    for (const auto& [draw, wait] : cases)
        EXPECT_EQ(CMkMoveDefault::DrawAmbientTime(draw), wait) << draw;
}

TEST_F(MkWalkers, TheFactoryMakesTheKindsByTypeAndReportsTheRecordsItCannotMake)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("zomb", 4, 0, "W0", "StartHour=2.9 Scale=0") +
                              Walker("frog", 5, 7, "W1", "Scale=2") + Walker("guard", 10, 1, "E0") +
                              Walker("spider", 1, 4, "E1") + Walker("nothing", 11, 1, "E2") +
                              Walker("bat", 2, 0, "E3") + Walker("lost", 4, 0, ""),
                          {{"zombie", "Speed=-5\nWalkMotionFactor=nan\nDamage=inf\n"}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_EQ(level.Walkers().size(), 3u);
        auto* zombie = level.Find<CMkZombie>("zomb");
        auto* frog = level.Find<CMkPoisonFrog>("frog");
        auto* guardian = level.Find<CMkGuardian>("guard");
        ASSERT_NE(zombie, nullptr);
        ASSERT_NE(frog, nullptr);
        ASSERT_NE(guardian, nullptr);
        EXPECT_EQ(zombie->GetEnemyType(), 13);
        EXPECT_EQ(guardian->GetEnemyType(), 15);
        EXPECT_EQ(frog->GetKindNumber(), 18);
        EXPECT_EQ(CMkEnemyDie::GetScoreImage(frog->GetEnemyType()), 1);
        EXPECT_EQ(CMkEnemyDie::GetScoreImage(zombie->GetEnemyType()), 3);
        // Their motions: no kind steps backwards, only the frog shoots.
        for (int type = 0; type < CMkEnemy::NR_MOTION; ++type)
        {
            const bool walkers = type != CMkEnemy::EM_WALKBW && type != CMkEnemy::EM_SHOOT;
            EXPECT_EQ(zombie->HasMotion(type), walkers) << type;
            EXPECT_EQ(guardian->HasMotion(type), walkers) << type;
            EXPECT_EQ(frog->HasMotion(type), walkers || type == CMkEnemy::EM_SHOOT) << type;
        }
        // Hour 2.9 is hour 2; scale 0 leaves the figure as it is.
        EXPECT_NEAR(NormalizeAngle(zombie->GetFacing() - ClockHourToAngle(2.0f)), 0.0f, 1e-4f);
        EXPECT_EQ(zombie->GetActor().GetScale().x, 1.0f);
        EXPECT_EQ(frog->GetActor().GetScale().y, 2.0f);
        EXPECT_EQ(zombie->GetActor().GetNaloName(), "zombActor");
        // The zombie's own narrow box; the others keep what they measured.
        EXPECT_EQ(zombie->GetActor().GetExtBox().Max.x, 12.0f);
        EXPECT_EQ(zombie->GetActor().GetExtBox().Max.y, 50.0f);
        // Settings that are no use get their defaults, reported.
        EXPECT_EQ(zombie->GetCursorActor().GetMoveInfo().GetSpeed(), 50.0f);
        EXPECT_EQ(zombie->GetCursorActor().GetMoveInfo().GetWalkMotionFactor(), 1.0f);
        EXPECT_EQ(zombie->GetTouchInfo().GetDamage(), 1.0f);
        EXPECT_TRUE(level.m_Start.HasError("WalkMotionFactor"));
        // What it cannot make it names, and makes nothing.
        EXPECT_TRUE(level.m_Start.HasError("'spider': Unknown enemy subtype in Entity (4)"));
        EXPECT_TRUE(level.m_Start.HasError("'nothing': Unknown moving enemy type in Entity (11)"));
        EXPECT_TRUE(level.m_Start.HasError("'bat': Unknown enemy subtype in Entity (0)"));
        EXPECT_TRUE(level.m_Start.HasError("'lost': no StartPoint"));
        // A start point whose name the graph does not know.
        auto* point = static_cast<KovoGrobberPathPointEntity*>(
            level.m_Start.m_SubLevel->GetEntity(KOVO_GROBBER_PATH_POINT_CLASS, 0));
        ASSERT_NE(point, nullptr);
        char* const name = point->Name;
        char nowhere[] = "Nowhere";
        point->Name = nowhere;
        MkMovingEnemyEntity record{};
        record.NaloName = "astray";
        record.Type = 4;
        record.StartPoint = point;
        EXPECT_EQ(CMkMovingEnemy::CreateFromEntity(level.m_Start.m_SubLevel->GetWayPointSystem(), &record), nullptr);
        EXPECT_TRUE(level.m_Start.HasError("'astray': StartPoint 'Nowhere' names no way point"));
        point->Name = name;
        // The walkers are the hero's targets.
        level.Step(20);
        EXPECT_TRUE(level.m_Targets.ContainsActor(&frog->GetActor()));
    });
}

TEST_F(MkWalkers, ARecordWhoseStartPointIsNoWayPointMakesNoEnemy)
{
    RunInChild([] {
        // The level's class lets the field reach any origin record.
        const std::string classes =
            "class GrobberPathPoint Origin:point Name:string SubSystem:int Kind:int Neighbour1:GrobberPathPoint "
            "Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model\n"
            "class MovingEnemy Origin:point NaloName:string GroupName:string StartPoint:Target "
            "LeaveStartPoint:int StartHour:float Enabled:int Scale:float Type:int SubType:int\n";
        WalkerLevel level(std::string(c_WayPoints) + "entity Target %Name%=T1 Origin=\"100 10 100\"\n" +
                              Walker("stray", 4, 0, "T1"),
                          {}, classes);
        ASSERT_TRUE(level.m_Start.m_Ready);
        EXPECT_TRUE(level.Walkers().empty());
        EXPECT_TRUE(level.m_Start.HasError("'stray': StartPoint is no way point"));
    });
}

TEST_F(MkWalkers, TheFrogLeavesItsStartFightsWithSingleShotsAtTheHeroAndWandersWhenItLostIt)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("frog", 5, 0, "W1", "LeaveStartPoint=1"),
                          {{"frog", c_Frog}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        level.AddMusic();
        auto* frog = level.Find<CMkPoisonFrog>("frog");
        ASSERT_NE(frog, nullptr);
        CKovoWayPoint* start = level.m_Start.m_SubLevel->GetWayPointSystem()->FindWayPoint("W1");
        ASSERT_NE(start, nullptr);
        EXPECT_GT(start->CountLinks(), 0);
        ASSERT_TRUE(level.StepUntil([&] { return frog->HasMainState() && frog->GetMainState().IsStarted(); }, 40));
        EXPECT_TRUE(frog->GetMainState().IsMovingToStart());
        EXPECT_TRUE(level.StepUntil([&] { return frog->GetActorMotion().GetMotionName() == "start"; }, 3));
        // Off the start point, which nobody comes back to.
        ASSERT_TRUE(level.StepUntil([&] { return !frog->GetMainState().IsMovingToStart(); }, 200));
        EXPECT_EQ(start->CountLinks(), 0);
        // It sees the hero and fights: the battle music starts.
        ASSERT_TRUE(level.StepUntil([&] { return frog->GetMainState().IsAttacking(); }, 200));
        EXPECT_EQ(enemytest::MusicCommands(), std::vector<std::string>{"PlayAction"});
        // Its poison leaves the gun bone straight for the middle of the hero.
        // (the gun and the hero as they are on the frame the shot leaves).
        Vec3d gun{}, aim{};
        ASSERT_TRUE(level.StepUntil(
            [&] {
                if (!Poison(level).empty())
                    return true;
                gun = frog->GetGunPosition();
                aim = level.HeroActor().GetPosition();
                aim.y += frog->GetAimHeight();
                return false;
            },
            400, 5));
        CMkWeaponProjectile* shot = Poison(level).front();
        EXPECT_FALSE(shot->GetFiredByPlayer());
        const Vec3d eye = frog->GetEyePosition();
        EXPECT_GT(Vec3d_Distance(&gun, &eye), 1.0f);
        Vec3d towards;
        Vec3d_Subtract(&aim, &gun, &towards);
        EXPECT_GT(Dot(Unit(shot->m_Velocity), Unit(towards)), 0.999f);
        EXPECT_GT(frog->GetAimHeight(), 10.0f);
        // One shot a salvo: the salvo is over before a second one leaves.
        std::set<std::string> shots;
        auto attack = [&]() -> CMkEnemyState* { return frog->GetMainState().FindSubState(); };
        ASSERT_TRUE(level.StepUntil(
            [&] {
                for (CMkWeaponProjectile* poison : Poison(level))
                    shots.insert(poison->GetName());
                return frog->GetMainState().IsAttacking() &&
                       attack()->GetSubStateId() != CMkShooterAttack::PHASE_SHOOT;
            },
            200));
        EXPECT_EQ(shots.size(), 1u);
        // The hero leaves for the east room: out of sight, the frog goes back to wandering.
        level.m_Hero->SetPosition({600.0f, 0.0f, 230.0f});
        ASSERT_TRUE(level.StepUntil([&] { return frog->GetMainState().IsDefault(); }, 600));
        EXPECT_FALSE(frog->IsTargetDetected(MODULE_Clock.GetTime()));
        EXPECT_EQ(enemytest::MusicCommands().back(), "PlayAmbient");
    });
}

TEST_F(MkWalkers, AZombieHurtsOnlyItsTargetAndNotTwiceWithinASecondAndABumpHaltsItOneFrame)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("zomb", 4, 0, "W2"), {{"zombie", c_BlindZombie}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        auto* music = level.AddMusic();
        auto* zombie = level.Find<CMkZombie>("zomb");
        ASSERT_NE(zombie, nullptr);
        ASSERT_TRUE(level.StepUntil([&] { return zombie->HasMainState() && zombie->GetMainState().IsStarted(); }, 40));
        level.Step(40);
        EXPECT_FALSE(zombie->GetMainState().IsAttacking());
        CKovoActor& body = zombie->GetActor();
        // Another object: no harm, no bump.
        body.OnCollide(music);
        EXPECT_EQ(zombie->GetLastTouchTime(), -1);
        EXPECT_FALSE(zombie->IsBumped());
        const float health = level.Properties().GetHealth();
        const int32_t first = MODULE_Clock.GetTime();
        body.OnCollide(level.m_Hero);
        EXPECT_EQ(zombie->GetLastTouchTime(), first);
        EXPECT_LT(level.Properties().GetHealth(), health);
        // The bump: halted with one idle motion; the walk goes on next frame.
        EXPECT_TRUE(zombie->IsBumped());
        EXPECT_TRUE(zombie->GetCursorActor().IsHalted());
        EXPECT_EQ(zombie->GetActorMotion().GetMotionName(), "idle");
        level.Step(1, 999);
        EXPECT_FALSE(zombie->GetCursorActor().IsHalted());
        body.OnCollide(level.m_Hero);
        EXPECT_EQ(zombie->GetLastTouchTime(), first);
        level.Step(1, 1);
        body.OnCollide(level.m_Hero);
        EXPECT_EQ(zombie->GetLastTouchTime(), first + 1000);
    });
}

TEST_F(MkWalkers, TheHerosShotsKillTheFrogWhichSmokesFadesAndGoesAndCountsAsAKill)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("frog", 5, 0, "W3"),
                          {{"frog", "SenseRange=10\nVisualRange=20\nAttackRange=5\nSpeed=0\nHealth=2\n"
                                    "PlayerScore=50\n"}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        auto* frog = level.Find<CMkPoisonFrog>("frog");
        ASSERT_NE(frog, nullptr);
        ASSERT_TRUE(level.StepUntil([&] { return frog->HasMainState() && frog->GetMainState().IsStarted(); }, 40));
        level.Step(30);
        const int kills = level.Properties().GetKills();
        const int score = level.Properties().GetScore();
        // What the heads-up display shows while the hero aims at it.
        EXPECT_EQ(frog->GetKindNumber(), 18);
        EXPECT_EQ(frog->GetRemainingHealth(), 2.0f);
        EXPECT_EQ(frog->GetFullHealth(), 2.0f);
        // Shots from the hero's eye at the middle of the frog until it dies.
        for (int i = 0; i < 20 && !frog->IsDead(); ++i)
        {
            // From in front of the hero (its own figure does not stop them).
            const Vec3d centre = frog->GetActor().GetBoundingBoxCenter();
            Vec3d eye = level.HeroActor().GetPosition();
            eye.y = centre.y + 10.0f;
            eye.x += 30.0f;
            Vec3d direction;
            Vec3d_Subtract(&centre, &eye, &direction);
            Vec3d_Normalize(&direction);
            CMkWeaponProjectile::Fire(level.m_Start.m_SubLevel, PROJECTILETYPE_SHOT, eye, direction, true);
            level.Step(15);
        }
        ASSERT_TRUE(frog->IsDead());
        EXPECT_TRUE(frog->GetMainState().IsDying());
        EXPECT_FALSE(level.m_Targets.ContainsActor(&frog->GetActor()));
        EXPECT_EQ(level.Properties().GetKills(), kills + 1);
        EXPECT_EQ(level.Properties().GetScore(), score + 50);
        EXPECT_NE(frog->GetSmokeEffect()->m_Actor, nullptr);
        // The death motion, then 5 s of fading, then it is gone.
        ASSERT_TRUE(level.StepUntil([&] { return objectstest::Events()[objectstest::c_Destroyed] == 1; }, 100));
        level.Step(5);
        EXPECT_LT(frog->GetActor().m_Alpha, 255.0f);
        level.Step(255);
        EXPECT_EQ(level.Find<CMkPoisonFrog>("frog"), nullptr);
        EXPECT_EQ(objectstest::Events()[objectstest::c_Destroyed], 1);
    });
}
