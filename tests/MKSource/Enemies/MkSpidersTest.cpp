// The spiders and the skeleton made by the game's factory in a generated
// level with the hero (rooms 128 high): the kinds and their measurements,
// a spider's drop on its thread, fight and climb, a hit in mid-air, and
// the skeleton's rest, rise, salvos, step back and hit.
#include "WalkerTestSupport.h"

#include "MkShootSpider.h"
#include "MkSkeleton.h"
#include "MkSkeletonState.h"
#include "MkSpiderState.h"
#include "MkTouchSpider.h"

#include "MkEnemyShot.h"
#include "MkWeaponBone.h"

#include "DemoSpiders.h"

#include "EnemyTestGame.h"
#include "UtilityTestSupport.h"

#include "KovoActorMotion.h"
#include "KovoClock.h"

#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"
#include "NaloTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

using namespace walkertest;

namespace
{
class MkSpiders : public effectstest::CChildTest
{
};

class SpiderSettings : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CNaloIniFileSystem::DeleteInstance();
        m_Game.SetDifficultyLevel(1);
    }
    void TearDown() override
    {
        CNaloIniFileSystem::DeleteInstance();
        TempFolderTest::TearDown();
    }
    void Write(const std::string& a_Keys)
    {
        kovotest::WriteFile(m_Folder / "Settings" / "spider1.ini", "[Normal]\n" + a_Keys);
        CNaloIniFileSystem::DeleteInstance();
    }

    enemytest::CDifficultyGame m_Game;
    enemytest::CReports m_Reports;
};

using TouchAttack = CMkSpiderAttack<CMkTouchSpider>;
using ShootAttack = CMkSpiderAttack<CMkShootSpider>;

// The demo's figures, so the tests see what the program shows.
void WriteFigures()
{
    ASSERT_TRUE(DemoSpiders::WriteFigures("Actors"));
}

// Pixels of the thread's unlit dark grey; the figures' dark parts have
// their colour, the rooms are lit well above it.
int ThreadPixels(const std::vector<uint32_t>& a_Picture)
{
    int count = 0;
    for (uint32_t pixel : a_Picture)
    {
        const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        count += r == g && g == b && r > 0 && r < 30;
    }
    return count;
}

// An error the utility library wrote to its error log.
bool Logged(const std::string& a_Text)
{
    std::ifstream log(GetErrorLogFileName());
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    return text.find(a_Text) != std::string::npos;
}

int AttackPhase(CMkEnemy& a_Enemy)
{
    if (!a_Enemy.HasMainState() || !a_Enemy.GetMainState().IsAttacking())
        return -1;
    CMkEnemyState* attack = a_Enemy.GetMainState().FindSubState();
    return attack != nullptr && attack->IsStarted() ? attack->GetSubStateId() : -1;
}

// A motion started at the enemies' random speed, 0.8 up to 1.2, not the
// plain 1.0 (which the draw gives once in ten thousand).
bool AtRandomSpeed(const CKovoActorMotion& a_Motion)
{
    const float speed = a_Motion.GetTimeFactor();
    return speed >= 0.8f && speed <= 1.2f && speed != 1.0f;
}

template <class T>
std::set<std::string> Names(const WalkerLevel& a_Level)
{
    std::set<std::string> names;
    for (T* object : objectstest::AllOf<T>(a_Level.m_Start.m_SubLevel))
        names.insert(object->GetName());
    return names;
}
} // namespace

