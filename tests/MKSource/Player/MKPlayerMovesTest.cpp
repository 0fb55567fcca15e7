// The hero moving, changing its animation states, taking damage, dying and
// respawning in a generated level on the running engine, with the keys fed
// into its player input and the clock driven by the test.
#include "CharAnimActor.h"
#include "MKPlayer.h"
#include "MkDop.h"
#include "MkInput.h"
#include "MkPlayerInput.h"
#include "MkPlayerProperties.h"

#include "KovoBitMapResource.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"
#include "KovoSoundFileName.h"

#include "HeroPlacement.h"
#include "RealEngineTestSupport.h"

#include "NaloGeometry.h"
#include "NaloReportError.h"

#include "ActorWriter/DemoActors.h"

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
// The keys the test holds, without key bindings or a window.
class CHeldKeys : public CMkInput
{
public:
    std::set<std::string> m_Held;

protected:
    bool IsAction(const std::string& a_Name, bool, int) override { return m_Held.count(a_Name) != 0; }
};

// The engine's sound system does not tell which files it was asked for, so
// this hero notes each with the game clock's time.
class CListeningHero : public CMKPlayer
{
public:
    std::vector<std::pair<std::string, int>> m_Sounds;
    int Count(const std::string& a_File) const
    {
        return static_cast<int>(std::count_if(m_Sounds.begin(), m_Sounds.end(), [&](const auto& s) {
            return s.first.find(a_File) != std::string::npos;
        }));
    }

protected:
    CNaloRCPointer<CKovoSound> PlaySound(const CKovoSoundFileName& a_File, bool a_Loop, float a_Volume) override
    {
        m_Sounds.emplace_back(a_File.GetText(), MODULE_Clock.GetTime());
        return CMKPlayer::PlaySound(a_File, a_Loop, a_Volume);
    }
};

// The program's game link makes the game's player; here the listening hero.
class CHeroGame : public CKovoPlayerGameLink
{
public:
    CKovoPlayer* CreatePlayer() override { return new CListeningHero(); }
    void RequestSubLevel(const std::string&) override {}
    void RequestRestart() override {}
};

// The hero starts facing -z: floor 0 down to z 512, a 16-unit step down to
// z 256, then a ledge above a floor 300 lower.
const char* const c_Steps = "room 0 0 512 1024 512 1024\n"
                            "room 0 16 256 1024 512 512\n"
                            "room 0 -284 0 1024 512 256\n"
                            "start 512 0 768 0\n";

class MKPlayerMoves : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        std::filesystem::create_directories(m_Folder / "Actors");
        std::filesystem::create_directories(m_Folder / "Settings");
        ActorWriter::BuildHeroActor(std::string()).WriteToPath((m_Folder / "Actors" / "Mirkel.act").string());
    }
};

// The same floor with a pool of water (contents 0x10000) 64 units deep
// around the start, which the hero leaves walking 128 units forward.
const char* const c_Pool = "room 0 0 512 1024 512 1024\n"
                           "liquid Pool 448 0 704 576 64 832 65536\n"
                           "start 512 0 768 0\n";

struct MovesLevel
{
    explicit MovesLevel(const char* a_Description = c_Steps)
    {
        m_Level = std::make_unique<CRealEngineLevel>("Steps.bsp", a_Description, [](CRecordingGame&) {});
        if (!m_Level->m_Ready)
            return;
        CKovoGO* player = playertest::PlaceHero(m_Level->m_SubLevel, &m_Game, &m_Mechanisms);
        if (player == nullptr)
            return;
        m_Hero = dynamic_cast<CListeningHero*>(player);
    }
    ~MovesLevel()
    {
        m_Level.reset();
        playertest::RemoveHeroLinks();
    }
    // One frame with the keys held.
    void Step(std::initializer_list<const char*> a_Keys = {}, bool a_SideStep = false)
    {
        m_Keys.m_Held.clear();
        for (const char* key : a_Keys)
            m_Keys.m_Held.insert(key);
        m_Hero->GetMkInput().ReadFrom(m_Keys, a_SideStep);
        m_Level->Step();
    }
    std::string Motion() const { return m_Hero->GetCharActor()->GetMotionPlayer().GetMotionName(); }
    CKovoActorMotion& BodyMotion() const { return m_Hero->GetCharActor()->GetMotionPlayer(); }
    int Errors(const std::string& a_Part) const
    {
        return static_cast<int>(std::count_if(m_Level->m_Application.m_Errors.begin(),
                                              m_Level->m_Application.m_Errors.end(),
                                              [&](const std::string& e) { return e.find(a_Part) != std::string::npos; }));
    }

