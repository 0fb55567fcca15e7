// The dungeon boss with its machine and the jester in a generated level
// with the hero: the machine's build and scale, the boss's heights, its
// fight cycle (the machine's double shots, rise, look, descent), its view
// from the machine's top and its choking death; the jester's teleport
// points, its moves and salvos, the hits it ignores while away and the
// special music of both.
#include "EnemyTestSupport.h"

#include "MkDungeonMax.h"
#include "MkDungeonMaxState.h"
#include "MkJesterMax.h"
#include "MkJesterMaxState.h"
#include "MkMachine.h"
#include "MkStandingEnemy.h"
#include "MkVanishEffect.h"
#include "MkWeaponProjectile.h"

#include "KovoActor.h"
#include "KovoActorMotion.h"
#include "KovoClock.h"
#include "KovoScriptNatives.h"

#include "NaloGeometry.h"
#include "NaloIniFileSystem.h"

#include "Actor/Actor.h"
#include "ActorWriter/EnemyActors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace enemytest;

namespace
{
class MkBosses : public effectstest::CChildTest
{
};

// A table case each, in a child of its own.
class MkBossCase : public effectstest::CChildTest, public ::testing::WithParamInterface<int>
{
};
class MkMachineCase : public MkBossCase
{
};
class MkBossVisionCase : public MkBossCase
{
};
class MkJesterPointsCase : public MkBossCase
{
};

// 136 east of the hero's start in the generated rooms (64 0 128).
constexpr Vec3d c_BossPlace = {200.0f, 0.0f, 128.0f};

void WriteFigure(const std::string& a_Name, uint8_t a_Red, std::initializer_list<const char*> a_Bones,
                 std::initializer_list<const char*> a_Motions, float a_Length = 0.4f)
{
    ActorWriter::EnemyActorSpec spec;
    spec.Colour[0] = a_Red;
    spec.Colour[1] = 80;
    spec.Colour[2] = 80;
    for (const char* bone : a_Bones)
        spec.Bones.push_back({bone, 0.8f, 10.0f, -8.0f});
    for (const char* motion : a_Motions)
        spec.Motions.push_back({motion, a_Length, "", 0.4f});
    ActorWriter::BuildEnemyActor(spec).WriteToPath("Actors/" + a_Name + ".act");
    objectstest::WriteText("Actors/" + a_Name + ".ini",
                           "[Actor]\nActorDefName=" + a_Name + ".act\nActorInitialRotationX=0\n");
}

// The two bosses' figures, the machine's parts and the settings.
void WriteBosses(const std::string& a_Dungeon, const std::string& a_Jester = std::string())
{
    WriteFigure("maxd", 200, {}, {"idle", "hit", "death", "teleport"});
    WriteFigure("Turtop", 120, {"BONE07", "BONE13"}, {"shoot1", "litopen", "litclose"});
    WriteFigure("Turbot", 100, {}, {});
    WriteFigure("Brcrate", 90, {}, {});
    WriteFigure("maxj", 220, {"MAX BIP01 R FINGER01"}, {"idle", "hit", "death", "shoot1", "teleport"}, 0.2f);
    objectstest::WriteText("Settings/DungeonMax.ini", "[Normal]\n" + a_Dungeon);
    objectstest::WriteText("Settings/JesterMax.ini", "[Normal]\n" + a_Jester);
    CNaloIniFileSystem::DeleteInstance();
}

// Sees the hero everywhere in the rooms; one shot a salvo.
const char* const c_Dungeon = "Health=3\nAttackRange=400\nSenseRange=400\nVisualRange=400\nViewAngle=6.3\n"
                              "TimeToRememberVisual=5\nRotationPerSec=3\nDrawMotionPart=0.5\n"
                              "AverageShotsPerSalvo=2\nBulletDeviation=0\nMinHeight=2\nMaxHeight=10\n"
                              "RiseTime=0.2\nLookTime=0.1\n";

StandingEnemyEntity Record(int a_Type, const Vec3d& a_Origin, const char* a_Name)
{
    StandingEnemyEntity record{};
    record.Origin = a_Origin;
    record.NaloName = a_Name;
    record.GroupName = "";
    record.StartHour = 9.0f;
    record.Enabled = 1;
    record.Scale = 1.0f;
    record.Type = a_Type;
    return record;
}

// The boss recording its sound events and its shots.
class CTestDungeon : public CMkDungeonMax
{
public:
    explicit CTestDungeon(StandingEnemyEntity* a_Entity) : CMkDungeonMax(MakeUniqueName("TestMax"), a_Entity) {}
    void PlaySound(int a_Event) override
    {
        m_Sounds.push_back(a_Event);
        CMkDungeonMax::PlaySound(a_Event);
    }
    int Count(int a_Event) const { return static_cast<int>(std::count(m_Sounds.begin(), m_Sounds.end(), a_Event)); }
    std::vector<int> m_Sounds;
};

class CTestJester : public CMkJesterMax
{
public:
    explicit CTestJester(StandingEnemyEntity* a_Entity) : CMkJesterMax(MakeUniqueName("TestJester"), a_Entity) {}
    void PlaySound(int a_Event) override
    {
        m_Sounds.push_back(a_Event);
        CMkJesterMax::PlaySound(a_Event);
    }
    int Count(int a_Event) const { return static_cast<int>(std::count(m_Sounds.begin(), m_Sounds.end(), a_Event)); }
    std::vector<int> m_Sounds;
};

template <class T>
std::set<std::string> Names(CKovoSubLevel& a_SubLevel)
{
    std::set<std::string> names;
    for (CKovoGOListIterator it = a_SubLevel.GetGameObjectList(); it.IsValid(); it.Next())
        if (dynamic_cast<T*>(it.Get()) != nullptr)
            names.insert(it.Get()->GetName());
    return names;
}

int AttackId(CMkEnemy& a_Enemy)
{
    if (!a_Enemy.HasMainState() || !a_Enemy.GetMainState().IsAttacking())
        return -1;
    CMkEnemyState* attack = a_Enemy.GetMainState().FindSubState();
    return attack != nullptr ? attack->GetSubStateId() : -1;
}

CMkEnemyState* MoveState(CMkEnemy& a_Enemy)
{
    if (AttackId(a_Enemy) != CMkJmVisualState::MOVE)
        return nullptr;
    return a_Enemy.GetMainState().FindSubState()->FindSubState();
}
} // namespace

