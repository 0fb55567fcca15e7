// The waking statues in a generated level with the hero: stone takes no
// damage and wakes when shot, the knight wakes with its start motion and
// swings, hurting the hero at most once a swing, and turns back to stone
// when it has lost the hero; the gargoyle's shots fly with the blast.
#include "EnemyTestSupport.h"

#include "MkBlastEffect.h"
#include "MkGargoyle.h"
#include "MkKnight.h"
#include "MkKnightState.h"

#include "NaloGeometry.h"
#include "NaloIniFileSystem.h"

#include "KovoActorParticle.h"
#include "KovoActorSettings.h"
#include "KovoClock.h"

#include "ActorWriter/EnemyActors.h"
#include "Actor/Actor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enemytest;

namespace
{
// Adds nothing to effectstest::CChildTest and only gives these tests their suite name. Each test
// does all of its work inside the lambda it passes to RunInChild.
class MkStatue : public effectstest::CChildTest
{
};

// The point the tests take as the hero's place, and enemies are placed from it. For example,
// {c_Hero.x + 40, 0, c_Hero.z} is (104, 0, 128), 40 along +x, and {c_Hero.x - 30, 30, c_Hero.z} is
// (34, 30, 128), on the far side of the hero.
constexpr Vec3d c_Hero = {64.0f, 0.0f, 128.0f};

// Writes three files for one kind: the built actor definition, the actor ini that names it, and
// the settings ini. The ini file system instance is deleted only after all three are written, and
// the figure test later repeats the same order for its own files.
void WriteStatue(const char* a_Kind, const char* a_Bone, std::initializer_list<const char*> a_Motions,
                 const std::string& a_Normal)
{
    ActorWriter::EnemyActorSpec spec;
    spec.Colour[0] = 150;
    spec.Colour[1] = 150;
    spec.Colour[2] = 160;
    // The weapon reaches 45 along the enemy's facing (the figure's +z).
    spec.Bones.push_back({a_Bone, 0.5f, 0.0f, -45.0f});
    // Every name in a_Motions becomes a motion with the same parameters. The caller's list decides
    // which motions exist, for example the "start" and "shoot1" that the knight test looks for by
    // name.
    for (const char* name : a_Motions)
        spec.Motions.push_back({name, 0.5f, "", 0.4f});
    // The kind doubles as the file stem, so "knight" gives Actors/knight.act, Actors/knight.ini
    // and Settings/knight.ini.
    const std::string kind = a_Kind;
    ActorWriter::BuildEnemyActor(spec).WriteToPath("Actors/" + kind + ".act");
    // The actor ini names the .act by its bare file name. The particle test overwrites this ini
    // afterwards to add a particle type.
    objectstest::WriteText("Actors/" + kind + ".ini",
                           "[Actor]\nActorDefName=" + kind + ".act\nActorInitialRotationX=0\n");
    // a_Normal is appended straight after "[Normal]\n" with nothing between. It must therefore be
    // newline-terminated key=value lines, as c_Settings is.
    objectstest::WriteText("Settings/" + kind + ".ini", "[Normal]\n" + a_Normal);
    CNaloIniFileSystem::DeleteInstance();
}

// The {} zero-initialises the record, so every field not set here stays zero. The box test sets
// Scale itself and the figure test overrides StartHour.
StandingEnemyEntity Record(int a_Type, const Vec3d& a_Origin, const char* a_Name)
{
    StandingEnemyEntity record{};
    record.Origin = a_Origin;
    record.NaloName = a_Name;
    record.GroupName = "";
    // Facing away from the hero: only a shot can wake it.
    record.StartHour = 3.0f;
    record.Enabled = 1;
    record.Type = a_Type;
    return record;
}

// Sight reaches 10 units; the hero stands 40 away, within the attack range.
const char* const c_Settings = "Health=4\nAttackRange=60\nSenseRange=10\nVisualRange=60\nViewAngle=0.1\n"
                               "TimeToRememberVisual=1\nRotationPerSec=20\nDamage=7\nDrawMotionPart=0.5\n"
                               "AverageShotsPerSalvo=1\nWaitTimeAfterSalvo=0.2\nBulletDeviation=0\n";

// The same with sight reaching the hero.
std::string Seeing(std::string a_Settings)
{
    // 13 is the length of "SenseRange=10", so exactly that key is replaced, with a text of the
    // same length. The input must contain that text: if find returns npos, std::string::replace
    // throws std::out_of_range.
    a_Settings.replace(a_Settings.find("SenseRange=10"), 13, "SenseRange=60");
    return a_Settings;
}
} // namespace

