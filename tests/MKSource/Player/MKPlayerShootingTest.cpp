// The hero shooting in a generated room on the running engine, with the
// clock driven by the test: the shot type by skill, the launch from the
// right hand at its part of "shoot1", the super shot's charge and glow, the
// locked shot at a target with the camera and the cursor, and the body's
// blob shadow.
#include "KovoBareGame.h"
#include "CharAnimActor.h"
#include "MKGame.h"
#include "MKPlayer.h"
#include "MkDop.h"
#include "MkHUD.h"
#include "MkInput.h"
#include "MkPlayerInput.h"
#include "MkPlayerProperties.h"
#include "MkWeaponProjectile.h"

#include "IMkHudTarget.h"
#include "MkShadowEffect.h"
#include "MkTargetEffect.h"

#include "IMkTargetList.h"
#include "Kovo3DSpriteX.h"
#include "KovoActor.h"
#include "KovoBitMapResource.h"
#include "KovoClock.h"
#include "KovoGame.h"
#include "KovoGameState.h"
#include "KovoLight.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"
#include "KovoSoundFileName.h"
#include "KovoSubLevelSettings.h"

#include "HeroPlacement.h"
#include "RealEngineTestSupport.h"

#include "NaloGeometry.h"

#include "ActorWriter/DemoActors.h"
#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

using namespace gametest;
using namespace worldtest;

namespace
{
constexpr float c_Pi = 3.14159265358979f;

// The engine's sound system does not tell which files it was asked for, so
// this hero notes them.
class CListeningHero : public CMKPlayer
{
public:
    std::vector<std::string> m_Sounds;
    int Count(const std::string& a_File) const
    {
        return static_cast<int>(std::count(m_Sounds.begin(), m_Sounds.end(), a_File));
    }

protected:
    CNaloRCPointer<CKovoSound> PlaySound(const CKovoSoundFileName& a_File, bool a_Loop, float a_Volume) override
    {
        m_Sounds.emplace_back(std::filesystem::path(a_File.GetText()).filename().string());
        return CMKPlayer::PlaySound(a_File, a_Loop, a_Volume);
    }
};

// The movement keys the test holds, without key bindings or a window.
class CHeldKeys : public CMkInput
{
public:
    std::set<std::string> m_Held;

protected:
    bool IsAction(const std::string& a_Name, bool, int) override { return m_Held.count(a_Name) != 0; }
};

// In the program the framework's start-up installs the player link over the
// application's input; here there is no application, so the test holds Fire.
class CHeroGame : public CKovoPlayerGameLink
{
public:
    bool m_Fire = false;
    CKovoPlayer* CreatePlayer() override { return new CListeningHero(); }
    void RequestSubLevel(const std::string&) override {}
    void RequestRestart() override {}
    bool IsFirePressed() override { return m_Fire; }
};

// The projectiles read their settings by the game's difficulty; this game
// carries only that.
using CDifficultyGame = CKovoBareGame;

// The game's target list comes with the enemies, which are not part of the
// game yet: this one answers the target the test chooses and notes the
// questions.
class CRecordingTargets : public IMkTargetList
{
public:
    CKovoGO* m_Actor = nullptr;
    CKovoGO* m_Button = nullptr;
    int m_Calls = 0;
    CKovoGO* m_AskedBy = nullptr;
    float m_Cone = 0.0f;
    float m_Range = -1.0f;