// ----- The dungeon boss

struct MachineCase
{
    float MachineScale;
    float EntityScale;
    float Expected;
};
// A record scale that is none or not above 0 counts as 1.
const MachineCase c_MachineCases[] = {{2.0f, 1.5f, 3.0f}, {1.0f, 0.0f, 1.0f}, {2.0f, -1.0f, 2.0f}};

TEST_P(MkMachineCase, StandsAtTheRecordScaledAndOutOfTheHerosAim)
{
    RunInChild([c = c_MachineCases[GetParam()]] {
        {
            EnemyLevel level;
            ASSERT_TRUE(level.m_Start.m_Ready);
            WriteBosses(std::string(c_Dungeon) + "MachineScale=" + std::to_string(c.MachineScale) + "\n");
            StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_DUNGEON_BOSS, c_BossPlace, "max");
            record.Scale = c.EntityScale;
            std::unique_ptr<CKovoGO> made(CMkStandingEnemy::CreateFromEntity(&record));
            auto* boss = dynamic_cast<CMkDungeonMax*>(made.get());
            ASSERT_NE(boss, nullptr);
            level.m_Start.m_SubLevel->AddGameObject(made.release());
            CMkMachine* machine = boss->GetMachine();
            ASSERT_NE(machine, nullptr);
            ASSERT_TRUE(machine->TestSubLevel());
            const float s = c.Expected;
            EXPECT_FLOAT_EQ(machine->GetTop()->GetScale().y, s);
            EXPECT_FLOAT_EQ(machine->GetBottom()->GetScale().x, s);
            EXPECT_FLOAT_EQ(machine->GetPipe()->GetScale().x, 0.6f * s);
            EXPECT_FLOAT_EQ(machine->GetPipe()->GetScale().z, 1.7f * s);
            // Heights 2 and 10, times the same scale.
            EXPECT_FLOAT_EQ(boss->GetFootHeight(), 2.0f * s);
            EXPECT_FLOAT_EQ(boss->GetRiseRange(), 8.0f * s);
            for (CKovoActor* part : {machine->GetTop(), machine->GetBottom(), machine->GetPipe()})
            {
                EXPECT_TRUE(part->TestSubLevel());
                EXPECT_NEAR(part->GetPosition().x, c_BossPlace.x, 0.01f);
                EXPECT_NEAR(part->GetPosition().z, c_BossPlace.z, 0.01f);
            }
            EXPECT_TRUE(level.m_Targets.ContainsActor(&boss->GetActor()));
            EXPECT_FALSE(level.m_Targets.ContainsActor(machine->GetTop()));
            // The engine's collision box is the boss's own, scaled one as
            // soon as it stands in the sub-level.
            ExtentBox engine = {};
            ASSERT_TRUE(geActor_GetExtBox(boss->GetActor().GetActor(), &engine));
            const ExtentBox& own = boss->GetActor().GetExtBox();
            EXPECT_NEAR(engine.Max.x - engine.Min.x, own.Max.x - own.Min.x, 0.01f);
            EXPECT_NEAR(engine.Max.y - engine.Min.y, own.Max.y - own.Min.y, 0.01f);
            // The boss's box: only its top three tenths, above the machine,
            // also when the boxes are measured again.
            boss->GetActor().UpdateBoxes();
            const ExtentBox& box = boss->GetActor().GetExtBox();
            const ExtentBox whole = boss->GetActor().ComputeLocalBoundingBox();
            EXPECT_NEAR(box.Min.y, 0.3f * whole.Min.y + 0.7f * whole.Max.y, 0.01f);
            EXPECT_FLOAT_EQ(box.Max.y, whole.Max.y);
        }
    });
}