TEST_F(MkStatue, AKnightShotWhileStoneWakesSwingsAndHurtsAtMostOnceASwing)
{
    RunInChild([] {
        EnemyLevel level;
        // Nothing else in the test is meaningful unless the level started and has a hero, so these
        // are hard assertions.
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WriteStatue("knight", "BONE01", {"start", "idle", "hit", "shoot1"}, c_Settings);
        // The knight stands 40 from the hero. With c_Settings' SenseRange=10 it cannot sense him,
        // and the record's start hour turns it away.
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_KNIGHT, {c_Hero.x + 40.0f, 0.0f, c_Hero.z}, "k");
        // dynamic_cast yields null if the factory built anything other than a CMkKnight for
        // TYPE_KNIGHT, so the assertion after it also checks the type mapping.
        auto* knight = dynamic_cast<CMkKnight*>(CMkStandingEnemy::CreateFromEntity(&record));
        ASSERT_NE(knight, nullptr);
        level.m_Start.m_SubLevel->AddGameObject(knight);
        // 30 steps let the new knight settle into its default, still-stone state before the
        // checks.
        level.Step(30);
        ASSERT_TRUE(knight->HasMainState());
        EXPECT_TRUE(knight->GetMainState().IsDefault());
        EXPECT_FALSE(knight->IsAwake());
        // However strong the shot, stone loses nothing; it wakes.
        knight->GetActor().OnDamage(100.0f, &level.HeroActor(), nullptr);
        // Still 4, the Health from c_Settings, after a 100-point hit.
        EXPECT_EQ(knight->GetHealth(), 4);
        EXPECT_FALSE(knight->IsDead());
        bool woke = false;
        bool swung = false;
        // The hero's health is sampled once per step, so hurts counts the steps on which it fell,
        // not the points lost.
        float health = level.Properties().GetHealth();
        int hurts = 0;
        int swings = 0;
        std::string last;
        // 100 single steps is the window in which the knight must wake, swing and hurt.
        for (int i = 0; i < 100; ++i)
        {
            level.Step(1);
            auto* alert = dynamic_cast<CMkStonedAlert*>(knight->GetMainState().FindSubState());
            // woke is reassigned on every step spent in the WAKING sub-state. It therefore ends
            // true only if the motion was "start" on the last such step.
            if (alert != nullptr && alert->GetSubStateId() == CMkStonedAlert::WAKING)
                woke = knight->GetActorMotion().GetMotionName() == "start";
            const std::string& name = knight->GetActorMotion().GetMotionName();
            // A swing is counted when "shoot1" follows another motion, or when it is replayed and
            // its part is back under 0.1. Counting on the generous side makes hurts <= swings a
            // check that no swing hurt twice.
            if (name == "shoot1" && (last != "shoot1" || knight->GetActorMotion().GetPart() < 0.1f))
                ++swings;
            swung = swung || name == "shoot1";
            last = name;
            if (level.Properties().GetHealth() < health)
                ++hurts;
            health = level.Properties().GetHealth();
        }
        EXPECT_TRUE(knight->IsAwake());
        EXPECT_TRUE(woke);
        EXPECT_TRUE(swung);
        EXPECT_GE(hurts, 1);
        // At most one hurt per swing. Together with the line before, there is at least one hurt.
        EXPECT_LE(hurts, swings);
        // Moved out of reach and out of sight, it loses the hero: stone again.
        knight->SetPosition({600.0f, 0.0f, 240.0f});
        // 150 steps give the knight time to forget the hero after the move and return to stone.
        level.Step(150);
        EXPECT_TRUE(knight->GetMainState().IsDefault());
        EXPECT_FALSE(knight->IsAwake());
    });
}

