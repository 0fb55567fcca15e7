// The standing enemies in a generated level with the hero: the factory's
// answer by type and bad numbers, placement from the record, and the
// plant seeing the hero, firing its salvos, watching beyond its attack
// range, taking no damage while frozen and dying.
#include "EnemyTestSupport.h"

#include "MkPlant.h"
#include "MkPlantState.h"
#include "MkStandingEnemy.h"

#include "KovoClock.h"
#include "KovoGOFactoryTemplate.h"
#include "KovoScriptNatives.h"

#include "NaloGeometry.h"
#include "NaloIniFileSystem.h"

#include "ActorWriter/EnemyActors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <memory>

using namespace enemytest;

namespace
{
class MkStanding : public effectstest::CChildTest
{
};

// The point the tests treat as the hero's place. Plants go 100 or 150 along x from it, so with
// AttackRange 150 an offset of 100 is inside attack range, and with AttackRange 50 an offset of
// 150 is outside it.
constexpr Vec3d c_Hero = {64.0f, 0.0f, 128.0f};

// The plant's figure with its idle motions and gun bone, and its settings.
void WritePlant(const std::string& a_Normal)
{
    // The figure spec is filled field by field and then written out as the plant's actor file.
    ActorWriter::EnemyActorSpec spec;
    spec.Colour[0] = 60;
    spec.Colour[1] = 160;
    spec.Colour[2] = 40;
    spec.Bones.push_back({"FEP BIP01 PONYTAIL22", 0.8f, 0.0f, 6.0f});
    // All seven motions get the same numbers. The tests rely on the "idle" prefix of the first
    // four names and on "shoot1" being the salvo's motion.
    for (const char* name : {"idle0", "idle1", "idle2", "idle3", "hit", "death", "shoot1"})
        spec.Motions.push_back({name, 0.5f, "", 0.4f});
    ActorWriter::BuildEnemyActor(spec).WriteToPath("Actors/plant.act");
    // The actor ini names plant.act as its figure. The settings file wraps the caller's text in a
    // [Normal] section, so each test picks its own numbers.
    objectstest::WriteText("Actors/plant.ini", "[Actor]\nActorDefName=plant.act\nActorInitialRotationX=0\n");
    objectstest::WriteText("Settings/plant.ini", "[Normal]\n" + a_Normal);
    // Dropping the ini file system's instance after writing means the next use starts from a new
    // instance, which meets the files just written.
    CNaloIniFileSystem::DeleteInstance();
}

// Health 3 lets one hit of 5 kill. ViewAngle 6.2, against 0.1 in the blind test, keeps the hero in
// view. WaitTimeAfterSalvo 1 and TimeToRememberVisual 2 are the 1 s wait and the 2000 ms memory
// that later checks count on.
const char* const c_PlantSettings = "Health=3\nAttackRange=150\nSenseRange=400\nVisualRange=400\nViewAngle=6.2\n"
                                    "AverageShotsPerSalvo=1\nWaitTimeAfterSalvo=1\nDrawMotionPart=0.5\n"
                                    "BulletDeviation=0\nTimeToRememberVisual=2\n";

// Builds a record with defaults that tests override per field. Scale 0 here ends as an actor scale
// of 1, as the placement test checks.
StandingEnemyEntity Record(int a_Type, const Vec3d& a_Origin, const char* a_Name = "plant1")
{
    // Value-initialising zeroes every field the lines below leave unset.
    StandingEnemyEntity record{};
    record.Origin = a_Origin;
    record.NaloName = a_Name;
    record.GroupName = "standing";
    record.StartHour = 3.0f;
    record.Enabled = 1;
    record.Scale = 0.0f;
    record.Type = a_Type;
    return record;
}

// The plant recording its sound events.
class CTestPlant : public CMkPlant
{
public:
    // Takes the record by pointer, so the record has to stay alive while the plant is used.
    explicit CTestPlant(StandingEnemyEntity* a_Entity) : CMkPlant(MakeUniqueName("TestPlant"), a_Entity) {}
    // Logs the event and then forwards it, so the base class still plays the sound.
    void PlaySound(int a_Event) override
    {
        m_Sounds.push_back(a_Event);
        CMkPlant::PlaySound(a_Event);
    }
    // Counts how many times one event id was logged, for example one SE_DEATH after the kill.
    int Count(int a_Event) const { return static_cast<int>(std::count(m_Sounds.begin(), m_Sounds.end(), a_Event)); }
    std::vector<int> m_Sounds;
};
} // namespace