TEST_F(MkBosses, SetPhaseRiseAndCommandsPlaceAndSwitchTheBossAndAReversedRangeKeepsItDown)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        WriteBosses(c_Dungeon);
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_DUNGEON_BOSS, {200.0f, 4.0f, 128.0f}, "max");
        auto* boss = new CTestDungeon(&record);
        level.m_Start.m_SubLevel->AddGameObject(boss);
        struct Case
        {
            float Phase;
            int Direction;
            float Y;
        };
        // Origin 4, foot 2 above it, range 8.
        for (const Case& c : {Case{0.0f, CMkDungeonMax::RISING, 6.0f}, Case{0.5f, CMkDungeonMax::RISING, 10.0f},
                              Case{1.0f, CMkDungeonMax::RISING, 14.0f}, Case{0.25f, CMkDungeonMax::DESCENDING, 12.0f},
                              Case{1.0f, CMkDungeonMax::DESCENDING, 6.0f}, Case{0.5f, 7, 6.0f}})
        {
            boss->SetPhase(c.Phase, c.Direction);
            EXPECT_NEAR(boss->GetPosition().y, c.Y, 0.01f) << c.Phase << " " << c.Direction;
            EXPECT_NEAR(boss->GetPosition().x, 200.0f, 0.01f);
            EXPECT_NEAR(boss->GetMachine()->GetPosition().y, 4.0f, 0.01f);
        }
        // A rise of no time: its start and first frame leave the boss at its
        // foot, the next frame puts it at the top and ends the rise.
        CMkDmRise rise(*boss, 0);
        const int32_t now = MODULE_Clock.GetTime();
        for (int frame = 0; frame < 3; ++frame)
        {
            rise.OnFrameCall(20, now + 20 * frame);
            EXPECT_NEAR(boss->GetPosition().y, frame < 2 ? 6.0f : 14.0f, 0.01f) << frame;
            EXPECT_EQ(rise.IsFinished(), frame == 2);
        }
        // "disable" switches the boss, its body and its machine off, and the special music.
        boss->OnCommand("DISABLE", nullptr, CNSArgList());
        EXPECT_FALSE(boss->IsActive());
        EXPECT_FALSE(boss->GetActor().IsActive());
        EXPECT_FALSE(boss->GetMachine()->IsActive());
        EXPECT_FALSE(CMkEnemy::GetSpecialMusic());
        boss->OnCommand("enable", nullptr, CNSArgList());
        EXPECT_TRUE(boss->GetMachine()->IsActive());
        EXPECT_TRUE(CMkEnemy::GetSpecialMusic());
        // A settings file whose top lies below its foot is reported; the boss does not rise.
        CReports reports;
        WriteBosses("MinHeight=10\nMaxHeight=5\n");
        StandingEnemyEntity low = Record(CMkStandingEnemy::TYPE_DUNGEON_BOSS, c_BossPlace, "low");
        CTestDungeon reversed(&low);
        EXPECT_EQ(reversed.GetRiseRange(), 0.0f);
        EXPECT_TRUE(reports.Has("MaxHeight"));
    });
}

