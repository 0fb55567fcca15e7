// The walking bosses made by the game's factory in a generated level with
// the hero: the bone brute (one hit in three, bones and skulls by turns,
// the special music), the mushroom brute (mushrooms only) and the witch
// (the health floor, her end, her magic balls).
#include "WalkerTestSupport.h"

#include "MkBoneBrutusState.h"
#include "MkMushroomMainState.h"
#include "MkWitchMain.h"

#include "MkWeaponBone.h"
#include "MkWeaponMagicBall.h"
#include "MkWeaponMushroom.h"
#include "MkWeaponProjectile.h"
#include "MkWeaponSkull.h"

#include "KovoClock.h"

#include "NSVnt.h"
#include "Runtime/PlatformRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace walkertest;

namespace
{
class MkBrutes : public effectstest::CChildTest
{
};

// A boss that sees the hero from anywhere in the west room and fires single
// shots straight at it, salvo after salvo without walking between.
const char* const c_Fighter = "SenseRange=400\nVisualRange=450\nViewAngle=6.2\nAttackRange=300\n"
                              "TimeToRememberVisual=5\nAverageShotsPerSalvo=1\nBulletDeviation=0\n"
                              "DrawMotionPart=0.5\nWaitTimeBetweenShots=0.1\nChanceToMoveAfterSalvo=0\n"
                              "WaitTimeAfterSalvo=0.2\nSpeed=100\nPlayerScore=500\n";
// One that never notices the hero.
const char* const c_Blind = "SenseRange=10\nVisualRange=20\nAttackRange=5\nSpeed=0\n";

// The kinds of the enemies' projectiles, in the order they left: "bone",
// "skull", "mushroom", "ball" or "other".
class CShotLog
{
public:
    void Update(const WalkerLevel& a_Level)
    {
        for (CMkWeaponProjectile* shot : objectstest::AllOf<CMkWeaponProjectile>(a_Level.m_Start.m_SubLevel))
        {
            if (shot->GetFiredByPlayer() || !m_Seen.insert(shot->GetName()).second)
                continue;
            if (dynamic_cast<CMkWeaponBone*>(shot) != nullptr)
                m_Kinds.push_back("bone");
            else if (dynamic_cast<CMkWeaponSkull*>(shot) != nullptr)
                m_Kinds.push_back("skull");
            else if (dynamic_cast<CMkWeaponMushroom*>(shot) != nullptr)
                m_Kinds.push_back("mushroom");
            else if (dynamic_cast<CMkWeaponMagicBall*>(shot) != nullptr)
                m_Kinds.push_back("ball");
            else
                m_Kinds.push_back("other");
        }
    }
    std::vector<std::string> m_Kinds;

private:
    std::set<std::string> m_Seen;
};

// A walker that waits for "enable".
std::string Sleeper(const std::string& a_NaloName, int a_Type, const std::string& a_StartPoint)
{
    std::string line = Walker(a_NaloName, a_Type, 0, a_StartPoint);
    line.replace(line.find("Enabled=1"), 9, "Enabled=0");
    return line;
}

bool Started(CMkEnemy* a_Enemy)
{
    return a_Enemy->HasMainState() && a_Enemy->GetMainState().IsStarted();
}
} // namespace

TEST(MkBrutesStates, TheChargePlaysFromNineTenthsToAlmostElevenTenths)
{
    const std::pair<uint32_t, float> cases[] = {{0, 0.9f}, {5000, 1.0f}, {9999, 1.09998f}, {10000, 0.9f}};
    for (const auto& [draw, speed] : cases)
        EXPECT_NEAR(CMkBoneBrutusAttackState::ChargeSpeed(draw), speed, 1e-5f) << draw;
}