TEST_F(MkSpiders, TheFactoryMakesTheSpidersBySubTypeAndTheSkeletonWhichHangAndRestAsTheirKindsDo)
{
    RunInChild([] {
        WriteFigures();
        // None of them notices the hero where it starts.
        for (const char* kind : {"spider1", "spider3", "Skeleton"})
            objectstest::WriteText(std::string("Settings/") + kind + ".ini",
                                   "[Normal]\nSenseRange=10\nVisualRange=20\nAttackRange=5\n");
        // A shaft whose roof is out of the spider's reach.
        WalkerLevel level(std::string(c_WayPoints) +
                              "entity GrobberPathPoint %Name%=Shaft Origin=\"1064 10 64\" Name=Shaft\n" +
                              Walker("green", 1, 1, "W0") + Walker("yellow", 1, 2, "E1") + Walker("red", 1, 3, "W2") +
                              Walker("bones", 6, 0, "W3") + Walker("lost", 1, 1, "Shaft"),
                          {}, std::string(c_Classes) + "room 1000 0 0 1128 4000 128\n");
        ASSERT_TRUE(level.m_Start.m_Ready);
        auto* green = level.Find<CMkTouchSpider>("green");
        auto* yellow = level.Find<CMkTouchSpider>("yellow");
        auto* red = level.Find<CMkShootSpider>("red");
        auto* bones = level.Find<CMkSkeleton>("bones");
        ASSERT_NE(green, nullptr);
        ASSERT_NE(yellow, nullptr);
        ASSERT_NE(red, nullptr);
        ASSERT_NE(bones, nullptr);
        // Kinds, score images and guns.
        const std::pair<CMkEnemy*, int> kinds[] = {{green, 6}, {yellow, 7}, {red, 8}, {bones, 12}};
        for (const auto& [enemy, type] : kinds)
            EXPECT_EQ(enemy->GetEnemyType(), type) << enemy->GetNaloName();
        EXPECT_EQ(CMkEnemyDie::GetScoreImage(green->GetEnemyType()), 1);
        EXPECT_EQ(CMkEnemyDie::GetScoreImage(yellow->GetEnemyType()), 2);
        EXPECT_EQ(CMkEnemyDie::GetScoreImage(red->GetEnemyType()), 3);
        EXPECT_STREQ(red->GetGunBoneName(), "BIP01 HEAD");
        EXPECT_STREQ(bones->GetGunBoneName(), "SKELET BIP01 L FINGER1");
        // Motions: spiders neither rise nor step back; the skeleton never walks forwards.
        for (int type = -1; type <= CMkEnemy::NR_MOTION; ++type)
        {
            const bool spider = type >= CMkEnemy::EM_IDLE && type <= CMkEnemy::EM_SHOOT && type != CMkEnemy::EM_WALKBW;
            const bool skeleton = type >= CMkEnemy::EM_START && type <= CMkEnemy::EM_SHOOT && type != CMkEnemy::EM_WALKFW;
            EXPECT_EQ(green->HasMotion(type), spider) << type;
            EXPECT_EQ(red->HasMotion(type), spider) << type;
            EXPECT_EQ(bones->HasMotion(type), skeleton) << type;
        }
        // Their boxes, whatever the figures measure.
        EXPECT_EQ(green->GetActor().GetExtBox().Max.x, 15.0f);
        EXPECT_EQ(red->GetActor().GetExtBox().Max.y, 20.0f);
        EXPECT_EQ(bones->GetActor().GetExtBox().Min.z, -10.0f);
        EXPECT_EQ(bones->GetActor().GetExtBox().Max.y, 50.0f);
        // No settings files: the default fall speed.
        EXPECT_EQ(green->GetFallSpeed(), 50.0f);
        EXPECT_EQ(red->GetFallSpeed(), 50.0f);
        // Hanging under the ceiling (128) with the box's top against it,
        // over the floor (0), seeing all round.
        ASSERT_TRUE(level.StepUntil([&] { return bones->HasMainState() && bones->GetMainState().IsStarted(); }, 40));
        level.Step(2);
        for (CMkMovingEnemy* spider : {static_cast<CMkMovingEnemy*>(green), static_cast<CMkMovingEnemy*>(red)})
        {
            ASSERT_TRUE(spider->HasMainState());
            EXPECT_TRUE(spider->GetMainState().IsDefault()) << spider->GetNaloName();
            EXPECT_NEAR(spider->GetPosition().y + 20.0f, 128.0f, 1.0f) << spider->GetNaloName();
            EXPECT_FLOAT_EQ(spider->GetViewAngle(), 6.2831855f);
        }
        EXPECT_EQ(green->GetPosition().y, green->GetCeilingHeight());
        EXPECT_NEAR(green->GetFloorHeight(), 0.0f, 0.2f);
        EXPECT_NEAR(red->GetCeilingHeight() - red->GetFloorHeight(), 108.0f, 0.5f);
        // Placed where nothing is above it: reported, it hangs where it is.
        auto* lost = level.Find<CMkTouchSpider>("lost");
        ASSERT_NE(lost, nullptr);
        EXPECT_TRUE(Logged("Actor can't find the ceiling near"));
        EXPECT_EQ(lost->GetCeilingHeight(), lost->GetPosition().y);
        // The skeleton rests: "start" backwards.
        ASSERT_TRUE(bones->HasMainState());
        EXPECT_TRUE(bones->GetMainState().IsDefault());
        EXPECT_TRUE(bones->IsMainStateDefault());
        EXPECT_EQ(bones->GetActorMotion().GetMotionName(), "start");
        EXPECT_TRUE(bones->GetActorMotion().GetReverse());
    });
}