    void FreezeEnemies() override {}
    void UnFreezeEnemies() override {}
    int FindTarget(CKovoGO& a_Actor, float, float a_ViewCone, float a_Range, CKovoGO*& a_TargetActor,
                   CKovoGO*& a_TargetButton) override
    {
        ++m_Calls;
        m_AskedBy = &a_Actor;
        m_Cone = a_ViewCone;
        m_Range = a_Range;
        a_TargetActor = m_Actor;
        a_TargetButton = m_Button;
        return m_Button != nullptr ? TARGET_BUTTON : m_Actor != nullptr ? TARGET_ACTOR : TARGET_NONE;
    }
};

// An enemy as the display sees it: it owns its body as a child.
class CEnemy : public CKovoGO, public IMkHudTarget
{
public:
    CEnemy() : CKovoGO("Enemy") {}
    int GetKindNumber() override { return 1; }
    float GetFullHealth() override { return 10.0f; }
    float GetRemainingHealth() override { return 10.0f; }
    Vec3d GetPosition() override { return Vec3d{0.0f, 0.0f, 0.0f}; }
    bool SetPosition(const Vec3d&) override { return false; }
};

const char* const c_Room = "room 0 0 0 1024 256 1024\n"
                           "start 512 0 512 0\n";

class MKPlayerShooting : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        for (const char* folder : {"Actors", "Settings", "Sounds"})
            std::filesystem::create_directories(m_Folder / folder);
        for (const char* name : {"mkshoot1.WAV", "mkshoot2.WAV", "mkshoot3.WAV"})
            ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds" / name).string(),
                                             WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                      PLATFORM_SOUND_NULL_RATE, 20000)));
        std::ofstream(m_Folder / "Settings" / "ProjectileNormal.ini")
            << "[MkShot]\nDamage=40\n[MkPowerShot]\nDamage=40\n[MkSuperShot]\nDamage=40\n";
    }
    void WriteHero(const std::string& a_Without = std::string()) const
    {
        ActorWriter::BuildHeroActor(a_Without).WriteToPath((m_Folder / "Actors" / "Mirkel.act").string());
    }
};

struct ShootLevel
{
    // a_GameLayer: the game layer's own game, which holds the hero's values
    // from GAME.INI, instead of the bare framework game.
    explicit ShootLevel(bool a_GameLayer = false)
    {
        m_Level = std::make_unique<CRealEngineLevel>("Shoot.bsp", c_Room, [](CRecordingGame&) {});
        if (!m_Level->m_Ready)
            return;
        // The framework game installs its own links; the level keeps the
        // recording game's, which loaded it, and the text pictures go to
        // the level's sub-level.
        if (a_GameLayer)
            m_DifficultyGame = std::make_unique<CMKGame>();
        else
            m_DifficultyGame = std::make_unique<CDifficultyGame>();
        m_DifficultyGame->SetDifficultyLevel(1);
        CKovoGameLink::Install(&m_Level->m_Game);
        IMkTargetList::Install(&m_Targets);
        CKovoGO* player = playertest::PlaceHero(m_Level->m_SubLevel, &m_Game, &m_Mechanisms);
        if (player == nullptr)
            return;
        m_Hero = dynamic_cast<CListeningHero*>(player);
        // The sub-level answers its shot counts once it is completed.
        m_Level->m_SubLevel->GetSubLevelSettings().SetCompleted(true);
        Step();
    }
    ~ShootLevel()
    {
        IMkTargetList::Install(nullptr);
        if (m_Level->m_SubLevel.IsNotNull())
            m_Level->m_SubLevel->Exit();
        CKovoGameLink::Install(&m_Level->m_Game);
        m_DifficultyGame.reset();
        m_Level.reset();
        playertest::RemoveHeroLinks();
    }
    void Step(bool a_Fire = false, std::initializer_list<const char*> a_Keys = {})
    {
        m_Game.m_Fire = a_Fire;
        m_Keys.m_Held.clear();
        for (const char* key : a_Keys)
            m_Keys.m_Held.insert(key);
        m_Hero->GetMkInput().ReadFrom(m_Keys, false);
        m_Level->Step();
    }
    // The projectiles that joined the sub-level since the last call.
    std::vector<CMkWeaponProjectile*> NewProjectiles()
    {
        std::vector<CMkWeaponProjectile*> found;
        for (CKovoGOListIterator it = m_Level->m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
            if (auto* projectile = dynamic_cast<CMkWeaponProjectile*>(it.Get()))
                if (m_Seen.insert(projectile->GetName()).second)
                    found.push_back(projectile);
        return found;
    }
    // Frames until the shot under way leaves the hand (at most two seconds).
    bool StepUntilLaunched(bool a_Fire = false)
    {
        for (int i = 0; i < 100 && !m_Hero->IsShotLaunched(); ++i)
            Step(a_Fire);
        return m_Hero->IsShotLaunched();
    }
    float Part() const { return m_Hero->GetCharActor()->GetMotionPlayer().GetPart(); }
    // The sub-level's count of shots fired, as it reports it once completed.
    int Shots() const
    {
        int32_t fired = 0, hit = 0;
        m_Level->m_SubLevel->GetShots(fired, hit);
        return fired;
    }
    // A body of an enemy 200 units from the hero, a_Turn off its heading,
    // on the floor.
    CKovoActor* PlaceEnemy(float a_Turn = 0.0f)
    {
        auto* enemy = new CEnemy();
        auto* body = new CKovoActor("EnemyBody", "Mirkel.act");
        // The camera keeps only what is active in view, as enemies' bodies are.
        body->SetActive(true);
        // The test's list answers it by plain pointer: the shots must not break it.
        body->m_Destroyable = false;
        enemy->AddChildWithoutParentMember(body);
        m_Level->m_SubLevel->AddGameObject(enemy);
        m_Level->m_SubLevel->AddGameObject(body);
        const Vec3d ahead = HeadingToVector(m_Hero->GetHeading() + a_Turn);
        Vec3d at = m_Hero->GetPosition();
        at.x += ahead.x * 200.0f;
        at.z += ahead.z * 200.0f;
        at.y += m_Hero->GetBoundingBox().GetBox().Min.y;
        body->SetPosition(at);
        return body;
    }
    int Reports(const std::string& a_Part) const
    {
        return static_cast<int>(std::count_if(m_Level->m_Application.m_Errors.begin(),
                                              m_Level->m_Application.m_Errors.end(),
                                              [&](const std::string& e) { return e.find(a_Part) != std::string::npos; }));
    }

    CHeroGame m_Game;
    CKovoPlayerMechanismsLink m_Mechanisms;
    CRecordingTargets m_Targets;
    std::unique_ptr<CRealEngineLevel> m_Level;
    std::unique_ptr<CKovoGame> m_DifficultyGame;
    CListeningHero* m_Hero = nullptr;
    std::set<std::string> m_Seen;
    CHeldKeys m_Keys;
};

Vec3d Unit(const Vec3d& a_V)
{
    const float length = std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z);
    return length > 0.0f ? Vec3d{a_V.x / length, a_V.y / length, a_V.z / length} : a_V;
}