TEST_F(MkBosses, TheBossCyclesSalvoRiseLookDescentWithTheMachinesDoubleShots)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WriteBosses(c_Dungeon);
        CRecordingMusic* music = level.AddMusic();
        ASSERT_NE(music, nullptr);
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_DUNGEON_BOSS, c_BossPlace, "max");
        auto* boss = new CTestDungeon(&record);
        level.m_Start.m_SubLevel->AddGameObject(boss);
        EXPECT_TRUE(CMkEnemy::GetSpecialMusic());
        CKovoActorMotion& top = boss->GetMachine()->GetTop()->GetMotionPlayer();
        std::vector<int> ids;
        std::vector<std::string> topMotions;
        std::set<std::string> magma;
        int shotsBefore = 0;
        float highest = -1.0f;
        float lowest = 1000.0f;
        for (int frame = 0; frame < 200; ++frame)
        {
            level.Step(1);
            const int id = AttackId(*boss);
            if (id >= 0 && (ids.empty() || ids.back() != id))
                ids.push_back(id);
            if (topMotions.empty() || topMotions.back() != top.GetMotionName())
                topMotions.push_back(top.GetMotionName());
            for (const std::string& name : Names<CMkWeaponProjectile>(*level.m_Start.m_SubLevel))
                magma.insert(name);
            if (ids.size() > 2)
            {
                highest = std::max(highest, boss->GetPosition().y);
                lowest = std::min(lowest, boss->GetPosition().y);
            }
            if (ids.size() == 5)
            {
                shotsBefore = boss->Count(CMkEnemy::SE_SHOT);
                break;
            }
        }
        ASSERT_GE(ids.size(), 5u);
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5), (std::vector<int>{0, 1, 2, 3, 0}));
        // Shots in the first salvo, each two magma balls and one sound.
        EXPECT_GE(shotsBefore, 1);
        EXPECT_EQ(static_cast<int>(magma.size()), 2 * boss->Count(CMkEnemy::SE_SHOT));
        // The top played the shots and the lid.
        for (const char* motion : {"shoot1", "litopen", "litclose"})
            EXPECT_NE(std::find(topMotions.begin(), topMotions.end(), motion), topMotions.end()) << motion;
        // From its foot (2 above the origin) to the top of its range (10).
        EXPECT_NEAR(highest, 10.0f, 0.01f);
        EXPECT_NEAR(lowest, 2.0f, 0.01f);
        EXPECT_EQ(MusicCommands().front(), "PlaySpecial");
    });
}

struct VisionCase
{
    const char* Ranges;
    bool Toward;
    bool Visible;
};
// The hero stands 136 from the boss: within the sense range the view angle
// does not count, beyond it the cone and the visual range do.
const VisionCase c_VisionCases[] = {{"SenseRange=200\nVisualRange=400\nViewAngle=0.1\n", false, true},
                                    {"SenseRange=50\nVisualRange=400\nViewAngle=0.5\n", true, true},
                                    {"SenseRange=50\nVisualRange=400\nViewAngle=0.5\n", false, false},
                                    {"SenseRange=50\nVisualRange=100\nViewAngle=6.3\n", true, false}};