TEST_F(SpiderSettings, FallSpeedsThatAreNoUseAreReportedAndTakeFifty)
{
    // 0 is kept: such a spider stays on its thread.
    const std::pair<const char*, float> cases[] = {{"nan", 50.0f}, {"-3", 50.0f}, {"inf", 50.0f}, {"abc", 50.0f},
                                                   {"0", 0.0f},    {"12.5", 12.5f}, {nullptr, 50.0f}};
    for (const auto& [text, speed] : cases)
    {
        m_Reports.m_Errors.clear();
        Write(text != nullptr ? std::string("FallSpeed=") + text + "\n" : std::string());
        EXPECT_EQ(MkSpider::ReadFallSpeed("spider1"), speed) << (text != nullptr ? text : "none");
        const bool bad = text != nullptr && speed == 50.0f;
        EXPECT_EQ(m_Reports.Has("for setting FallSpeed, in section Normal"), bad) << (text != nullptr ? text : "none");
    }
}

TEST_F(MkSpiders, AHangingSpiderNoticesTheHeroStraightBelowDropsOnItsThreadFightsAndClimbsBack)
{
    RunInChild([] {
        WriteFigures();
        objectstest::WriteText("Settings/spider1.ini",
                               "[Normal]\nSenseRange=50\nVisualRange=60\nViewAngle=0.5\nFallSpeed=50\n"
                               "TimeToRememberVisual=1\nAttackRange=40\nSpeed=80\nDamage=1\n");
        WalkerLevel level(std::string(c_WayPoints) + Walker("green", 1, 1, "W1"), {});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        auto* spider = level.Find<CMkTouchSpider>("green");
        ASSERT_NE(spider, nullptr);
        // The picture from one place (the hero's camera follows the hero).
        auto picture = [&] {
            level.m_Start.Look(160.0f, 60.0f, 250.0f, -0.3f);
            return level.m_Start.RenderFrame();
        };
        level.Step(40);
        // Far off: it hangs without a thread.
        ASSERT_TRUE(spider->GetMainState().IsDefault());
        const float ceiling = spider->GetCeilingHeight();
        const float floor = spider->GetFloorHeight();
        EXPECT_EQ(spider->GetPosition().y, ceiling);
        EXPECT_EQ(ThreadPixels(picture()), 0);
        // Straight below, behind its heading and well over its sense range
        // away: noticed all the same.
        const Vec3d at = spider->GetPosition();
        level.m_Hero->SetPosition({at.x, level.m_Hero->GetPosition().y, at.z});
        ASSERT_TRUE(level.StepUntil([&] { return AttackPhase(*spider) == TouchAttack::PHASE_DROPPING; }, 60));
        EXPECT_GT(spider->GetTargetDistance(), 50.0f);
        // The drop's own start.
        level.Step(1);
        EXPECT_EQ(spider->GetPosition().y, ceiling);
        // Down at the fall speed, 1 unit a 20 ms frame, the thread drawn in
        // every frame, put exactly on the floor in the last.
        const int frames = static_cast<int>(std::ceil(spider->GetPosition().y - floor));
        int dropped = 0;
        while (AttackPhase(*spider) == TouchAttack::PHASE_DROPPING && dropped < 400)
        {
            const float before = spider->GetPosition().y;
            level.Step(1);
            ++dropped;
            const float after = spider->GetPosition().y;
            if (after > floor)
            {
                EXPECT_NEAR(before - after, 1.0f, 1e-3f) << dropped;
            }
            // Seen once it hangs below the figure's own height.
            if (ceiling - after > 32.0f)
            {
                EXPECT_GT(ThreadPixels(picture()), 0) << dropped;
            }
        }
        EXPECT_EQ(spider->GetPosition().y, floor);
        EXPECT_EQ(dropped, frames);
        // It fights as the touching walkers do, without a thread.
        EXPECT_EQ(AttackPhase(*spider), TouchAttack::PHASE_FIGHTING);
        level.Step(1);
        EXPECT_EQ(ThreadPixels(picture()), 0);
        EXPECT_FLOAT_EQ(spider->GetViewAngle(), 0.5f);
        // The hero out of its ranges: back to its start way point and up its thread.
        level.m_Hero->SetPosition({40.0f, level.m_Hero->GetPosition().y, 240.0f});
        ASSERT_TRUE(level.StepUntil([&] { return AttackPhase(*spider) == TouchAttack::PHASE_CLIMBING; }, 400));
        bool threadUp = false;
        ASSERT_TRUE(level.StepUntil(
            [&] {
                threadUp = threadUp || ThreadPixels(picture()) > 0;
                return spider->GetMainState().IsDefault();
            },
            1000));
        EXPECT_TRUE(threadUp);
        EXPECT_EQ(spider->GetPosition().y, ceiling);
        EXPECT_EQ(spider->GetCursorActor().GetWayPointCursor().GetWayPointId().GetIndex(),
                  spider->GetWayPointId().GetIndex());
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 0);
    });
}