void ExpectNear(const Vec3d& a_Actual, const Vec3d& a_Expected, float a_Tolerance)
{
    EXPECT_NEAR(a_Actual.x, a_Expected.x, a_Tolerance);
    EXPECT_NEAR(a_Actual.y, a_Expected.y, a_Tolerance);
    EXPECT_NEAR(a_Actual.z, a_Expected.z, a_Tolerance);
}

// One part of "shoot1" (0.6 s) at the shot's pace in a 20 ms frame.
constexpr float c_PartPerFrame = 0.02f * 1.9f / 0.6f;
} // namespace

TEST_F(MKPlayerShooting, SkillsChooseTheShotThatLeavesTheHandMidMotion)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        ShootLevel level;
        ASSERT_NE(level.m_Hero, nullptr);
        CListeningHero* hero = level.m_Hero;
        CMkPlayerProperties& properties = hero->GetMkProperties();

        // Without any skill Fire starts nothing.
        properties.SetSkills(0);
        for (int i = 0; i < 10; ++i)
            level.Step(true);
        EXPECT_FALSE(hero->IsShotUnderWay());
        EXPECT_TRUE(level.NewProjectiles().empty());
        level.Step();

        struct Row
        {
            int Skills;
            int Type;
            const char* Name;
            const char* Sound;
            float Damage;
        };
        // A quick tap of the super shot has next to no charge: damage 1.
        const Row rows[] = {{1, 9, "MkProjectile", "mkshoot1.WAV", 40.0f},
                            {16, 9, "MkProjectile", "mkshoot1.WAV", 40.0f},
                            {2, 8, "MkPowershot", "mkshoot2.WAV", 40.0f},
                            {4, 11, "MkSupershot", "mkshoot3.WAV", 1.0f},
                            {6, 11, "MkSupershot", "mkshoot3.WAV", 1.0f}};
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Skills);
            properties.SetSkills(row.Skills);
            EXPECT_EQ(hero->GetShotType(), row.Type);
            hero->m_Sounds.clear();
            level.Step(true);
            ASSERT_TRUE(hero->IsShotUnderWay());
            EXPECT_EQ(hero->GetAnimState(), 15);
            EXPECT_EQ(hero->GetCharActor()->GetMotionPlayer().GetMotionName(), "shoot1");
            EXPECT_TRUE(hero->GetGlowSprite()->IsVisible());
            ASSERT_TRUE(level.StepUntilLaunched());
            // Tested before the frame's motion step, which follows the launch.
            EXPECT_GT(level.Part(), 0.46f + c_PartPerFrame - 1e-4f);
            EXPECT_LE(level.Part(), 0.46f + 2.0f * c_PartPerFrame + 1e-4f);
            EXPECT_FALSE(hero->GetGlowSprite()->IsVisible()) << "the glow goes with the shot";
            EXPECT_FLOAT_EQ(hero->GetWeaponGlowLight()->GetRadius(), 1.0f);

            const std::vector<CMkWeaponProjectile*> made = level.NewProjectiles();
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->GetName().rfind(row.Name, 0), 0u) << made[0]->GetName();
            EXPECT_FLOAT_EQ(made[0]->m_Damage, row.Damage);
            EXPECT_TRUE(made[0]->GetFiredByPlayer());
            // From the right hand, along the heading without a target.
            ExpectNear(made[0]->GetPosition(), hero->GetHandPosition(), 2.0f);
            const Vec3d heading = HeadingToVector(hero->GetHeading());
            ExpectNear(Unit(made[0]->m_Velocity), heading, 0.02f);
            // The sub-level's count of shots fired is none of the hero's.
            EXPECT_EQ(level.Shots(), 0);
            EXPECT_EQ(hero->Count(row.Sound), 1);

            // The motion hands the state back at 0.8 and no second shot leaves.
            for (int i = 0; i < 60; ++i)
                level.Step();
            EXPECT_FALSE(hero->IsShotUnderWay());
            EXPECT_TRUE(level.NewProjectiles().empty());
        }
        // The hand is the bone's, not the body's middle.
        const Vec3d hand = hero->GetHandPosition();
        const Vec3d centre = hero->GetCharActor()->GetBoundingBoxCenter();
        EXPECT_GT(std::hypot(hand.x - centre.x, hand.z - centre.z), 5.0f);
    }), 0);
}