TEST_F(MkStatue, WakingAndSwingingAreNoSightingSoAStatueWokenFromBeyondItsSightSleepsAgain)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        // Facing away from the hero 40 away and never turning, neither kind
        // can see him: only the shot the test stands in for makes it notice,
        // for TimeToRememberVisual (1 s).
        std::string blind = c_Settings;
        // 17 is the length of "RotationPerSec=20". With rotation 0, the statue keeps the facing
        // away from the hero that Record gives it.
        blind.replace(blind.find("RotationPerSec=20"), 17, "RotationPerSec=0");
        WriteStatue("knight", "BONE01", {"start", "idle", "hit", "shoot1"}, blind);
        WriteStatue("gargoyle", "BIP01 HEAD", {"idle0", "idle1", "static", "hit", "shoot1"}, blind);
        // Both kinds run one after the other in the same level and at the same spot. Each is
        // removed at the end of its pass so the next one starts alone.
        const struct
        {
            int Type;
            const char* Name;
        } kinds[] = {{CMkStandingEnemy::TYPE_KNIGHT, "knight"}, {CMkStandingEnemy::TYPE_GARGOYLE, "gargoyle"}};
        for (const auto& kind : kinds)
        {
            SCOPED_TRACE(kind.Name);
            StandingEnemyEntity record = Record(kind.Type, {c_Hero.x + 40.0f, 0.0f, c_Hero.z}, kind.Name);
            auto* statue = dynamic_cast<CMkStandingEnemy*>(CMkStandingEnemy::CreateFromEntity(&record));
            ASSERT_NE(statue, nullptr);
            level.m_Start.m_SubLevel->AddGameObject(statue);
            level.Step(30);
            ASSERT_TRUE(statue->GetMainState().IsDefault());
            const int32_t shot = MODULE_Clock.GetTime();
            // The last-seen time is set to the current clock time. The checks after waking and
            // after the first swing compare against this same value to show that neither moved it.
            statue->SetLastSeenTime(shot);
            // The sub-state is cast only while attacking, and otherwise null. Every condition
            // built on alert() checks for null before using it.
            auto alert = [&] {
                return statue->GetMainState().IsAttacking()
                           ? dynamic_cast<CMkStonedAlert*>(statue->GetMainState().FindSubState())
                           : nullptr;
            };
            // The alert must start within 5 steps. Its start must not touch the last-seen time.
            ASSERT_TRUE(level.StepUntil([&] { return alert() != nullptr && alert()->IsStarted(); }, 5));
            EXPECT_EQ(statue->GetLastSeenTime(), shot);
            // The knight wakes and swings: its first swing counts as none either.
            ASSERT_TRUE(level.StepUntil(
                [&] {
                    // The FIGHTING sub-state must itself have a started sub-state, meaning the
                    // first swing has begun, within 40 steps.
                    return alert() != nullptr && alert()->GetSubStateId() == CMkStonedAlert::FIGHTING &&
                           alert()->FindSubState()->IsStarted();
                },
                40));
            EXPECT_EQ(statue->GetLastSeenTime(), shot);
            ASSERT_TRUE(level.StepUntil([&] { return statue->GetMainState().IsDefault(); }, 100));
            // Returning to default took at least 1000 ms of clock time, the TimeToRememberVisual
            // of 1 s in the settings.
            EXPECT_GE(MODULE_Clock.GetTime() - shot, 1000);
            statue->Remove();
        }
    });
}

