// The hero in a generated level on the running engine: made from the level's
// start with its body, follow camera, glows and lights; the respawn point at
// its feet and the potion maximum on arrival; its body placed at the feet
// and the camera behind it each frame; the camera's hold of the controls;
// the script helpers; damage to the body; and faulty actor files.
#include "CharAnimActor.h"
#include "MKPlayer.h"
#include "MkDop.h"
#include "MkInput.h"
#include "MkPlayerProperties.h"

#include "Kovo3DSpriteX.h"
#include "KovoBitMapResource.h"
#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoLight.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"

#include "HeroPlacement.h"
#include "RealEngineTestSupport.h"

#include "NaloGeometry.h"

#include "ActorWriter/DemoActors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace gametest;
using namespace worldtest;

namespace
{
constexpr float c_Pi = 3.14159265358979f;

// The framework's game link makes the game's player in the program; here
// there is no application, so this one makes the hero directly.
// The game input with the weapon key the test holds, without key bindings
// or a window.
class CWeaponKeys : public CMkInput
{
public:
    std::string m_Held;

protected:
    bool IsAction(const std::string& a_Name, bool, int) override { return a_Name == m_Held; }
};

class CHeroGame : public CKovoPlayerGameLink
{
public:
    CKovoPlayer* CreatePlayer() override { return new CMKPlayer(); }
    void RequestSubLevel(const std::string&) override {}
    void RequestRestart() override { ++m_Restarts; }

    int m_Restarts = 0;
};

const char* const c_Room = "room 0 0 0 1024 256 1024\n"
                           "start 512 0 512 0\n";

class MKPlayerEngine : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        std::filesystem::create_directories(m_Folder / "Actors");
        std::filesystem::create_directories(m_Folder / "Settings");
    }
    void WriteHero(const std::string& a_Without = std::string()) const
    {
        ActorWriter::BuildHeroActor(a_Without).WriteToPath((m_Folder / "Actors" / "Mirkel.act").string());
    }
};

// The level, then the hero made from its start as the sub-level's loading
// makes its player; the game gives the communicator's text its sub-level.
struct HeroLevel
{
    HeroLevel()
    {
        m_Level = std::make_unique<CRealEngineLevel>("Hero.bsp", c_Room, [](CRecordingGame&) {});
        if (!m_Level->m_Ready)
            return;
        CKovoGO* player = playertest::PlaceHero(m_Level->m_SubLevel, &m_Game, &m_Mechanisms);
        if (player == nullptr)
            return;
        m_Hero = dynamic_cast<CMKPlayer*>(player);
    }
    ~HeroLevel()
    {
        m_Level.reset();
        playertest::RemoveHeroLinks();
    }
    int Errors(const std::string& a_Part) const
    {
        return static_cast<int>(std::count_if(m_Level->m_Application.m_Errors.begin(),
                                              m_Level->m_Application.m_Errors.end(),
                                              [&](const std::string& e) { return e.find(a_Part) != std::string::npos; }));
    }

    CHeroGame m_Game;
    CKovoPlayerMechanismsLink m_Mechanisms;
    std::unique_ptr<CRealEngineLevel> m_Level;
    CMKPlayer* m_Hero = nullptr;
};

void ExpectNear(const Vec3d& a_Actual, const Vec3d& a_Expected, float a_Tolerance = 0.05f)
{
    EXPECT_NEAR(a_Actual.x, a_Expected.x, a_Tolerance);
    EXPECT_NEAR(a_Actual.y, a_Expected.y, a_Tolerance);
    EXPECT_NEAR(a_Actual.z, a_Expected.z, a_Tolerance);
}
} // namespace