TEST_P(MkBossVisionCase, TheBossSeesFromTheMachineTopWithinItsSenseRangeOrItsViewCone)
{
    RunInChild([c = c_VisionCases[GetParam()]] {
        {
            EnemyLevel level;
            ASSERT_TRUE(level.m_Start.m_Ready);
            ASSERT_NE(level.m_Hero, nullptr);
            WriteBosses(std::string("Health=3\nAttackRange=50\nTimeToRememberVisual=1\nRotationPerSec=0.001\n") +
                        c.Ranges);
            StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_DUNGEON_BOSS, c_BossPlace, "max");
            auto* boss = new CTestDungeon(&record);
            level.m_Start.m_SubLevel->AddGameObject(boss);
            level.Step(15);
            const float toward = HeadingFromTo(boss->GetMachine()->GetPosition(), level.HeroActor().GetPosition());
            boss->GetActor().RotateY(toward - boss->GetFacing() + (c.Toward ? 0.0f : 3.14159f));
            boss->CanSeeTarget(100000);
            EXPECT_EQ(boss->IsTargetVisible(), c.Visible) << c.Ranges << c.Toward;
            EXPECT_NEAR(boss->GetTargetHeading(), toward, 0.001f);
            // The top and the pipe follow the boss's heading in the next frame; the bottom does not.
            level.Step(1);
            EXPECT_NEAR(boss->GetMachine()->GetTopAngle(), boss->GetActor().GetAngles().y, 0.0001f);
            EXPECT_NEAR(boss->GetMachine()->GetPipe()->GetAngles().y,
                        boss->GetActor().GetAngles().y - ClockHourToAngle(9.0f), 0.0001f);
            EXPECT_EQ(boss->GetMachine()->GetBottom()->GetAngles().y, 0.0f);
        }
    });
}

TEST_F(MkBosses, TheDyingBossChokesFadesAndGoesWhileItsMachineStays)
{
    RunInChild([] {
        EnemyLevel level;
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WriteBosses(c_Dungeon);
        level.AddMusic();
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_DUNGEON_BOSS, c_BossPlace, "max");
        auto* boss = new CTestDungeon(&record);
        level.m_Start.m_SubLevel->AddGameObject(boss);
        level.Step(15);
        const int kills = level.Properties().GetKills();
        const float start = boss->GetPosition().y;
        boss->GetActor().OnDamage(10.0f, &level.HeroActor(), nullptr);
        EXPECT_TRUE(boss->IsDead());
        EXPECT_EQ(boss->Count(CMkEnemy::SE_DEATH), 1);
        EXPECT_FALSE(CMkEnemy::GetSpecialMusic());
        EXPECT_EQ(MusicCommands().back(), "PlayAmbient");
        float lifted = 0.0f;
        CMkMachine* machine = boss->GetMachine();
        const std::string name = boss->GetName();
        int frames = 0;
        while (objectstest::Events()[objectstest::c_Destroyed] == 0 && frames < 100)
        {
            level.Step(1);
            lifted = std::max(lifted, boss->GetPosition().y - start);
            ++frames;
        }
        EXPECT_EQ(objectstest::Events()[objectstest::c_Destroyed], 1);
        EXPECT_GT(lifted, 6.0f);
        EXPECT_LE(lifted, CMkDmChoke::LIFT + 0.01f);
        EXPECT_EQ(level.Properties().GetKills(), kills + 1);
        // The fade of 5 s, then the boss is gone and its machine stays.
        level.Step(260);
        EXPECT_EQ(level.m_Start.m_SubLevel->FindGameObjectByName(name), nullptr);
        EXPECT_NE(level.m_Start.Find<CMkMachine>(), nullptr);
        EXPECT_EQ(level.m_Start.Find<CMkMachine>(), machine);
    });
}

// ----- The jester

namespace
{
const char* const c_Jester = "Health=5\nAttackRange=400\nSenseRange=400\nVisualRange=400\nViewAngle=6.3\n"
                             "TimeToRememberVisual=5\nRotationPerSec=3\nDrawMotionPart=0.5\n"
                             "AverageShotsPerSalvo=2\nBulletDeviation=0\nMinPlayerDistance=100\n"
                             "InvisibleTime=0.5\n";

// Three teleport points: one next to the hero, two far from him.
const char* const c_Points = "class JesterMaxPoint Origin:point\n"
                             "entity JesterMaxPoint Origin=\"90 0 128\"\n"
                             "entity JesterMaxPoint Origin=\"500 0 60\"\n"
                             "entity JesterMaxPoint Origin=\"560 0 200\"\n";
} // namespace