TEST_F(MkBrutes, TheFactoryMakesTheThreeBossesWithTheirMotionsSoundsAndBoxes)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("bone", 8, 0, "W1", "Scale=2") +
                              Walker("mush", 7, 0, "W2") + Walker("witch", 9, 0, "E0"),
                          {{"BoneBrutus", c_Blind}, {"MushroomBrutus", c_Blind}, {"witch", c_Blind}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        auto* bone = level.Find<CMkBoneBrutus>("bone");
        auto* mush = level.Find<CMkMushroomBrutus>("mush");
        auto* witch = level.Find<CMkWitch>("witch");
        ASSERT_NE(bone, nullptr);
        ASSERT_NE(mush, nullptr);
        ASSERT_NE(witch, nullptr);
        // Both brutes are type 9; all three show score image 4 in their smoke.
        EXPECT_EQ(bone->GetEnemyType(), 9);
        EXPECT_EQ(mush->GetEnemyType(), 9);
        EXPECT_EQ(witch->GetKindNumber(), 16);
        EXPECT_EQ(CMkEnemyDie::GetScoreImage(witch->GetEnemyType()), 4);
        // Motions start, idle, walkfw, walkbw, hit, death, shoot1.
        const bool boneMotions[] = {false, true, true, false, true, true, true};
        const bool mushMotions[] = {false, true, true, true, true, true, true};
        const bool witchMotions[] = {true, true, true, false, true, true, true};
        for (int type = 0; type < CMkEnemy::NR_MOTION; ++type)
        {
            EXPECT_EQ(bone->HasMotion(type), boneMotions[type]) << type;
            EXPECT_EQ(mush->HasMotion(type), mushMotions[type]) << type;
            EXPECT_EQ(witch->HasMotion(type), witchMotions[type]) << type;
        }
        // Sounds: calm, noticed, shot, hit, death.
        const bool bruteSounds[] = {false, false, true, true, true};
        const bool witchSounds[] = {false, false, true, true, false};
        for (int event = 0; event <= CMkEnemy::SE_DEATH; ++event)
        {
            EXPECT_EQ(bone->HasSound(event), bruteSounds[event]) << event;
            EXPECT_EQ(mush->HasSound(event), bruteSounds[event]) << event;
            EXPECT_EQ(witch->HasSound(event), witchSounds[event]) << event;
        }
        EXPECT_STREQ(CMkBoneBrutus::GetExtraMotionName(CMkBoneBrutus::XM_CHARGE), "charge");
        // Broad boxes by the body's scale; the brutes keep their height, the
        // witch's goes with her y scale.
        const ExtentBox& box = bone->GetActor().GetExtBox();
        EXPECT_EQ(box.Max.x, 40.0f);
        EXPECT_EQ(box.Min.z, -40.0f);
        EXPECT_GT(box.Max.y, 40.0f);
        EXPECT_EQ(mush->GetActor().GetExtBox().Min.x, -20.0f);
        witch->GetActor().SetScale(1.0f, 2.0f, 3.0f);
        witch->SetupCollisionBox();
        const ExtentBox& witchBox = witch->GetActor().GetExtBox();
        EXPECT_EQ(witchBox.Max.x, 15.0f);
        EXPECT_EQ(witchBox.Min.z, -45.0f);
        EXPECT_EQ(witchBox.Max.y, 80.0f);
        // The brutes stand idle; the witch plays her start.
        ASSERT_TRUE(level.StepUntil([&] { return Started(bone) && Started(mush) && Started(witch); }, 40));
        level.Step(2);
        EXPECT_TRUE(bone->GetMainState().IsDefault());
        EXPECT_TRUE(mush->GetMainState().IsDefault());
        EXPECT_EQ(bone->GetActorMotion().GetMotionName(), "idle");
        EXPECT_EQ(mush->GetActorMotion().GetMotionName(), "idle");
        EXPECT_TRUE(witch->GetMainState().IsMovingToStart());
    });
}

TEST_F(MkBrutes, OneBoneBruteHitInThreeCostsHealthAndAFrozenBruteTakesNone)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("bone", 8, 0, "W2"),
                          {{"BoneBrutus", std::string(c_Blind) + "Health=300\n"}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        auto* bone = level.Find<CMkBoneBrutus>("bone");
        ASSERT_NE(bone, nullptr);
        ASSERT_TRUE(level.StepUntil([&] { return Started(bone); }, 40));
        level.Step(5);
        // Frozen: no damage and the hit is not seen.
        const int32_t seen = bone->GetLastSeenTime();
        bone->Freeze();
        level.Step(1);
        bone->OnDamage(50.0f, level.m_Hero, nullptr);
        EXPECT_EQ(bone->GetHealth(), 300);
        EXPECT_EQ(bone->GetLastSeenTime(), seen);
        bone->UnFreeze();
        // The draws the hits will make, one each (the hit reaction draws
        // only when it starts, in a later frame).
        PlatformSRand(77);
        int through = 0;
        for (int i = 0; i < 30; ++i)
            through += PlatformRand() % 3 == 0;
        ASSERT_GT(through, 3);
        ASSERT_LT(through, 20);
        PlatformSRand(77);
        for (int i = 0; i < 30; ++i)
            bone->OnDamage(2.7f, level.m_Hero, nullptr);
        EXPECT_EQ(bone->GetHealth(), 300 - 2 * through);
        EXPECT_EQ(bone->GetLastSeenTime(), MODULE_Clock.GetTime());
        EXPECT_TRUE(bone->GetMainState().IsHit());
        // A hit for less than 1 that gets through costs nothing but still hits.
        level.StepUntil([&] { return !bone->GetMainState().IsHit(); }, 200);
        // Find a seed whose first draw lets the hit through.
        uint32_t seed = 0;
        for (;; ++seed)
        {
            PlatformSRand(seed);
            if (PlatformRand() % 3 == 0)
                break;
        }
        PlatformSRand(seed);
        bone->OnDamage(0.9f, level.m_Hero, nullptr);
        EXPECT_EQ(bone->GetHealth(), 300 - 2 * through);
        EXPECT_TRUE(bone->GetMainState().IsHit());
        // Damage that is no number is refused.
        bone->OnDamage(std::nanf(""), level.m_Hero, nullptr);
        EXPECT_EQ(bone->GetHealth(), 300 - 2 * through);
        EXPECT_TRUE(level.m_Start.HasError("ignored"));
    });
}