TEST_F(MkStanding, TheRecordIsLaidOutByItsClassLayout)
{
    // The layout must have seven fields and match the struct's size, with Type seventh at the
    // struct's offset. The level-loading tests at the end depend on this order.
    const CEntityLayout& layout = CMkStandingEnemy::GetLayout();
    EXPECT_EQ(CMkStandingEnemy::GetEntityName().GetName(), "StandingEnemy");
    ASSERT_EQ(layout.FieldCount, 7);
    EXPECT_EQ(layout.RecordSize, sizeof(StandingEnemyEntity));
    EXPECT_STREQ(layout.Fields[6].Name, "Type");
    EXPECT_EQ(layout.Fields[6].Offset, offsetof(StandingEnemyEntity, Type));
}

TEST_F(MkStanding, TheFactoryMakesThePlantAndRefusesOtherTypesAndBadNumbers)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        WritePlant(c_PlantSettings);
        // Unknown kinds make nothing.
        for (int type : {0, 6, -1})
        {
            StandingEnemyEntity record = Record(type, c_Hero);
            EXPECT_EQ(CMkStandingEnemy::CreateFromEntity(&record), nullptr) << type;
        }
        EXPECT_EQ(CMkStandingEnemy::CreateFromEntity(nullptr), nullptr);
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_PLANT, c_Hero);
        // The factory's result is not added to any level, so the unique_ptr is its only owner
        // here.
        std::unique_ptr<CKovoGO> plant(CMkStandingEnemy::CreateFromEntity(&record));
        // The dynamic_cast checks the concrete class, not only that something was made.
        ASSERT_NE(dynamic_cast<CMkPlant*>(plant.get()), nullptr);
        EXPECT_EQ(plant->GetNaloName(), "plant1");
        EXPECT_EQ(plant->GetGroupName(), "standing");
        // Numbers that are none are reported and replaced.
        record.StartHour = std::nanf("");
        record.Scale = INFINITY;
        EXPECT_EQ(CMkStandingEnemy::SafeStartHour(record), 0.0f);
        EXPECT_EQ(CMkStandingEnemy::SafeScale(record), 0.0f);
        record.Scale = -2.0f;
        EXPECT_EQ(CMkStandingEnemy::SafeScale(record), 0.0f);
        record.Scale = 2.0f;
        EXPECT_EQ(CMkStandingEnemy::SafeScale(record), 2.0f);
    });
}

TEST_F(MkStanding, PlacementTakesOriginHourScaleAndEnabledFromTheRecord)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        WritePlant(c_PlantSettings);
        // "three" is scaled 2 and disabled. "six" keeps scale 0, which shows as 1, and starts at
        // hour 6 against the default 3.
        StandingEnemyEntity three = Record(1, {200.0f, 0.0f, 128.0f}, "three");
        three.Scale = 2.0f;
        three.Enabled = 0;
        StandingEnemyEntity six = Record(1, {200.0f, 0.0f, 160.0f}, "six");
        six.StartHour = 6.0f;
        auto* a = new CTestPlant(&three);
        auto* b = new CTestPlant(&six);
        level.m_Start.m_SubLevel->AddGameObject(a);
        level.m_Start.m_SubLevel->AddGameObject(b);
        EXPECT_NEAR(a->GetPosition().x, 200.0f, 0.01f);
        EXPECT_NEAR(a->GetPosition().z, 128.0f, 0.01f);
        EXPECT_EQ(a->GetActor().GetScale().x, 2.0f);
        EXPECT_EQ(a->GetActor().GetScale().y, 2.0f);
        EXPECT_EQ(b->GetActor().GetScale().y, 1.0f);
        // Three hours apart on the clock is a quarter turn.
        const float turn = std::fabs(NormalizeAngle(a->GetFacing() - b->GetFacing()));
        EXPECT_NEAR(turn, 3.1415927f / 2.0f, 0.01f);
        // Disabled waits for "enable".
        EXPECT_FALSE(a->IsActive());
        EXPECT_FALSE(a->GetActor().IsActive());
        EXPECT_TRUE(b->IsActive());
        a->OnCommand("enable", nullptr, CNSArgList());
        EXPECT_TRUE(a->IsActive());
        EXPECT_TRUE(a->GetActor().IsActive());
    });
}