    CHeroGame m_Game;
    CKovoPlayerMechanismsLink m_Mechanisms;
    std::unique_ptr<CRealEngineLevel> m_Level;
    CListeningHero* m_Hero = nullptr;
    CHeldKeys m_Keys;
};

// The hero after the level's first 20 frames, standing; null (with a failed
// check) when the level or the hero was not made.
CListeningHero* Settled(MovesLevel& a_Level)
{
    if (!a_Level.m_Level->m_Ready || a_Level.m_Hero == nullptr)
    {
        ADD_FAILURE() << "no level or no hero";
        return nullptr;
    }
    for (int i = 0; i < 20; ++i)
        a_Level.Step();
    return a_Level.m_Hero;
}

float Horizontal(const Vec3d& a_From, const Vec3d& a_To)
{
    return std::hypot(a_To.x - a_From.x, a_To.z - a_From.z);
}
} // namespace

TEST_F(MKPlayerMoves, WalksClimbsJumpsAndFalls)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        MovesLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        CListeningHero* hero = level.m_Hero;
        ASSERT_NE(hero, nullptr);
        for (int i = 0; i < 20; ++i)
            level.Step();
        EXPECT_EQ(hero->GetMoveState(), PMS_WALKING);
        EXPECT_EQ(hero->GetAnimState(), 1);

        // Forward: 1.4 times the wanted step per frame, along the camera's view.
        for (int i = 0; i < 5; ++i)
            level.Step({"MoveForward"});
        const Vec3d before = hero->GetPosition();
        level.Step({"MoveForward"});
        const float wanted = std::hypot(hero->GetCurrentSpeed().x, hero->GetCurrentSpeed().z) * 0.02f;
        ASSERT_GT(wanted, 0.0f);
        EXPECT_NEAR(Horizontal(before, hero->GetPosition()), 1.4f * wanted, 0.02f * wanted);
        EXPECT_LT(hero->GetPosition().z, before.z);
        EXPECT_EQ(hero->GetAnimState(), 4);
        EXPECT_EQ(level.Motion(), "walkfw");

        // The step at z 512: the hero stops there and rises onto it.
        bool steppedUp = false;
        const float floorEye = hero->GetPosition().y;
        for (int i = 0; i < 400 && hero->GetPosition().z > 420.0f; ++i)
        {
            level.Step({"MoveForward"});
            steppedUp = steppedUp || hero->GetMoveState() == PMS_STEPPING_UP;
        }
        EXPECT_TRUE(steppedUp);
        EXPECT_NEAR(hero->GetPosition().y, floorEye + 16.0f, 1.0f);
        EXPECT_LT(hero->GetPosition().z, 420.0f);

        // Jump, the key held a moment: "jump1" in the air, "idle" once landed.
        level.Step({"Jump"});
        EXPECT_EQ(hero->GetMoveState(), PMS_JUMPING);
        for (int i = 0; i < 4; ++i)
            level.Step({"Jump"});
        EXPECT_EQ(level.Motion(), "jump1");
        for (int i = 0; i < 200 && hero->GetMoveState() != PMS_WALKING; ++i)
            level.Step();
        level.Step();
        EXPECT_EQ(hero->GetMoveState(), PMS_WALKING);
        EXPECT_EQ(hero->GetAnimState(), 1);
        EXPECT_EQ(level.Motion(), "idle");
        EXPECT_NEAR(hero->GetPosition().y, floorEye + 16.0f, 1.0f);

        // Off the ledge at z 256: "fall1".
        bool fell = false;
        for (int i = 0; i < 400 && !fell; ++i)
        {
            level.Step({"MoveForward"});
            fell = level.Motion() == "fall1";
        }
        EXPECT_TRUE(fell) << hero->GetPosition().x << " " << hero->GetPosition().y << " " << hero->GetPosition().z;
        EXPECT_EQ(hero->GetAnimState(), 13);
    }), 0);
}