// The hero's values come from the game layer's game (GAME.INI's section
// Player), and its shots know the body they leave, so that they pass it.
TEST_F(MKPlayerShooting, HeroSeeksTargetsInTheGamesRangeAndItsShotsKnowTheirBody)
{
    WriteHero();
    std::ofstream(m_Folder / "Settings" / "GAME.INI") << "[Player]\nDetectionRange=300\n";
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        ShootLevel level(true);
        ASSERT_NE(level.m_Hero, nullptr);
        CListeningHero* hero = level.m_Hero;
        level.Step();
        EXPECT_FLOAT_EQ(level.m_Targets.m_Range, 300.0f);

        hero->GetMkProperties().SetSkills(1);
        level.Step(true);
        ASSERT_TRUE(level.StepUntilLaunched());
        const std::vector<CMkWeaponProjectile*> made = level.NewProjectiles();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->GetShooter(), hero->GetCharActor());
    }), 0);
}

TEST_F(MKPlayerShooting, SuperShotChargesWhileFireIsHeld)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        ShootLevel level;
        ASSERT_NE(level.m_Hero, nullptr);
        CListeningHero* hero = level.m_Hero;
        hero->GetMkProperties().SetSkills(4);
        CKovoLight* light = hero->GetWeaponGlowLight();
        CKovo3DSpriteX* sprite = hero->GetGlowSprite();

        // Held 1500 ms: the motion waits at 0.26 and the glow grows with the
        // charge, light and sprite in step.
        level.Step(true);
        ASSERT_TRUE(hero->IsShotUnderWay());
        EXPECT_EQ(hero->Count("mkshoot3.WAV"), 1);
        float previous = 0.0f;
        for (int i = 1; i <= 75; ++i)
        {
            level.Step(true);
            const float f = (light->GetRadius() - 85.0f) / 105.0f;
            EXPECT_NEAR(sprite->m_Scale, 0.7f + 1.5f * f, 1e-3f) << i;
            // The charge counts from the frame the shot started: 20 ms of 1500 a frame.
            EXPECT_NEAR(hero->GetShotCharge(), std::min(100.0f, i * 20.0f / 15.0f), 0.01f) << i;
            EXPECT_GE(light->GetRadius(), previous) << i;
            previous = light->GetRadius();
            EXPECT_NEAR(level.Part(), 0.26f, 1e-3f) << i;
            EXPECT_TRUE(sprite->IsVisible());
        }
        EXPECT_FLOAT_EQ(light->GetRadius(), 190.0f);
        EXPECT_FLOAT_EQ(sprite->m_Scale, 2.2f);
        EXPECT_EQ(hero->Count("mkshoot3.WAV"), 1) << "the charge sound plays once";
        EXPECT_TRUE(hero->GetShotSound().IsNotNull());
        // The glow sits at the hand, its colour the super shot's.
        ExpectNear(sprite->GetPosition(), hero->GetHandPosition(), 2.0f);
        EXPECT_FLOAT_EQ(light->GetColor().g, 241.0f);
        EXPECT_TRUE(level.NewProjectiles().empty()) << "nothing leaves while Fire is held";

        // Released: the charge sound stops and the shot leaves with full damage.
        level.Step(false);
        EXPECT_TRUE(hero->GetShotSound().IsNull());
        ASSERT_TRUE(level.StepUntilLaunched());
        EXPECT_GT(level.Part(), 0.46f);
        const std::vector<CMkWeaponProjectile*> made = level.NewProjectiles();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_FLOAT_EQ(made[0]->m_Damage, 40.0f);
    }), 0);
}