TEST_F(MkStanding, APlantInRangeFiresSalvosOfItsShotsAndWaitsBetween)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WritePlant(c_PlantSettings);
        StandingEnemyEntity record = Record(1, {c_Hero.x + 100.0f, 0.0f, c_Hero.z});
        auto* plant = new CTestPlant(&record);
        level.m_Start.m_SubLevel->AddGameObject(plant);
        // Twenty steps are enough for the plant to notice the hero once and to have chosen an idle
        // motion (index ≥ 0).
        level.Step(20);
        ASSERT_TRUE(plant->HasMainState());
        EXPECT_TRUE(plant->GetMainState().IsAttacking());
        EXPECT_EQ(plant->Count(CMkEnemy::SE_NOTICED), 1);
        EXPECT_GE(plant->GetLastIdle(), 0);
        // Watching plays sound 2 once on entering the salvo cycle, then once a shot.
        level.Step(150);
        const int shots = plant->Count(CMkEnemy::SE_SHOT);
        EXPECT_GE(shots, 3);
        // Every salvo is one shoot motion of 0.5 s (at 0.8..1.2 speed) and a wait of 1 s.
        EXPECT_LE(shots, 1 + 150 * 20 / 1400 + 2);
    });
}

TEST_F(MkStanding, APlantBeyondItsAttackRangeOnlyWatches)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        // SenseRange 400 still lets it notice the hero at 150, but AttackRange 50 keeps it from
        // shooting. So it attacks by watching only, with zero shots.
        WritePlant("Health=3\nAttackRange=50\nSenseRange=400\nVisualRange=400\nViewAngle=6.2\nTimeToRememberVisual=2\n");
        StandingEnemyEntity record = Record(1, {c_Hero.x + 150.0f, 0.0f, c_Hero.z});
        auto* plant = new CTestPlant(&record);
        level.m_Start.m_SubLevel->AddGameObject(plant);
        level.Step(120);
        EXPECT_TRUE(plant->GetMainState().IsAttacking());
        EXPECT_EQ(plant->Count(CMkEnemy::SE_SHOT), 0);
    });
}

TEST_F(MkStanding, APlantWatchingFromBeyondItsSightIsNoSightingAndItKeepsMovingBetweenMotions)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        // Facing away from the hero 100 away and never turning, it neither
        // senses nor sees him: only the shot the test stands in for makes it
        // notice.
        WritePlant("Health=3\nAttackRange=150\nSenseRange=10\nVisualRange=400\nViewAngle=0.1\nRotationPerSec=0\n"
                   "AverageShotsPerSalvo=1\nWaitTimeAfterSalvo=1\nDrawMotionPart=0.5\nBulletDeviation=0\n"
                   "TimeToRememberVisual=2\n");
        StandingEnemyEntity record = Record(1, {c_Hero.x + 100.0f, 0.0f, c_Hero.z});
        auto* plant = new CTestPlant(&record);
        level.m_Start.m_SubLevel->AddGameObject(plant);
        level.Step(20);
        // With SenseRange 10, ViewAngle 0.1 and no turning, twenty steps leave it in the default
        // state.
        ASSERT_TRUE(plant->GetMainState().IsDefault());
        const int32_t shot = MODULE_Clock.GetTime();
        // Setting the last-seen time to now plays the part of a shot reaching the plant.
        plant->SetLastSeenTime(shot);
        // Returns the attack's sub-state, or null while the plant is not attacking.
        auto watch = [&] { return plant->GetMainState().IsAttacking() ? plant->GetMainState().FindSubState() : nullptr; };
        ASSERT_TRUE(level.StepUntil([&] { return watch() != nullptr && watch()->IsStarted(); }, 5));
        // The time is unchanged, so the plant did not actually see the hero while watching.
        EXPECT_EQ(plant->GetLastSeenTime(), shot);
        // The frame a salvo ends its pause is made but not begun: an idle
        // motion plays meanwhile, not the ended "shoot1".
        auto cycle = [&] { return watch() != nullptr ? watch()->FindSubState() : nullptr; };
        // Waits up to 100 steps for the PAUSE stage whose next stage exists but has not started.
        ASSERT_TRUE(level.StepUntil(
            [&] {
                return cycle() != nullptr && cycle()->GetSubStateId() == CMkPlantShootAttack::PAUSE &&
                       !cycle()->FindSubState()->IsStarted();
            },
            100));
        // rfind at position 0 returning 0 means the motion name begins with "idle".
        EXPECT_EQ(plant->GetActorMotion().GetMotionName().rfind("idle", 0), 0u)
            << plant->GetActorMotion().GetMotionName();
        EXPECT_FALSE(plant->GetActorMotion().IsFinished());
        EXPECT_EQ(plant->GetLastSeenTime(), shot);
        // Its memory of the shot gone, it rests again.
        ASSERT_TRUE(level.StepUntil([&] { return plant->GetMainState().IsDefault(); }, 150));
        EXPECT_GE(MODULE_Clock.GetTime() - shot, 2000);
    });
}