TEST_F(MKPlayerMoves, EachWayOfMovingHasItsStateAndMotion)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        MovesLevel level;
        CListeningHero* hero = Settled(level);
        ASSERT_NE(hero, nullptr);
        const struct
        {
            const char* Key;
            bool SideStep;
            int32_t State;
            const char* Motion;
            float Speed;
        } rows[] = {
            {"MoveForward", false, 4, "walkfw", 1.0f}, {"MoveBack", false, 5, "walkbw", 2.2f},
            {"MoveLeft", true, 9, "strafel", 2.4f},    {"MoveRight", true, 10, "strafer", 2.4f},
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.Key);
            level.Step({row.Key}, row.SideStep);
            EXPECT_EQ(hero->GetAnimState(), row.State);
            EXPECT_EQ(level.Motion(), row.Motion);
            EXPECT_TRUE(level.BodyMotion().GetLoop());
            EXPECT_FLOAT_EQ(level.BodyMotion().GetTimeFactor(), row.Speed);
            // Held on, the state stays and its motion runs on.
            const float part = level.BodyMotion().GetPart();
            level.Step({row.Key}, row.SideStep);
            EXPECT_EQ(hero->GetAnimState(), row.State);
            EXPECT_NE(level.BodyMotion().GetPart(), part);
            EXPECT_GT(level.BodyMotion().GetPart(), 0.0f);
            for (int i = 0; i < 10; ++i)
                level.Step();
            EXPECT_EQ(hero->GetAnimState(), 1);
        }
    }), 0);
}

TEST_F(MKPlayerMoves, InWaterAHitOrDeathLeavesTheMovementsState)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        MovesLevel level(c_Pool);
        CListeningHero* hero = Settled(level);
        ASSERT_NE(hero, nullptr);
        CMkPlayerProperties& properties = hero->GetMkProperties();
        ASSERT_TRUE(hero->IsInWater());
        properties.SetHealth(properties.GetMaxHealth());
        hero->OnDamage(1.0f, nullptr, nullptr);
        level.Step();
        EXPECT_EQ(hero->GetAnimState(), 1);
        EXPECT_EQ(level.Motion(), "idle");
        // Walking on through the water, hit again: the walk goes on.
        level.Step({"MoveForward"});
        hero->OnDamage(1.0f, nullptr, nullptr);
        level.Step({"MoveForward"});
        EXPECT_EQ(hero->GetAnimState(), 4);
        EXPECT_EQ(level.Motion(), "walkfw");
        // Out of the water the same hit is one.
        for (int i = 0; i < 100 && hero->IsInWater(); ++i)
            level.Step({"MoveForward"});
        ASSERT_FALSE(hero->IsInWater());
        for (int i = 0; i < 10; ++i)
            level.Step();
        hero->OnDamage(1.0f, nullptr, nullptr);
        level.Step();
        EXPECT_EQ(hero->GetAnimState(), 14);
        EXPECT_EQ(level.Motion(), "hit");
        // Back in the water, the lethal hit plays no death.
        for (int i = 0; i < 100 && !hero->IsInWater(); ++i)
            level.Step({"MoveBack"});
        ASSERT_TRUE(hero->IsInWater());
        for (int i = 0; i < 10; ++i)
            level.Step();
        hero->OnDamage(1000.0f, nullptr, nullptr);
        ASSERT_TRUE(hero->IsDead());
        for (int i = 0; i < 20; ++i)
        {
            level.Step();
            EXPECT_NE(hero->GetAnimState(), 11);
            EXPECT_NE(level.Motion(), "death");
        }
    }), 0);
}