TEST_F(MkStatue, AGargoyleShotWhileStoneWakesAndItsShotsFlyWithTheBlast)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WriteStatue("gargoyle", "BIP01 HEAD", {"idle0", "idle1", "static", "hit", "shoot1"}, c_Settings);
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_GARGOYLE, {c_Hero.x + 40.0f, 0.0f, c_Hero.z}, "g");
        auto* gargoyle = dynamic_cast<CMkGargoyle*>(CMkStandingEnemy::CreateFromEntity(&record));
        ASSERT_NE(gargoyle, nullptr);
        level.m_Start.m_SubLevel->AddGameObject(gargoyle);
        // The blast exists as soon as the gargoyle is added to the sub-level, before any step
        // runs.
        ASSERT_NE(gargoyle->GetBlast(), nullptr);
        EXPECT_TRUE(gargoyle->GetBlast()->TestSubLevel());
        level.Step(30);
        EXPECT_FALSE(gargoyle->IsAwake());
        gargoyle->GetActor().OnDamage(100.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(gargoyle->GetHealth(), 4);
        bool blast = false;
        // The loop stops on the first step where the blast's lifetime is running, so a shot has
        // begun within at most 100 steps.
        for (int i = 0; i < 100 && !blast; ++i)
        {
            level.Step(1);
            blast = gargoyle->GetBlast()->m_LifeTime.IsRunning();
        }
        EXPECT_TRUE(gargoyle->IsAwake());
        EXPECT_TRUE(blast);
        // Awake, it takes damage as every enemy.
        gargoyle->GetActor().OnDamage(1.0f, &level.HeroActor(), nullptr);
        // 4 - 1 = 3. Once awake, a 1-point hit counts in full.
        EXPECT_EQ(gargoyle->GetHealth(), 3);
    });
}

TEST_F(MkStatue, ABlowHurtsOnlyWhenItsSegmentMeetsTheHeroNeverThroughAWall)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WriteStatue("knight", "BONE01", {"start", "idle", "hit", "shoot1"}, c_Settings);
        struct Case
        {
            const char* Name;
            StandingEnemyEntity Record;
            bool Hurts;
        };
        // "near" is at (164, 0, 128), 100 along +x from the hero in the same room. "walled" is at
        // (600, 0, 240), the spot the first test uses to put a knight out of reach.
        Case cases[] = {
            {"in the hero's room", Record(CMkStandingEnemy::TYPE_KNIGHT, {164.0f, 0.0f, 128.0f}, "near"), true},
            // Room B: the segment meets the wall between the rooms first.
            {"beyond the wall", Record(CMkStandingEnemy::TYPE_KNIGHT, {600.0f, 0.0f, 240.0f}, "walled"), false},
        };
        // Both knights are created before stepping, so the 20 steps give each of them a target
        // before any TouchTest.
        CMkKnight* knights[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            knights[i] = dynamic_cast<CMkKnight*>(CMkStandingEnemy::CreateFromEntity(&cases[i].Record));
            ASSERT_NE(knights[i], nullptr);
            level.m_Start.m_SubLevel->AddGameObject(knights[i]);
        }
        level.Step(20);
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_NE(knights[i]->GetTargetObject(), nullptr) << cases[i].Name;
            // The health is read just before each case, so a drop can only come from that knight's
            // TouchTest.
            const float health = level.Properties().GetHealth();
            const Vec3d centre = knights[i]->GetActor().GetBoundingBoxCenter();
            // From the knight to a point behind the hero.
            EXPECT_EQ(knights[i]->TouchTest(centre, {c_Hero.x - 30.0f, 30.0f, c_Hero.z}), cases[i].Hurts)
                << cases[i].Name;
            EXPECT_EQ(level.Properties().GetHealth() < health, cases[i].Hurts) << cases[i].Name;
        }
    });
}