TEST_F(MkBrutes, TheBoneBruteFiresBonesSkullsBonesAndSwitchesTheSpecialMusic)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Sleeper("bone", 8, "W1"),
                          {{"BoneBrutus", std::string(c_Fighter) + "Health=300\n"}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        level.AddMusic();
        auto* bone = level.Find<CMkBoneBrutus>("bone");
        ASSERT_NE(bone, nullptr);
        EXPECT_FALSE(CMkEnemy::GetSpecialMusic());
        // "disable" while inactive and "enable" while active leave the music.
        bone->OnCommand("Disable", nullptr, CNSArgList());
        EXPECT_TRUE(enemytest::MusicCommands().empty());
        bone->OnCommand("ENABLE", nullptr, CNSArgList());
        EXPECT_EQ(enemytest::MusicCommands(), std::vector<std::string>{"PlaySpecial"});
        bone->OnCommand("enable", nullptr, CNSArgList());
        EXPECT_EQ(enemytest::MusicCommands().size(), 1u);
        ASSERT_TRUE(level.StepUntil([&] { return Started(bone); }, 40));
        ASSERT_TRUE(level.StepUntil([&] { return bone->GetMainState().IsAttacking(); }, 200));
        // The fight leaves the battle music alone.
        EXPECT_EQ(CMkEnemy::GetAttackCounter(), 0);
        // Three finished salvos of one shot: bones, skulls, bones, each
        // followed by the charge.
        CShotLog shots;
        bool charged = false;
        ASSERT_TRUE(level.StepUntil(
            [&] {
                shots.Update(level);
                charged = charged || bone->GetActorMotion().GetMotionName() == "charge";
                return shots.m_Kinds.size() >= 3;
            },
            2000, 5));
        EXPECT_EQ(shots.m_Kinds, (std::vector<std::string>{"bone", "skull", "bone"}));
        EXPECT_TRUE(charged);
        // The third salvo's bones fly; when it ends, skulls come next.
        EXPECT_FALSE(bone->GetSkullShots());
        EXPECT_TRUE(level.StepUntil([&] { return bone->GetSkullShots(); }, 400, 5));
        EXPECT_TRUE(bone->GetMainState().IsAttacking());
        // Its death switches the special music off.
        while (!bone->IsDead())
            bone->OnDamage(100.0f, level.m_Hero, nullptr);
        EXPECT_FALSE(CMkEnemy::GetSpecialMusic());
        EXPECT_EQ(enemytest::MusicCommands().back(), "PlayAmbient");
        EXPECT_TRUE(bone->GetMainState().IsDying());
        EXPECT_EQ(level.Properties().GetKills(), 1);
    });
}

TEST_F(MkBrutes, TheMushroomBruteFiresMushroomsOnly)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("mush", 7, 0, "W1"),
                          {{"MushroomBrutus", std::string(c_Fighter) + "Health=300\n"}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        auto* mush = level.Find<CMkMushroomBrutus>("mush");
        ASSERT_NE(mush, nullptr);
        ASSERT_TRUE(level.StepUntil([&] { return Started(mush) && mush->GetMainState().IsAttacking(); }, 200));
        CShotLog shots;
        ASSERT_TRUE(level.StepUntil(
            [&] {
                shots.Update(level);
                return shots.m_Kinds.size() >= 3;
            },
            2000, 5));
        EXPECT_EQ(shots.m_Kinds, (std::vector<std::string>{"mushroom", "mushroom", "mushroom"}));
    });
}