TEST_F(MKPlayerMoves, ASuperJumpThatEntersTheJumpStatePlaysJump2AndTheHintMotionReplaysFall)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        MovesLevel level;
        CListeningHero* hero = Settled(level);
        ASSERT_NE(hero, nullptr);
        hero->SetSuperJump(100.0f, 400.0f, 2.0f);
        hero->GetMkProperties().SetSkills(8);
        // Up ("jump1"), a side-step in the air leaves the jump state, and
        // the second tap enters it anew as a super jump: "jump1" restarted,
        // then "jump2" looping at 1.3.
        level.Step({"Jump"});
        level.Step({"Jump"});
        EXPECT_EQ(level.Motion(), "jump1");
        EXPECT_FLOAT_EQ(level.BodyMotion().GetTimeFactor(), 1.4f);
        for (int i = 0; i < 7; ++i)
            level.Step();
        level.Step({"MoveRight"}, true);
        EXPECT_EQ(hero->GetAnimState(), 10);
        level.Step({"Jump"});
        EXPECT_EQ(hero->GetAnimState(), 6);
        EXPECT_GT(hero->GetVelocity().y, 1.5f * hero->GetJumpSpeed());
        EXPECT_EQ(level.Motion(), "jump2");
        EXPECT_TRUE(level.BodyMotion().GetLoop());
        EXPECT_FLOAT_EQ(level.BodyMotion().GetTimeFactor(), 1.3f);
        EXPECT_FALSE(hero->IsSuperJumping()) << "the motion takes the flag";
        // Down again (the high fall hurts: "hit"), then standing.
        for (int i = 0; i < 300 && hero->GetMoveState() != PMS_WALKING; ++i)
            level.Step();
        for (int i = 0; i < 200 && hero->GetAnimState() != 1; ++i)
            level.Step();
        ASSERT_EQ(hero->GetAnimState(), 1);

        // Hint motion 12: "fall1" starts anew every frame, at 1.5, once.
        hero->SetHintMotion(16);
        EXPECT_EQ(hero->GetHintMotion(), 0) << "out of 0..15";
        hero->SetHintMotion(12);
        level.Step();
        const float first = level.BodyMotion().GetPart();
        for (int i = 0; i < 3; ++i)
        {
            level.Step();
            EXPECT_EQ(level.Motion(), "fall1");
            EXPECT_FALSE(level.BodyMotion().GetLoop());
            EXPECT_FLOAT_EQ(level.BodyMotion().GetTimeFactor(), 1.5f);
            EXPECT_FLOAT_EQ(level.BodyMotion().GetPart(), first);
        }
        // Not while a jump is under way.
        level.Step({"Jump"});
        level.Step({"Jump"});
        EXPECT_EQ(level.Motion(), "jump1");
        hero->SetHintMotion(0);
    }), 0);
}

TEST_F(MKPlayerMoves, ControlModeOneTurnsWithoutMoving)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        MovesLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        CListeningHero* hero = level.m_Hero;
        ASSERT_NE(hero, nullptr);
        for (int i = 0; i < 20; ++i)
            level.Step();
        for (const int mode : {1, 0})
        {
            hero->SetControlMode(mode);
            const Vec3d at = hero->GetPosition();
            const float heading = hero->GetHeading();
            for (int i = 0; i < 10; ++i)
                level.Step({"MoveLeft"});
            EXPECT_GT(std::fabs(NormalizeAngle(hero->GetHeading() - heading)), 0.1f) << mode;
            if (mode == 1)
                EXPECT_LT(Horizontal(at, hero->GetPosition()), 0.01f);
            else
                EXPECT_GT(Horizontal(at, hero->GetPosition()), 1.0f);
            for (int i = 0; i < 20; ++i)
                level.Step();
        }

        // A small turn is done at once, a large one by parts.
        const float start = hero->GetHeading();
        level.Step({"MoveBack"});
        const float turned = std::fabs(NormalizeAngle(hero->GetHeading() - start));
        EXPECT_GT(turned, 0.0f);
        EXPECT_LT(turned, 3.0f);
    }), 0);
}