TEST_F(MKPlayerShooting, LockedShotFliesAtTheTargetWhileTheCameraKeepsIt)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        ShootLevel level;
        ASSERT_NE(level.m_Hero, nullptr);
        CListeningHero* hero = level.m_Hero;
        hero->GetMkProperties().SetSkills(1);
        // A quarter turn to the side: the hero turns to it while it shoots.
        CKovoActor* body = level.PlaceEnemy(c_Pi * 0.5f);
        level.m_Targets.m_Actor = body;
        CMkTargetEffect* cursor = hero->GetTargetCursor();
        ASSERT_NE(cursor, nullptr);

        // Found every frame: marked, asked with the hero's body and a cone of pi.
        level.Step();
        EXPECT_GT(level.m_Targets.m_Calls, 0);
        EXPECT_EQ(level.m_Targets.m_AskedBy, hero->GetCharActor());
        EXPECT_FLOAT_EQ(level.m_Targets.m_Cone, c_Pi);
        EXPECT_TRUE(hero->HasTarget());
        EXPECT_TRUE(cursor->IsShown());
        EXPECT_EQ(cursor->GetTarget(), body);

        // A locked shot: the camera keeps the body in view, the display shows
        // its enemy, the shot flies from the hand to the body's middle.
        level.Step(true);
        ASSERT_TRUE(hero->IsShotUnderWay());
        EXPECT_TRUE(hero->IsTargetLocked());
        EXPECT_EQ(hero->GetFollowCamera()->GetMode(), CMkDop::MODE_KEEP_IN_VIEW);
        EXPECT_EQ(hero->GetFollowCamera()->GetTrackedObject(), body);
        EXPECT_TRUE(hero->GetGameHUD()->HasTargetEnemy());
        ASSERT_TRUE(level.StepUntilLaunched());
        const std::vector<CMkWeaponProjectile*> made = level.NewProjectiles();
        ASSERT_EQ(made.size(), 1u);
        const Vec3d centre = body->GetBoundingBoxCenter();
        const Vec3d from = made[0]->GetPosition();
        ExpectNear(Unit(made[0]->m_Velocity), Unit(Vec3d{centre.x - from.x, centre.y - from.y, centre.z - from.z}),
                   0.02f);
        EXPECT_NEAR(NormalizeAngle(hero->GetHeading() - HeadingFromTo(hero->GetCharActor()->GetPosition(), centre)),
                    0.0f, 0.05f)
            << "the hero faces its target";

        // The target gone from the list: lock, cursor, camera and display let go.
        level.m_Targets.m_Actor = nullptr;
        level.Step();
        EXPECT_FALSE(hero->IsTargetLocked());
        EXPECT_FALSE(cursor->IsShown());
        EXPECT_NE(hero->GetFollowCamera()->GetMode(), CMkDop::MODE_KEEP_IN_VIEW);
        EXPECT_EQ(hero->GetFollowCamera()->GetTrackedObject(), nullptr);
        EXPECT_FALSE(hero->GetGameHUD()->HasTargetEnemy());
        EXPECT_FALSE(hero->IsCameraTrackingTarget());
    }), 0);
}