TEST_F(MKPlayerEngine, ArrivesWithItsChildrenAndPlacesBodyAndCamera)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        HeroLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        CMKPlayer* hero = level.m_Hero;
        ASSERT_NE(hero, nullptr);
        CKovoSubLevel* subLevel = level.m_Level->m_SubLevel.Get();

        // Children, all in the hero's sub-level.
        ASSERT_NE(hero->GetFollowCamera(), nullptr);
        ASSERT_NE(hero->GetCharActor(), nullptr);
        EXPECT_EQ(hero->GetCharActor()->GetName(), "Mirkel");
        EXPECT_EQ(&hero->GetActor(), hero->GetCharActor());
        for (CKovoGO* child : {static_cast<CKovoGO*>(hero->GetFollowCamera()),
                               static_cast<CKovoGO*>(hero->GetCharActor()),
                               static_cast<CKovoGO*>(hero->GetGlowSprite()),
                               static_cast<CKovoGO*>(hero->GetWeaponGlowLight()),
                               static_cast<CKovoGO*>(hero->GetHeroLight())})
        {
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->GetSubLevel().Get(), subLevel) << child->GetName();
            EXPECT_EQ(child->GetParent(), hero) << child->GetName();
        }
        EXPECT_FALSE(hero->GetGlowSprite()->IsVisible());
        EXPECT_FLOAT_EQ(hero->GetHeroLight()->GetRadius(), 120.0f);
        EXPECT_EQ(level.Errors("has no"), 0) << "the hero's file has its bone and motions";
        EXPECT_EQ(hero->GetCharActor()->GetMotionPlayer().GetMotionName(), "idle");

        // Arrival: the respawn point at the feet, the potion maximum 99.
        CMkPlayerProperties& properties = hero->GetMkProperties();
        const float eye = hero->AddEyeHeight(Vec3d{0, 0, 0}).y;
        ExpectNear(properties.GetRespawnPosition(), Vec3d{512.0f, hero->GetPosition().y - eye, 512.0f}, 0.01f);
        EXPECT_NEAR(properties.GetRespawnAngle(), AngleToClockHour(hero->GetHeading()), 1e-4f);
        EXPECT_EQ(properties.GetMaxPotions(), 99);

        // Standing: the body at the feet, the camera 1.5h above them and
        // 1.7h behind, pitched down 15 degrees.
        for (int i = 0; i < 200; ++i)
            level.m_Level->Step();
        const ExtentBox box = hero->GetBoundingBox().GetBox();
        const float h = box.Max.y - box.Min.y;
        Vec3d feet = hero->GetPosition();
        feet.y += box.Min.y;
        ExpectNear(hero->GetCharActor()->GetPosition(), feet, 0.01f);
        const Vec3d behind = HeadingToVector(hero->GetHeading() + c_Pi);
        CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetLevelCamera();
        ExpectNear(camera->GetPosition(),
                   Vec3d{feet.x + behind.x * 1.7f * h, feet.y + 1.5f * h, feet.z + behind.z * 1.7f * h});
        EXPECT_NEAR(camera->GetRotation().x, -15.0f * c_Pi / 180.0f, 0.001f);
        EXPECT_EQ(CKovoEngine::Instance().GetCurrentCamera().Get(), camera.Get());

        // Weapon3 chooses preset 2; Weapon4 and Weapon5 change nothing.
        CWeaponKeys keys;
        for (const char* held : {"Weapon3", "Weapon4", "Weapon5", ""})
        {
            keys.m_Held = held;
            hero->ApplyWeaponChoice(keys);
            EXPECT_EQ(hero->GetFollowCamera()->GetViewPreset(), 2) << held;
        }
        keys.m_Held = "Weapon1";
        hero->ApplyWeaponChoice(keys);
        EXPECT_EQ(hero->GetFollowCamera()->GetViewPreset(), 0);

        // The hero light follows the body.
        EXPECT_NEAR(hero->GetHeroLight()->GetPosition().y, hero->GetCharActor()->GetBoundingBoxCenter().y + 20.0f,
                    0.01f);
        (void)subLevel;
    }), 0);
}

TEST_F(MKPlayerEngine, CameraHoldKeepsOtherHoldsOfTheControls)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        HeroLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        CMKPlayer* hero = level.m_Hero;
        ASSERT_NE(hero, nullptr);
        CMkDop* camera = hero->GetFollowCamera();

        // A fixed view holds the controls while it lasts.
        camera->SetFixedView(7, Vec3d{100, 100, 100}, Vec3d{512, 40, 512}, 0.0f, 0);
        level.m_Level->Step();
        EXPECT_TRUE(hero->IsCameraHoldingInput());
        EXPECT_TRUE(hero->IsInputEnabled());
        camera->SetMode(5);
        level.m_Level->Step();
        EXPECT_FALSE(hero->IsCameraHoldingInput());

        // A cut scene's hold stays when the camera's ends.
        hero->DisableInput();
        camera->SetFixedView(7, Vec3d{100, 100, 100}, Vec3d{512, 40, 512}, 0.0f, 0);
        level.m_Level->Step();
        camera->SetMode(5);
        level.m_Level->Step();
        EXPECT_FALSE(hero->IsCameraHoldingInput());
        EXPECT_FALSE(hero->IsInputEnabled());
        hero->EnableInput();
        EXPECT_TRUE(hero->IsInputEnabled());
    }), 0);
}