TEST_F(MkStatue, AKnightWhoseBlowWindowIsEmptyNeverHurtsAndDiesWithoutADeathMotion)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WriteStatue("knight", "BONE01", {"start", "idle", "hit", "shoot1"},
                    Seeing(c_Settings) + "ShootMotionCollisionStart=0.6\nShootMotionCollisionEnd=0.4\n");
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_KNIGHT, {c_Hero.x + 40.0f, 0.0f, c_Hero.z}, "k");
        auto* knight = dynamic_cast<CMkKnight*>(CMkStandingEnemy::CreateFromEntity(&record));
        ASSERT_NE(knight, nullptr);
        level.m_Start.m_SubLevel->AddGameObject(knight);
        const float health = level.Properties().GetHealth();
        // 150 steps of swinging at the hero. His health must still be exactly what it was.
        level.Step(150);
        EXPECT_TRUE(knight->IsAwake());
        EXPECT_EQ(level.Properties().GetHealth(), health);
        // Awake it dies; having no death motion, it fades at once.
        knight->GetActor().OnDamage(100.0f, &level.HeroActor(), nullptr);
        ASSERT_TRUE(knight->IsDead());
        level.Step(2);
        auto* die = dynamic_cast<CMkEnemyDie*>(knight->GetMainState().FindSubState());
        ASSERT_NE(die, nullptr);
        // Phase 1 after two steps: the dying state is past its motion, which fits the knight
        // having no death motion.
        EXPECT_EQ(die->GetPhase(), 1);
    });
}

TEST_F(MkStatue, ABreakingGargoyleFiresAfterDestroyAndGoesAtOnce)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WriteStatue("gargoyle", "BIP01 HEAD", {"idle0", "idle1", "static", "hit", "shoot1"},
                    Seeing(c_Settings));
        // The chip actor differs from the default spec only in its 4 by 4 size.
        ActorWriter::EnemyActorSpec chip;
        chip.Height = 4.0f;
        chip.Width = 4.0f;
        ActorWriter::BuildEnemyActor(chip).WriteToPath("Actors/stonechip.act");
        // This overwrites the gargoyle.ini from WriteStatue to add one particle type with MinNr =
        // MaxNr = 4. Breaking must therefore add exactly 4 particles.
        objectstest::WriteText("Actors/gargoyle.ini",
                               "[Actor]\nActorDefName=gargoyle.act\nActorInitialRotationX=0\nActorNrParticleTypes=1\n"
                               "[ParticleType1]\nActorDefName=stonechip.act\nMinNr=4\nMaxNr=4\n");
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_GARGOYLE, {c_Hero.x + 40.0f, 0.0f, c_Hero.z}, "g");
        auto* gargoyle = dynamic_cast<CMkGargoyle*>(CMkStandingEnemy::CreateFromEntity(&record));
        ASSERT_NE(gargoyle, nullptr);
        level.m_Start.m_SubLevel->AddGameObject(gargoyle);
        // With Seeing's SenseRange=60, 40 steps are enough for the gargoyle to wake by sight.
        level.Step(40);
        ASSERT_TRUE(gargoyle->IsAwake());
        ASSERT_GE(gargoyle->GetActorSettings().GetNrParticleTypes(), 1);
        // Particles already present are counted, so the final check sees only the ones the break
        // adds.
        const size_t before = objectstest::AllOf<CKovoActorParticle>(level.m_Start.m_SubLevel).size();
        gargoyle->GetActor().OnDamage(100.0f, &level.HeroActor(), nullptr);
        ASSERT_TRUE(gargoyle->IsDead());
        level.Step(1);
        EXPECT_TRUE(gargoyle->IsDestroyed());
        // One step after death, the gargoyle is destroyed, the destroy event has fired once, and
        // the 4 chips exist.
        EXPECT_EQ(objectstest::Events()[objectstest::c_Destroyed], 1);
        EXPECT_EQ(objectstest::AllOf<CKovoActorParticle>(level.m_Start.m_SubLevel).size(), before + 4);
    });
}

namespace
{
struct KindBoxRow
{
    int Type;
    const char* Kind;
    const char* Bone;
    // Copied into record.Scale. The expected box scales with it, as the knight rows show: 10 at
    // scale 1 becomes 20 at scale 2.
    float Scale;
    Vec3d Min;
    Vec3d Max;
    bool MeasuredHeight; // y from the figure, x and z the kind's
};
} // namespace