TEST_F(MkStanding, AFrozenPlantTakesNoDamageAndAShotPlantDies)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WritePlant(c_PlantSettings);
        StandingEnemyEntity record = Record(1, {c_Hero.x + 100.0f, 0.0f, c_Hero.z});
        auto* plant = new CTestPlant(&record);
        level.m_Start.m_SubLevel->AddGameObject(plant);
        level.Step(20);
        // After twenty steps the plant's actor is among the level's targets. Death removes it from
        // them below.
        EXPECT_TRUE(level.m_Targets.ContainsActor(&plant->GetActor()));
        // The kill count is read first, so the check below counts only this plant.
        const int kills = level.Properties().GetKills();
        // While enemies are frozen, a hit of 5 leaves health at 3.
        NSFreezeEnemies(CNSArgList());
        plant->GetActor().OnDamage(5.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(plant->GetHealth(), 3);
        NSUnFreezeEnemies(CNSArgList());
        // Once unfrozen, the same hit of 5 against health 3 kills. That gives one death sound, the
        // dying state, and removal from targets.
        plant->GetActor().OnDamage(5.0f, &level.HeroActor(), nullptr);
        EXPECT_TRUE(plant->IsDead());
        EXPECT_EQ(plant->Count(CMkEnemy::SE_DEATH), 1);
        EXPECT_TRUE(plant->GetMainState().IsDying());
        EXPECT_FALSE(level.m_Targets.ContainsActor(&plant->GetActor()));
        // The kill is checked only after twenty more steps, not right after the hit.
        level.Step(20);
        EXPECT_EQ(level.Properties().GetKills(), kills + 1);
    });
}

// The level's "StandingEnemy" class is checked against the record's
// layout: a level whose class spells the fields as the record has them
// makes the plant; one whose Type is text makes nothing.
void LoadWithTypeField(const char* a_TypeField, bool a_Made)
{
    // The kinds read their settings by the game's difficulty while the level loads.
    CDifficultyGame game;
    // The difficulty is set before the level is built, because the kinds read their settings by it
    // while loading.
    game.SetDifficultyLevel(1);
    // The class line lists the fields in the record's order, with the last field's type given by
    // the caller.
    const std::string rooms = Rooms() +
                              "class StandingEnemy Origin:point NaloName:string GroupName:string "
                              "StartHour:float Enabled:int Scale:float " +
                              a_TypeField + "\n";
    // One entity, p1, has Type=1, which the factory turns into a plant when the class matches.
    effectstest::Start start("entity StandingEnemy NaloName=p1 Origin=\"160 0 128\" StartHour=3 Enabled=1 "
                             "Scale=1 Type=1\n",
                             rooms, [](gametest::CRecordingGame& a_Game) {
                                 std::filesystem::create_directories("Actors");
                                 std::filesystem::create_directories("Settings");
                                 WritePlant(c_PlantSettings);
                                 a_Game.m_Factories.emplace_back(
                                     new CKovoGOFactoryTemplate<CMkStandingEnemy, StandingEnemyEntity>(
                                         CMkStandingEnemy::GetEntityName()));
                             });
    // When no plant is expected, a level that never becomes ready also counts as making nothing.
    if (!a_Made && !start.m_Ready)
        return;
    ASSERT_TRUE(start.m_Ready);
    // p1 must be a plant exactly when one is expected.
    EXPECT_EQ(dynamic_cast<CMkPlant*>(start.m_SubLevel->FindGameObjectByNaloName("p1")) != nullptr, a_Made);
}

TEST_F(MkStanding, ALevelRecordAsLaidOutMakesThePlant)
{
    RunInChild([] { LoadWithTypeField("Type:int", true); });
}

TEST_F(MkStanding, ALevelRecordOfAnotherLayoutMakesNothing)
{
    RunInChild([] { LoadWithTypeField("Type:string", false); });
}