TEST_F(MKPlayerEngine, ScriptHelpersDamageToTheBodyAndLivesLost)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        HeroLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        CMKPlayer* hero = level.m_Hero;
        ASSERT_NE(hero, nullptr);
        CMkPlayerProperties& properties = hero->GetMkProperties();

        struct SkillCase
        {
            int Index;
            bool Taken;
            int Bit;
        };
        for (const SkillCase& c : {SkillCase{-1, false, 0}, SkillCase{0, true, 1}, SkillCase{2, true, 4},
                                   SkillCase{4, true, 16}, SkillCase{5, false, 0}})
        {
            properties.SetSkills(0);
            EXPECT_EQ(hero->EnableSkillBit(c.Index), c.Taken) << c.Index;
            EXPECT_EQ(properties.GetSkills(), c.Bit) << c.Index;
        }
        EXPECT_FALSE(hero->HasAllPotions(-1));
        EXPECT_FALSE(hero->HasAllPotions(5));
        hero->SetHintMotion(12);
        hero->SetHintMotion(16);
        hero->SetHintMotion(-1);
        EXPECT_EQ(hero->GetHintMotion(), 12);

        // Damage to the body is damage to the hero.
        level.m_Level->Step();
        const float before = properties.GetHealth();
        hero->GetCharActor()->OnDamage(2.0f, nullptr, nullptr);
        EXPECT_FLOAT_EQ(properties.GetHealth(), before - 2.0f);
        // The body outside any sub-level ignores it.
        CCharAnimActor loose("Loose", CMKPlayer::ACTOR_FILE);
        loose.OnDamage(2.0f, nullptr, nullptr);
        EXPECT_FLOAT_EQ(properties.GetHealth(), before - 2.0f);

        // Each life lost takes one and brings the hero back; losing the last
        // one asks the game for its retry question, once, and later losses
        // do nothing.
        properties.AddLives(1 - properties.GetLives());
        struct LossCase
        {
            int LivesAfter;
            int Restarts;
        };
        for (const LossCase& c : {LossCase{0, 0}, LossCase{-1, 1}, LossCase{-1, 1}})
        {
            hero->LoseLife();
            EXPECT_EQ(properties.GetLives(), c.LivesAfter);
            EXPECT_EQ(level.m_Game.m_Restarts, c.Restarts) << "lives " << c.LivesAfter;
        }
    }), 0);
}

TEST_F(MKPlayerEngine, LowEndPCHasNoLights)
{
    WriteHero();
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        HeroLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        level.m_Level->m_Application.m_LowEnd = true;
        CMKPlayer hero;
        EXPECT_EQ(hero.GetWeaponGlowLight(), nullptr);
        EXPECT_EQ(hero.GetHeroLight(), nullptr);
        EXPECT_NE(hero.GetGlowSprite(), nullptr);
    }), 0);
}

TEST_F(MKPlayerEngine, MissingHandBoneOrMotionIsReportedOnce)
{
    for (const char* without : {"MKQX_BIP01 R HAND", "shoot1"})
    {
        WriteHero(without);
        ASSERT_EQ(kovotest::RunInChild(m_Folder, [without] {
            HeroLevel level;
            ASSERT_TRUE(level.m_Level->m_Ready);
            ASSERT_NE(level.m_Hero, nullptr);
            for (int i = 0; i < 10; ++i)
                level.m_Level->Step();
            EXPECT_EQ(level.Errors(without), 1);
            EXPECT_EQ(level.m_Hero->GetCharActor()->CheckBody(), 1);
            EXPECT_EQ(level.Errors(without), 1);
        }), 0) << without;
    }
}