TEST_F(MKPlayerShooting, FireHoldsTheHeroFacingItsTargetUntilItIsReleased)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        ShootLevel level;
        ASSERT_NE(level.m_Hero, nullptr);
        CListeningHero* hero = level.m_Hero;
        hero->GetMkProperties().SetSkills(1);
        CKovoActor* body = level.PlaceEnemy(-c_Pi * 0.5f);
        level.m_Targets.m_Actor = body;
        const Vec3d start = hero->GetPosition();

        // Walking with Fire held: the hero stands, turned to the target.
        for (int i = 0; i < 30; ++i)
            level.Step(true, {"MoveForward"});
        EXPECT_LT(std::hypot(hero->GetPosition().x - start.x, hero->GetPosition().z - start.z), 0.5f);
        EXPECT_TRUE(hero->IsTargetLocked());
        const float toTarget = HeadingFromTo(hero->GetCharActor()->GetPosition(), body->GetBoundingBoxCenter());
        EXPECT_NEAR(NormalizeAngle(hero->GetHeading() - toTarget), 0.0f, 0.05f);

        // Released, and the target out of sight: the lock drops and the hero
        // walks again.
        level.m_Targets.m_Actor = nullptr;
        for (int i = 0; i < 30; ++i)
            level.Step(false, {"MoveForward"});
        EXPECT_FALSE(hero->IsTargetLocked());
        EXPECT_GT(std::hypot(hero->GetPosition().x - start.x, hero->GetPosition().z - start.z), 20.0f);
    }), 0);
}

TEST_F(MKPlayerShooting, TargetThatDiesIsLetGoAndTheShotFollowsTheHeading)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        ShootLevel level;
        ASSERT_NE(level.m_Hero, nullptr);
        CListeningHero* hero = level.m_Hero;
        hero->GetMkProperties().SetSkills(1);
        CKovoActor* body = level.PlaceEnemy();
        level.m_Targets.m_Actor = body;
        level.Step(true);
        ASSERT_TRUE(hero->IsShotUnderWay());
        ASSERT_EQ(hero->GetTargetActor(), body);

        // The enemy dies with its body before the launch; the hero held it
        // only weakly.
        level.m_Targets.m_Actor = nullptr;
        CKovoGO* enemy = body->GetParent();
        level.m_Level->m_SubLevel->RemoveGameObject(body);
        delete body;
        level.m_Level->m_SubLevel->RemoveGameObject(enemy);
        delete enemy;
        EXPECT_EQ(hero->GetTargetActor(), nullptr);
        EXPECT_EQ(hero->GetTargetCursor()->GetTarget(), nullptr);
        ASSERT_TRUE(level.StepUntilLaunched());
        const std::vector<CMkWeaponProjectile*> made = level.NewProjectiles();
        ASSERT_EQ(made.size(), 1u);
        ExpectNear(Unit(made[0]->m_Velocity), HeadingToVector(hero->GetHeading()), 0.02f);
        EXPECT_EQ(hero->GetFollowCamera()->GetTrackedObject(), nullptr);
    }), 0);
}