TEST_F(MkBosses, TheJesterCollectsItsPointsAndNeverTeleportsNextToTheHero)
{
    RunInChild([] {
        EnemyLevel level(c_Points);
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        WriteBosses(c_Dungeon, c_Jester);
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_JESTER_BOSS, c_BossPlace, "jester");
        std::unique_ptr<CKovoGO> made(CMkStandingEnemy::CreateFromEntity(&record));
        auto* jester = dynamic_cast<CMkJesterMax*>(made.get());
        ASSERT_NE(jester, nullptr);
        level.m_Start.m_SubLevel->AddGameObject(made.release());
        level.Step(15);
        ASSERT_EQ(jester->GetPoints().size(), 4u);
        EXPECT_EQ(jester->GetCurrentPoint(), 3);
        EXPECT_NEAR(jester->GetPoints()[1].x, 500.0f, 0.01f);
        std::set<int> visited;
        for (int i = 0; i < 200; ++i)
        {
            jester->Teleport();
            const Vec3d at = jester->GetPosition();
            const Vec3d& point = jester->GetPoints()[static_cast<size_t>(jester->GetCurrentPoint())];
            EXPECT_NEAR(at.x, point.x, 0.01f);
            EXPECT_NEAR(at.z, point.z, 0.01f);
            visited.insert(jester->GetCurrentPoint());
        }
        // The point 26 from the hero is never taken; the others all are.
        EXPECT_EQ(visited, (std::set<int>{1, 2, 3}));
    });
}

// No points at all, and points whose class has no origin (reported, left out).
const char* const c_NoPoints[] = {"", "class JesterMaxPoint Name:string\nentity JesterMaxPoint Name=a\n"};

TEST_P(MkJesterPointsCase, WithoutUsablePointsTheJesterStaysAtItsOwnAfterEveryMove)
{
    RunInChild([entities = c_NoPoints[GetParam()]] {
        {
            EnemyLevel level(entities);
            ASSERT_TRUE(level.m_Start.m_Ready);
            CReports reports;
            WriteBosses(c_Dungeon, c_Jester);
            StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_JESTER_BOSS, c_BossPlace, "jester");
            auto* jester = new CTestJester(&record);
            level.m_Start.m_SubLevel->AddGameObject(jester);
            EXPECT_EQ(jester->GetPoints().size(), 1u);
            EXPECT_EQ(reports.Has("1 JesterMaxPoint records have no usable origin"), std::string(entities) != "");
            bool sank = false;
            for (int frame = 0; frame < 300; ++frame)
            {
                level.Step(1);
                sank = sank || jester->GetPosition().y < -10.0f;
                if (AttackId(*jester) == CMkJmVisualState::SALVO)
                    break;
            }
            EXPECT_TRUE(sank);
            EXPECT_EQ(AttackId(*jester), CMkJmVisualState::SALVO);
            // Back up at its own point, not under the floor.
            EXPECT_NEAR(jester->GetPosition().y, c_BossPlace.y, 0.01f);
            EXPECT_NEAR(jester->GetPosition().x, c_BossPlace.x, 0.01f);
        }
    });
}

TEST_F(MkBosses, TheJesterAttacksAtOnceMovesAwayForItsInvisibleTimeAndShootsAtFullHealth)
{
    RunInChild([] {
        EnemyLevel level(c_Points);
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        // It cannot see the hero: it attacks all the same.
        std::string blind = c_Jester;
        blind.replace(blind.find("SenseRange=400\nVisualRange=400"), 31, "SenseRange=1\nVisualRange=1");
        WriteBosses(c_Dungeon, blind);
        level.AddMusic();
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_JESTER_BOSS, c_BossPlace, "jester");
        auto* jester = new CTestJester(&record);
        level.m_Start.m_SubLevel->AddGameObject(jester);
        EXPECT_TRUE(CMkEnemy::GetSpecialMusic());
        level.Step(17);
        EXPECT_EQ(AttackId(*jester), CMkJmVisualState::MOVE);
        EXPECT_TRUE(jester->GetEffect().IsActive());
        EXPECT_FALSE(jester->GetEffect().IsRising());
        // Away: from the sinking until the teleport at least the invisible time (500 ms).
        int sunk = -1;
        int teleported = -1;
        std::vector<int> ids;
        for (int frame = 0; frame < 400; ++frame)
        {
            level.Step(1);
            CMkEnemyState* move = MoveState(*jester);
            const int moveId = move != nullptr ? move->GetSubStateId() : -1;
            if (moveId == CMkJmMoveState::AWAY && sunk < 0)
                sunk = frame;
            if (moveId == CMkJmMoveState::REAPPEARING && teleported < 0)
            {
                teleported = frame;
                EXPECT_NE(jester->GetCurrentPoint(), 3);
                EXPECT_TRUE(jester->GetEffect().IsRising());
            }
            const int id = AttackId(*jester);
            if (id >= 0 && (ids.empty() || ids.back() != id))
                ids.push_back(id);
            if (ids.size() >= 4 && teleported >= 0)
                break;
        }
        ASSERT_GE(sunk, 0);
        ASSERT_GE(teleported, 0);
        EXPECT_GE((teleported - sunk) * 20, 500);
        // At full health every move is followed by a salvo, and every salvo by a move.
        ASSERT_GE(ids.size(), 4u);
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(ids[i], i % 2 == 0 ? CMkJmVisualState::MOVE : CMkJmVisualState::SALVO) << i;
        EXPECT_GE(jester->Count(CMkEnemy::SE_SHOT), 1);
        EXPECT_EQ(jester->Count(CMkEnemy::SE_CALM) + jester->Count(CMkEnemy::SE_NOTICED), 0);
    });
}