TEST_F(MkBrutes, TheWitchFiresMagicBallsAndAHitDownToTwoEndsHerWithOneEvent)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("witch", 9, 0, "W1"),
                          {{"witch", std::string(c_Fighter) + "Health=3\n"}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        level.AddMusic();
        auto* witch = level.Find<CMkWitch>("witch");
        ASSERT_NE(witch, nullptr);
        ASSERT_EQ(witch->GetHealth(), 3);
        ASSERT_TRUE(level.StepUntil([&] { return Started(witch) && witch->GetMainState().IsAttacking(); }, 400));
        // Her balls home on the hero.
        CShotLog shots;
        ASSERT_TRUE(level.StepUntil(
            [&] {
                shots.Update(level);
                return !shots.m_Kinds.empty();
            },
            1000, 5));
        EXPECT_EQ(shots.m_Kinds.front(), "ball");
        auto balls = objectstest::AllOf<CMkWeaponMagicBall>(level.m_Start.m_SubLevel);
        ASSERT_FALSE(balls.empty());
        EXPECT_EQ(balls.front()->GetTarget()->GetObject(), &level.HeroActor());
        // A hit for 5 at health 3: she ends at 2, the script hears it once,
        // the kill is the hero's and she goes.
        witch->OnDamage(5.0f, level.m_Hero, nullptr);
        EXPECT_EQ(witch->GetHealth(), 2);
        EXPECT_TRUE(witch->GetMainState().IsDying());
        EXPECT_FALSE(level.m_Targets.ContainsActor(&witch->GetActor()));
        EXPECT_EQ(level.Properties().GetKills(), 1);
        level.Step(2);
        EXPECT_EQ(objectstest::Events()[objectstest::c_Destroyed], 1);
        EXPECT_EQ(level.Find<CMkWitch>("witch"), nullptr);
    });
}

TEST_F(MkBrutes, AWitchAtTheFloorIgnoresHitsAndABossEnteringInactiveLeavesTheMusicAlone)
{
    RunInChild([] {
        WalkerLevel level(std::string(c_WayPoints) + Walker("witch", 9, 0, "W1") +
                              Sleeper("sleeper", 9, "W2") + Sleeper("bone", 8, "W3"),
                          {{"witch", std::string(c_Blind) + "Health=2\n"}, {"BoneBrutus", c_Blind}});
        ASSERT_TRUE(level.m_Start.m_Ready);
        level.AddMusic();
        auto* witch = level.Find<CMkWitch>("witch");
        auto* sleeper = level.Find<CMkWitch>("sleeper");
        auto* bone = level.Find<CMkBoneBrutus>("bone");
        ASSERT_NE(witch, nullptr);
        ASSERT_NE(sleeper, nullptr);
        ASSERT_NE(bone, nullptr);
        ASSERT_TRUE(level.StepUntil([&] { return Started(witch); }, 40));
        for (const float amount : {0.5f, 1.0f, 5.0f, 1000.0f})
            witch->OnDamage(amount, level.m_Hero, nullptr);
        EXPECT_EQ(witch->GetHealth(), 2);
        EXPECT_FALSE(witch->GetMainState().IsDying());
        EXPECT_EQ(objectstest::Events()[objectstest::c_Destroyed], 0);
        // An active boss entering the sub-level plays the special music; an
        // inactive one leaves it playing, and so does a boss made active.
        witch->InitSettings(level.m_Start.m_SubLevel);
        ASSERT_TRUE(CMkEnemy::GetSpecialMusic());
        sleeper->InitSettings(level.m_Start.m_SubLevel);
        EXPECT_FALSE(sleeper->IsActive());
        EXPECT_TRUE(CMkEnemy::GetSpecialMusic());
        bone->OnCommand("enable", nullptr, CNSArgList());
        EXPECT_EQ(enemytest::MusicCommands(), std::vector<std::string>{"PlaySpecial"});
        // Leaving the sub-level switches it off.
        witch->LeaveSubLevel(level.m_Start.m_SubLevel);
        EXPECT_FALSE(CMkEnemy::GetSpecialMusic());
        EXPECT_EQ(enemytest::MusicCommands().back(), "PlayAmbient");
    });
}