TEST_F(MkSpiders, ASpiderHitInMidAirStopsThereDropsOnAndHalfWayDownFightsAtOnce)
{
    RunInChild([] {
        WriteFigures();
        const std::string shooter = "SenseRange=50\nVisualRange=300\nViewAngle=6\nFallSpeed=50\nAttackRange=200\n"
                                    "TimeToRememberVisual=5\nAverageShotsPerSalvo=1\nDrawMotionPart=0.5\n"
                                    "WaitTimeBetweenShots=0.2\nChanceToMoveAfterSalvo=0\nWaitTimeAfterSalvo=0.5\n";
        objectstest::WriteText("Settings/spider3.ini", "[Normal]\n" + shooter);
        objectstest::WriteText("Settings/spider2.ini", "[Normal]\nSenseRange=50\nVisualRange=60\nFallSpeed=50\n");
        WalkerLevel level(std::string(c_WayPoints) + Walker("red", 1, 3, "W1") + Walker("yellow", 1, 2, "E1"), {});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        auto* red = level.Find<CMkShootSpider>("red");
        auto* yellow = level.Find<CMkTouchSpider>("yellow");
        ASSERT_NE(red, nullptr);
        ASSERT_NE(yellow, nullptr);
        level.Step(5);
        const Vec3d at = red->GetPosition();
        level.m_Hero->SetPosition({at.x, level.m_Hero->GetPosition().y, at.z});
        ASSERT_TRUE(level.StepUntil([&] { return AttackPhase(*red) == ShootAttack::PHASE_DROPPING; }, 60));
        level.Step(20);
        // A hit stops the drop where it is.
        red->GetMainState().EnterHit();
        const float air = red->GetPosition().y;
        level.Step(10);
        EXPECT_TRUE(red->GetMainState().IsHit());
        EXPECT_EQ(red->GetPosition().y, air);
        // Still nearer the ceiling: the next attack drops on from there.
        ASSERT_TRUE(level.StepUntil([&] { return AttackPhase(*red) >= 0; }, 200));
        EXPECT_EQ(AttackPhase(*red), ShootAttack::PHASE_DROPPING);
        level.Step(2);
        EXPECT_LT(red->GetPosition().y, air);
        EXPECT_GT(red->GetPosition().y, air - 2.0f);
        // Down, it shoots its enemy shots.
        ASSERT_TRUE(level.StepUntil([&] { return !Names<CMkEnemyShot>(level).empty(); }, 600));
        // Placed exactly half-way between floor and ceiling: no drop, it fights at once.
        const Vec3d there = yellow->GetPosition();
        yellow->SetPosition({there.x, 0.5f * (yellow->GetCeilingHeight() + yellow->GetFloorHeight()), there.z});
        level.m_Hero->SetPosition({there.x, level.m_Hero->GetPosition().y, there.z});
        ASSERT_TRUE(level.StepUntil([&] { return AttackPhase(*yellow) >= 0; }, 60));
        EXPECT_EQ(AttackPhase(*yellow), TouchAttack::PHASE_FIGHTING);
    });
}