TEST_F(MKPlayerMoves, SuperJumpWithTheSkillAndASecondTap)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        MovesLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        CListeningHero* hero = level.m_Hero;
        ASSERT_NE(hero, nullptr);
        hero->SetSuperJump(100.0f, 400.0f, 2.0f);
        for (int i = 0; i < 20; ++i)
            level.Step();

        for (const bool skilled : {false, true})
        {
            hero->GetMkProperties().SetSkills(skilled ? 8 : 0);
            // Off the ground, and the key still down in the air: the first
            // tap test.
            level.Step({"Jump"});
            ASSERT_EQ(hero->GetMoveState(), PMS_JUMPING);
            level.Step({"Jump"});
            for (int i = 0; i < 8; ++i) // 160 ms up: inside the window
                level.Step();
            const float rising = hero->GetVelocity().y;
            level.Step({"Jump"});
            EXPECT_EQ(hero->IsSuperJumping(), skilled);
            if (skilled)
                EXPECT_GT(hero->GetVelocity().y, 1.5f * hero->GetJumpSpeed()) << rising;
            else
                EXPECT_LT(hero->GetVelocity().y, rising);
            for (int i = 0; i < 300 && hero->GetMoveState() != PMS_WALKING; ++i)
                level.Step();
            EXPECT_EQ(hero->GetMoveState(), PMS_WALKING);
            EXPECT_FALSE(hero->IsSuperJumping());
            for (int i = 0; i < 30; ++i)
                level.Step();
        }
    }), 0);
}