TEST_F(MKPlayerShooting, BodyWithoutTheHandShootsFromItsMiddle)
{
    WriteHero("MKQX_BIP01 R HAND");
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        ShootLevel level;
        ASSERT_NE(level.m_Hero, nullptr);
        CListeningHero* hero = level.m_Hero;
        hero->GetMkProperties().SetSkills(4);
        for (int shot = 0; shot < 2; ++shot)
        {
            level.Step(true);
            ASSERT_TRUE(hero->IsShotUnderWay());
            ASSERT_TRUE(level.StepUntilLaunched());
            const std::vector<CMkWeaponProjectile*> made = level.NewProjectiles();
            ASSERT_EQ(made.size(), 1u);
            // From the body's middle, not from the world's origin.
            ExpectNear(made[0]->GetPosition(), hero->GetCharActor()->GetBoundingBoxCenter(), 2.0f);
            for (int i = 0; i < 60; ++i)
                level.Step();
        }
        EXPECT_EQ(level.Reports("has no bone 'MKQX_BIP01 R HAND'"), 1);
    }), 0);
}

TEST_F(MKPlayerShooting, ShadowLiesUnderTheBodyAndGoesWithIt)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        ShootLevel level;
        ASSERT_NE(level.m_Hero, nullptr);
        CListeningHero* hero = level.m_Hero;
        CCharAnimActor* body = hero->GetCharActor();
        CMkShadowEffect* shadow = body->GetShadow();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->GetName().rfind("MkActorShadow", 0), 0u);
        EXPECT_EQ(shadow->GetParent(), body);
        EXPECT_EQ(shadow->GetSubLevel().Get(), level.m_Level->m_SubLevel.Get());
        EXPECT_TRUE(shadow->IsAttached());
        EXPECT_EQ(shadow->GetActor(), body);
        // The cursor is the hero's, inactive: the hero drives it.
        CMkTargetEffect* cursor = hero->GetTargetCursor();
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->GetName().rfind("targetcursor", 0), 0u);
        EXPECT_EQ(cursor->GetParent(), hero);
        EXPECT_EQ(cursor->GetSubLevel().Get(), level.m_Level->m_SubLevel.Get());
        EXPECT_FALSE(cursor->IsActive());

        // Under the feet on the floor (1.3 above it, corners 0.5 off), and
        // following the body when the hero is put elsewhere.
        for (int moved = 0; moved < 2; ++moved)
        {
            if (moved == 1)
            {
                Vec3d elsewhere = hero->GetPosition();
                elsewhere.x += 150.0f;
                elsewhere.z -= 100.0f;
                hero->SetPosition(elsewhere);
            }
            for (int i = 0; i < 20; ++i)
                level.Step();
            const Vec3d feet = body->GetPosition();
            Vec3d middle{0.0f, 0.0f, 0.0f};
            for (const geUserPolyVertex& corner : shadow->m_Quad)
            {
                EXPECT_NEAR(corner.Y, 1.3f, 0.51f);
                middle.x += corner.X / 4.0f;
                middle.z += corner.Z / 4.0f;
            }
            EXPECT_NEAR(middle.x, feet.x, 0.6f);
            EXPECT_NEAR(middle.z, feet.z, 0.6f);
        }

        // The body goes: its shadow leaves the sub-level with it.
        level.m_Level->m_SubLevel->RemoveGameObject(body);
        delete body;
        EXPECT_EQ(hero->GetCharActor(), nullptr);
        for (CKovoGOListIterator it = level.m_Level->m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
            EXPECT_EQ(dynamic_cast<CMkShadowEffect*>(it.Get()), nullptr);
        level.Step();
    }), 0);
}