TEST_F(MkStatue, EachKindKeepsItsCollisionBoxAtItsScaleWhenTheBodyMeasuresItselfAgain)
{
    const KindBoxRow rows[] = {
        {CMkStandingEnemy::TYPE_KNIGHT, "knight", "BONE01", 1.0f, {-10, 0, -10}, {10, 50, 10}, false},
        {CMkStandingEnemy::TYPE_KNIGHT, "knight", "BONE01", 2.0f, {-20, 0, -20}, {20, 100, 20}, false},
        {CMkStandingEnemy::TYPE_GARGOYLE, "gargoyle", "BIP01 HEAD", 1.0f, {-3, 5, -3}, {3, 10, 3}, false},
        {CMkStandingEnemy::TYPE_PLANT, "plant", "FEP BIP01 PONYTAIL22", 2.0f, {-50, 0, -50}, {50, 0, 50}, true},
    };
    RunInChild([&rows] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        // Each enemy starts 60 further along +x than the last, from 264. This keeps them apart in
        // the same level.
        float x = c_Hero.x + 200.0f;
        for (const KindBoxRow& row : rows)
        {
            SCOPED_TRACE(std::string(row.Kind) + " at scale " + std::to_string(row.Scale));
            WriteStatue(row.Kind, row.Bone, {"start", "idle", "idle0", "hit", "shoot1"}, c_Settings);
            StandingEnemyEntity record = Record(row.Type, {x, 0.0f, c_Hero.z}, row.Kind);
            x += 60.0f;
            record.Scale = row.Scale;
            auto* enemy = dynamic_cast<CMkEnemy*>(CMkStandingEnemy::CreateFromEntity(&record));
            ASSERT_NE(enemy, nullptr);
            level.m_Start.m_SubLevel->AddGameObject(enemy);
            level.Step(5);
            CKovoActor& actor = enemy->GetActor();
            // The figure is 48 high: its own box would be far from the kind's.
            ASSERT_GT(actor.ComputeLocalBoundingBox().Max.y, 20.0f * row.Scale);
            const auto expectKindsBox = [&](const char* a_When) {
                SCOPED_TRACE(a_When);
                // The nodding motions move the measured top a little.
                const ExtentBox measured = actor.ComputeLocalBoundingBox();
                // For the plant, which measures its own height, the tolerance is 10% of the
                // measured top. Every other comparison allows 0.001.
                const float tolerance = row.MeasuredHeight ? 0.1f * measured.Max.y : 1e-3f;
                // The engine's is placed in the world.
                ExtentBox engine{};
                // The engine's box is in world coordinates. Subtracting the actor's position makes
                // it local, so it can be compared with GetExtBox.
                geActor_GetExtBox(actor.GetEngineActor(), &engine);
                const Vec3d at = actor.GetPosition();
                Vec3d_Subtract(&engine.Min, &at, &engine.Min);
                Vec3d_Subtract(&engine.Max, &at, &engine.Max);
                for (const ExtentBox& box : {actor.GetExtBox(), engine})
                {
                    EXPECT_NEAR(box.Min.x, row.Min.x, 1e-3f);
                    EXPECT_NEAR(box.Min.z, row.Min.z, 1e-3f);
                    EXPECT_NEAR(box.Max.x, row.Max.x, 1e-3f);
                    EXPECT_NEAR(box.Max.z, row.Max.z, 1e-3f);
                    // For rows with MeasuredHeight, y comes from the box just measured, and the
                    // row's own y values are ignored.
                    EXPECT_NEAR(box.Min.y, row.MeasuredHeight ? measured.Min.y : row.Min.y, tolerance);
                    EXPECT_NEAR(box.Max.y, row.MeasuredHeight ? measured.Max.y : row.Max.y, tolerance);
                }
            };
            // The box must hold at three moments: just after entering, after UpdateBoxes measures
            // again, and after the script turns the actor by 90. Turning leaves x and z unchanged.
            expectKindsBox("entered");
            actor.UpdateBoxes();
            expectKindsBox("measured again");
            actor.OnCommand("RotateY", nullptr, CNSArgList(CNSVnt(90.0)));
            expectKindsBox("turned by the script");
        }
    });
}