TEST_F(MKPlayerMoves, HurtSoundsDeathLivesAndRespawn)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        MovesLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        CListeningHero* hero = level.m_Hero;
        ASSERT_NE(hero, nullptr);
        CMkPlayerProperties& properties = hero->GetMkProperties();
        for (int i = 0; i < 20; ++i)
            level.Step();
        properties.SetHealth(properties.GetMaxHealth());
        properties.AddLives(3 - properties.GetLives());
        ASSERT_EQ(properties.GetLives(), 3);

        // Bad amounts are reported and change nothing.
        const float health = properties.GetHealth();
        hero->OnDamage(-1.0f, nullptr, nullptr);
        hero->OnDamage(std::nanf(""), nullptr, nullptr);
        EXPECT_FLOAT_EQ(properties.GetHealth(), health);
        EXPECT_EQ(level.Errors("DoOnDamage"), 2);

        // A steady sting: one "Mkgen1.wav" per 1000 to 1499 ms, every hit counts.
        for (int i = 0; i < 200; ++i) // 4 s
        {
            hero->OnDamage(0.02f, nullptr, nullptr);
            level.Step();
        }
        EXPECT_NEAR(properties.GetHealth(), health - 4.0f, 0.01f);
        std::vector<int> times;
        for (const auto& sound : hero->m_Sounds)
            if (sound.first.find("Mkgen1.wav") != std::string::npos)
                times.push_back(sound.second);
        std::string seen;
        for (const auto& sound : hero->m_Sounds)
            seen += sound.first + "@" + std::to_string(sound.second) + " ";
        ASSERT_GE(times.size(), 3u) << seen;
        EXPECT_LE(times.size(), 4u);
        for (size_t i = 1; i < times.size(); ++i)
        {
            EXPECT_GE(times[i] - times[i - 1], 1000);
            EXPECT_LE(times[i] - times[i - 1], 1520);
        }
        EXPECT_EQ(hero->GetAnimState(), 14);

        // The lethal hit: "death", one "MkGen7.wav", camera mode 5.
        const Vec3d respawnAt = properties.GetRespawnPosition();
        for (int i = 0; i < 40; ++i)
            level.Step({"MoveForward"});
        hero->OnDamage(1000.0f, nullptr, nullptr);
        hero->OnDamage(1000.0f, nullptr, nullptr);
        EXPECT_TRUE(hero->IsDead());
        EXPECT_EQ(hero->Count("MkGen7.wav"), 1);
        EXPECT_EQ(hero->GetFollowCamera()->GetMode(), CMkDop::MODE_FOLLOW);
        level.Step();
        EXPECT_EQ(hero->GetAnimState(), 11);
        EXPECT_EQ(level.Motion(), "death");

        // 2 x 1000 ms later a life less, back at the respawn point.
        for (int i = 0; i < 110 && !hero->IsRespawning(); ++i)
            level.Step();
        ASSERT_TRUE(hero->IsRespawning());
        EXPECT_EQ(properties.GetLives(), 2);
        EXPECT_FALSE(hero->IsDead());
        EXPECT_NEAR(Horizontal(hero->GetPosition(), respawnAt), 0.0f, 0.5f);
        EXPECT_FALSE(hero->IsInputEnabled());
        level.Step();
        EXPECT_EQ(level.Motion(), "re-spawn");
        // A second respawn while the motion plays changes nothing.
        hero->Respawn(Vec3d{100.0f, 0.0f, 100.0f}, 0.0f);
        EXPECT_NEAR(Horizontal(hero->GetPosition(), respawnAt), 0.0f, 0.5f);
        // The controls come back only after the motion.
        const Vec3d waiting = hero->GetPosition();
        int frames = 0;
        while (hero->IsRespawning() && frames < 500)
        {
            level.Step({"MoveForward"});
            if (hero->IsRespawning())
            {
                EXPECT_LT(Horizontal(waiting, hero->GetPosition()), 0.01f);
            }
            ++frames;
        }
        EXPECT_FALSE(hero->IsRespawning());
        EXPECT_TRUE(hero->IsInputEnabled());
        EXPECT_EQ(level.Motion(), "idle");

        // Protected for 5000 ms after the respawn; then the last life.
        for (int i = 0; i < 260; ++i)
            level.Step();
        properties.AddLives(-properties.GetLives());
        ASSERT_EQ(properties.GetLives(), 0);
        hero->OnDamage(1000.0f, nullptr, nullptr);
        ASSERT_TRUE(hero->IsDead());
        EXPECT_EQ(hero->Count("MkGen7.wav"), 2);
        for (int i = 0; i < 150; ++i)
            level.Step();
        EXPECT_EQ(properties.GetLives(), -1);
        EXPECT_FALSE(hero->IsRespawning());
        EXPECT_TRUE(hero->IsDead());
    }), 0);
}

TEST_F(MKPlayerMoves, ControlModeThatIsNoNumberTakesItsDefault)
{
    {
        std::ofstream ini(m_Folder / "Settings" / "GAME.INI");
        ini << "[Player]\nControlMode=sideways\n";
    }
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        // The settings' reports, caught where the program reports them.
        static std::vector<std::string> s_Reports;
        SetNaloReportErrorAtHook([](const char*, int, const std::string& a_Message) { s_Reports.push_back(a_Message); });
        MovesLevel level;
        ASSERT_TRUE(level.m_Level->m_Ready);
        ASSERT_NE(level.m_Hero, nullptr);
        EXPECT_EQ(level.m_Hero->GetControlMode(), 0);
        EXPECT_EQ(std::count_if(s_Reports.begin(), s_Reports.end(),
                                [](const std::string& r) { return r.find("[sideways] for setting ControlMode") != std::string::npos; }),
                  1);
        SetNaloReportErrorAtHook(nullptr);
    }), 0);
}