TEST_F(MkBosses, TheJesterIgnoresHitsWhileAwayAfterASalvoAndWhileFrozen)
{
    RunInChild([] {
        EnemyLevel level(c_Points);
        ASSERT_TRUE(level.m_Start.m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        // Blind, so only a hit that reaches it tells it where the hero was.
        std::string blind = c_Jester;
        blind.replace(blind.find("SenseRange=400\nVisualRange=400"), 31, "SenseRange=1\nVisualRange=1");
        WriteBosses(c_Dungeon, blind);
        level.AddMusic();
        StandingEnemyEntity record = Record(CMkStandingEnemy::TYPE_JESTER_BOSS, c_BossPlace, "jester");
        auto* jester = new CTestJester(&record);
        level.m_Start.m_SubLevel->AddGameObject(jester);
        // The first move follows no salvo: a hit (of no harm, so every move
        // is followed by a salvo) reaches it.
        level.Step(17);
        ASSERT_EQ(AttackId(*jester), CMkJmVisualState::MOVE);
        EXPECT_FALSE(jester->IsHidden());
        const int32_t before = jester->GetLastSeenTime();
        level.Step(1);
        jester->GetActor().OnDamage(0.0f, &level.HeroActor(), nullptr);
        EXPECT_NE(jester->GetLastSeenTime(), before);
        // The move after the salvo: nothing reaches it, not even its memory of the hero.
        int frames = 0;
        while (!(AttackId(*jester) == CMkJmVisualState::MOVE && jester->IsHidden()) && frames++ < 600)
            level.Step(1);
        ASSERT_TRUE(jester->IsHidden());
        EXPECT_GE(jester->Count(CMkEnemy::SE_SHOT), 1);
        const int32_t seen = jester->GetLastSeenTime();
        level.Step(1);
        jester->GetActor().OnDamage(2.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(jester->GetHealth(), 5);
        EXPECT_EQ(jester->GetLastSeenTime(), seen);
        // Frozen, it takes nothing either.
        jester->SetHidden(false);
        NSFreezeEnemies(CNSArgList());
        jester->GetActor().OnDamage(2.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(jester->GetHealth(), 5);
        NSUnFreezeEnemies(CNSArgList());
        jester->GetActor().OnDamage(2.0f, &level.HeroActor(), nullptr);
        EXPECT_EQ(jester->GetHealth(), 3);
        jester->GetActor().OnDamage(9.0f, &level.HeroActor(), nullptr);
        EXPECT_TRUE(jester->IsDead());
        EXPECT_EQ(jester->Count(CMkEnemy::SE_DEATH), 1);
        EXPECT_FALSE(CMkEnemy::GetSpecialMusic());
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, MkMachineCase, ::testing::Range(0, static_cast<int>(std::size(c_MachineCases))));
INSTANTIATE_TEST_SUITE_P(Cases, MkBossVisionCase, ::testing::Range(0, static_cast<int>(std::size(c_VisionCases))));
INSTANTIATE_TEST_SUITE_P(Cases, MkJesterPointsCase, ::testing::Range(0, static_cast<int>(std::size(c_NoPoints))));