namespace
{
// A standing figure made in its own axes, turned upright facing +z by its
// actor settings' initial rotation.
struct FigureRow
{
    int Type;
    const char* Kind;
    const char* Bone;
    const char* Axes;     // "y", "hero" (-z up, +y ahead) or "z" (z up, -y ahead)
    const char* Rotation; // the actor settings' initial rotation
    // Becomes record.StartHour. The expected facing is ClockHourToAngle of this hour.
    float Hour;
};
} // namespace

TEST_F(MkStatue, TheStartHourTurnsAFigureAfterItsInitialRotationItsWeaponAheadAndAboveItsFeet)
{
    // Each row pairs one axis convention with the initial rotation that makes that figure upright
    // and facing +z.
    const FigureRow rows[] = {
        {CMkStandingEnemy::TYPE_KNIGHT, "knight", "BONE01", "y", "ActorInitialRotationX=0\nActorInitialRotationY=180", 12.0f},
        {CMkStandingEnemy::TYPE_GARGOYLE, "gargoyle", "BIP01 HEAD", "hero", "ActorInitialRotationX=90", 3.0f},
        {CMkStandingEnemy::TYPE_PLANT, "plant", "FEP BIP01 PONYTAIL22", "z", "ActorInitialRotationX=-90", 7.0f},
    };
    RunInChild([&rows] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        float x = c_Hero.x + 300.0f;
        for (const FigureRow& row : rows)
        {
            SCOPED_TRACE(row.Kind);
            ActorWriter::EnemyActorSpec spec;
            // "y" sets neither flag, so only "hero" and "z" change how the figure is built.
            spec.ZUp = std::string(row.Axes) == "hero";
            spec.ZUpFacingMinusY = std::string(row.Axes) == "z";
            // The weapon 30 ahead of the figure, halfway up.
            spec.Bones.push_back({row.Bone, 0.5f, 0.0f, 30.0f});
            for (const char* name : {"start", "idle", "idle0", "hit", "shoot1"})
                spec.Motions.push_back({name, 0.5f, "", 0.0f});
            const std::string kind = row.Kind;
            ActorWriter::BuildEnemyActor(spec).WriteToPath("Actors/" + kind + ".act");
            objectstest::WriteText("Actors/" + kind + ".ini",
                                   "[Actor]\nActorDefName=" + kind + ".act\n" + row.Rotation + "\n");
            objectstest::WriteText("Settings/" + kind + ".ini", std::string("[Normal]\n") + c_Settings);
            CNaloIniFileSystem::DeleteInstance();
            StandingEnemyEntity record = Record(row.Type, {x, 0.0f, c_Hero.z + 200.0f}, row.Kind);
            x += 80.0f;
            record.StartHour = row.Hour;
            auto* enemy = dynamic_cast<CMkEnemy*>(CMkStandingEnemy::CreateFromEntity(&record));
            ASSERT_NE(enemy, nullptr);
            level.m_Start.m_SubLevel->AddGameObject(enemy);
            level.Step(1);
            const float heading = ClockHourToAngle(row.Hour);
            // NormalizeAngle folds the difference back into one turn, so headings on either side
            // of the plus and minus pi seam still compare as equal.
            EXPECT_NEAR(NormalizeAngle(enemy->GetFacing() - heading), 0.0f, 1e-3f);
            Xform bone;
            ASSERT_TRUE(geActor_GetBoneTransform(enemy->GetActor().GetEngineActor(), row.Bone, &bone));
            const Vec3d feet = enemy->GetActor().GetPosition();
            // The heading from the feet to the weapon bone matches the facing within 0.02, so the
            // weapon is ahead of the figure after both rotations.
            EXPECT_NEAR(NormalizeAngle(HeadingFromTo(feet, bone.Translation) - heading), 0.0f, 0.02f);
            // The weapon bone is more than 15 above the feet, so the figure stands upright rather
            // than lying down.
            EXPECT_GT(bone.Translation.y - feet.y, 15.0f);
        }
    });
}