TEST_F(MkSpiders, TheSkeletonRisesBeforeItFightsThrowsWholeSalvosStepsBackAndReelsWhenHit)
{
    RunInChild([] {
        WriteFigures();
        objectstest::WriteText("Settings/Skeleton.ini",
                               "[Normal]\nSenseRange=250\nVisualRange=300\nViewAngle=6.2\nAttackRange=300\n"
                               "MinPlayerDistance=100\nWalkMotionFactor=2\nAverageShotsPerSalvo=3\n"
                               "BulletDeviation=0\nDrawMotionPart=0.5\nWaitTimeBetweenShots=0.2\n"
                               "WaitTimeAfterSalvo=0.5\nTimeToRememberVisual=2\nSpeed=60\n");
        WalkerLevel level(std::string(c_WayPoints) + Walker("bones", 6, 0, "E0"), {});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        auto* bones = level.Find<CMkSkeleton>("bones");
        ASSERT_NE(bones, nullptr);
        level.m_Start.Look(512.0f, 60.0f, 250.0f, 0.0f);
        ASSERT_TRUE(level.StepUntil([&] { return bones->HasMainState() && bones->GetMainState().IsStarted(); }, 40));
        level.Step(2);
        ASSERT_TRUE(bones->GetMainState().IsDefault());
        const Vec3d rest = bones->GetPosition();
        // The hero 200 away: it rises ("start" forwards) before the first bone.
        level.m_Hero->SetPosition({rest.x + 60.0f, level.m_Hero->GetPosition().y, rest.z + 190.0f});
        ASSERT_TRUE(level.StepUntil([&] { return bones->GetMainState().IsAttacking(); }, 60));
        EXPECT_EQ(bones->GetActorMotion().GetMotionName(), "start");
        EXPECT_FALSE(bones->GetActorMotion().GetReverse());
        EXPECT_TRUE(AtRandomSpeed(bones->GetActorMotion())) << bones->GetActorMotion().GetTimeFactor();
        level.Step(1);
        EXPECT_EQ(AttackPhase(*bones), CMkSkeletonMotionState::PHASE_WAITING);
        ASSERT_TRUE(level.StepUntil([&] { return AttackPhase(*bones) == CMkSkeletonMotionState::PHASE_FIGHTING; }, 100));
        EXPECT_TRUE(Names<CMkWeaponBone>(level).empty());
        // A salvo is exactly its shots, one a "shoot1"; then a wait, as the
        // hero is not too close. It stands where it is all along.
        auto fight = [&]() -> CMkEnemyState* {
            CMkEnemyState* wrapper = bones->GetMainState().FindSubState();
            return wrapper != nullptr ? wrapper->FindSubState() : nullptr;
        };
        ASSERT_NE(fight(), nullptr);
        level.Step(1);
        auto* salvo = dynamic_cast<CMkSkeletonShootState*>(fight()->FindSubState());
        ASSERT_NE(salvo, nullptr);
        EXPECT_EQ(bones->GetActorMotion().GetMotionName(), "shoot1");
        EXPECT_TRUE(AtRandomSpeed(bones->GetActorMotion())) << bones->GetActorMotion().GetTimeFactor();
        const int shots = salvo->GetShots();
        std::set<std::string> thrown;
        ASSERT_TRUE(level.StepUntil(
            [&] {
                for (const std::string& name : Names<CMkWeaponBone>(level))
                    thrown.insert(name);
                return fight()->GetSubStateId() != CMkSkeletonAttackState::PHASE_SALVO;
            },
            400));
        EXPECT_EQ(static_cast<int>(thrown.size()), shots);
        EXPECT_EQ(fight()->GetSubStateId(), CMkSkeletonAttackState::PHASE_WAIT);
        EXPECT_NEAR(bones->GetPosition().x, rest.x, 0.01f);
        // Touching the hero does not halt it.
        bones->GetActor().OnCollide(level.m_Hero);
        EXPECT_FALSE(bones->IsBumped());
        // The hero 60 away: after the next part ends, one step back with
        // "walkbw" at the walk factor (2, not 4).
        level.m_Hero->SetPosition({rest.x + 60.0f, level.m_Hero->GetPosition().y, rest.z});
        ASSERT_TRUE(level.StepUntil(
            [&] { return fight()->GetSubStateId() == CMkSkeletonAttackState::PHASE_STEP_BACK; }, 400));
        level.Step(1);
        EXPECT_EQ(bones->GetActorMotion().GetMotionName(), "walkbw");
        EXPECT_FLOAT_EQ(bones->GetActorMotion().GetTimeFactor(), 2.0f);
        // Each step lasts one "walkbw"; with the hero kept close it steps
        // again (a finished step is not kept), away from the hero.
        CMkEnemyState* step = fight()->FindSubState();
        ASSERT_TRUE(level.StepUntil([&] { return fight()->FindSubState() != step; }, 100));
        level.m_Hero->SetPosition({bones->GetPosition().x + 60.0f, level.m_Hero->GetPosition().y, bones->GetPosition().z});
        const Vec3d before = bones->GetPosition();
        level.Step(20);
        EXPECT_GT(std::hypot(bones->GetPosition().x - level.m_Hero->GetPosition().x,
                             bones->GetPosition().z - level.m_Hero->GetPosition().z),
                  std::hypot(before.x - level.m_Hero->GetPosition().x, before.z - level.m_Hero->GetPosition().z));
        EXPECT_TRUE(bones->GetMainState().IsAttacking());
        // A hit plays "hit" at once; afterwards it fights at once.
        bones->GetMainState().EnterHit();
        level.Step(1);
        EXPECT_EQ(bones->GetActorMotion().GetMotionName(), "hit");
        EXPECT_TRUE(AtRandomSpeed(bones->GetActorMotion())) << bones->GetActorMotion().GetTimeFactor();
        bones->GetMainState().EnterHit();
        EXPECT_TRUE(bones->GetMainState().IsHit());
        ASSERT_TRUE(level.StepUntil([&] { return bones->GetMainState().IsAttacking(); }, 200));
        level.Step(1);
        EXPECT_EQ(AttackPhase(*bones), CMkSkeletonMotionState::PHASE_FIGHTING);
        // The hero gone: it rests again.
        level.m_Hero->SetPosition({64.0f, level.m_Hero->GetPosition().y, 128.0f});
        ASSERT_TRUE(level.StepUntil([&] { return bones->GetMainState().IsDefault(); }, 600));
        level.Step(1);
        EXPECT_EQ(bones->GetActorMotion().GetMotionName(), "start");
        EXPECT_TRUE(bones->GetActorMotion().GetReverse());
        // A hit state begun while it rests rises first, then reels, both at
        // the random speed.
        CMkSkeletonHit hit(*bones);
        hit.OnFrameCall(20, MODULE_Clock.GetTime());
        EXPECT_EQ(hit.GetSubStateId(), CMkSkeletonHit::PHASE_RISING);
        EXPECT_EQ(bones->GetActorMotion().GetMotionName(), "start");
        EXPECT_FALSE(bones->GetActorMotion().GetReverse());
        EXPECT_TRUE(AtRandomSpeed(bones->GetActorMotion())) << bones->GetActorMotion().GetTimeFactor();
        for (int i = 0; i < 100 && hit.GetSubStateId() == CMkSkeletonHit::PHASE_RISING; ++i)
        {
            level.Step(1);
            hit.OnFrameCall(20, MODULE_Clock.GetTime());
        }
        EXPECT_EQ(hit.GetSubStateId(), CMkSkeletonHit::PHASE_HIT);
        EXPECT_EQ(bones->GetActorMotion().GetMotionName(), "hit");
        EXPECT_TRUE(AtRandomSpeed(bones->GetActorMotion())) << bones->GetActorMotion().GetTimeFactor();
    });
}
