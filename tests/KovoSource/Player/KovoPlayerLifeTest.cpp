// The player's life in its sub-level: made from the start entity through
// world loading, the links that reach it (texts, menu, communicator,
// collision queries), damage with its view shake and pain sounds, death,
// the restart and the respawn, and the way-point claim that leaves with it.
#include "PlayerTestSupport.h"

#include "KovoCollision.h"
#include "KovoCommunicator.h"
#include "KovoMenuGameLink.h"
#include "KovoStatesGameLink.h"
#include "KovoTextHooks.h"
#include "KovoWayPointSystem.h"
#include "KovoWorld.h"
#include "WorldTestSupport.h"

#include "Entities/EntitySet.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace playertest;

namespace
{
// The game states' view of the game: only its current sub-level.
class CCurrentSubLevelGame : public CKovoStatesGameLink
{
public:
    int GetCurrentStateId() override { return 0; }
    CKovoGameState* GetGameState(int) override { return nullptr; }
    CNaloRCPointer<IKovoEngineSubLevel> GetEmptySubLevel() override { return {}; }
    // Returns the sub-level the test stores in m_SubLevel before Install. The other lookups in
    // this class answer empty or null, apart from the frame-rate pair below.
    CNaloRCPointer<CKovoSubLevel> GetCurrentSubLevel() override { return m_SubLevel; }
    CNaloRCPointer<IKovoEngineSubLevel> GetEngineSubLevel(const CNaloRCPointer<CKovoSubLevel>&) override { return {}; }
    void ShowMessages() override {}
    CNaloRCPointer<IKovoStateFont> GetMenuFont() override { return {}; }
    CNaloRCPointer<IKovoStateFont> GetTextFont() override { return {}; }
    CNaloRCPointer<CKovoBitmap> GetBlackBitmap() override { return {}; }
    IKovoHUD* GetPlayerHUD(CKovoGO&) override { return nullptr; }
    IKovoStateCommunicator* GetPlayerCommunicator(CKovoGO&) override { return nullptr; }
    // The frame-rate lookups forward to the sub-level passed in, not to m_SubLevel.
    CKovoFrameRateStatistics& GetEngineFrameRate(CKovoSubLevel& a_SubLevel) override
    {
        return a_SubLevel.GetEngineFrameRate();
    }
    CKovoFrameRateStatistics& GetGameFrameRate(CKovoSubLevel& a_SubLevel) override
    {
        return a_SubLevel.GetGameFrameRate();
    }
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};

// Matches by substring, so a report is found even with other text around it on its line. Returns
// false on an empty list.
bool Contains(const std::vector<std::string>& a_Lines, const std::string& a_Text)
{
    for (const std::string& line : a_Lines)
        if (line.find(a_Text) != std::string::npos)
            return true;
    return false;
}

class KovoPlayerLife : public PlayerTest
{
};
} // namespace

TEST_F(KovoPlayerLife, WorldLoadingMakesThePlayerFromTheFirstStartAndTheLinksReachIt)
{
    // With two starts the player is made once, from the first start (x 100, heading 0.5), and the
    // second start is reported as an error.
    Load("room 0 0 0 512 256 512\nstart 100 0 100 0.5\nstart 300 0 300 1\n");
    EXPECT_EQ(m_PlayerGame.m_Created, 1);
    EXPECT_EQ(m_PlayerGame.m_Bindings, 1);
    EXPECT_TRUE(Contains(m_Application.m_Errors,
                         "SubLevel SubLevel1_1 (Test.bsp): More than one entity to create player from (PlayerStart)"));
    EXPECT_EQ(m_Player->GetNaloName(), "player");
    EXPECT_TRUE(m_Player->IsActive());
    EXPECT_EQ(m_Player->GetSubLevel().Get(), m_SubLevel.Get());
    EXPECT_NEAR(m_Player->GetPosition().x, 100.0f, 1e-4f);
    // The eye height of 54.08 is added to the start's y of 0.
    EXPECT_NEAR(m_Player->GetPosition().y, 54.08f, 1e-4f);
    EXPECT_FLOAT_EQ(m_Player->Input().m_View.y, 0.5f);
    EXPECT_EQ(m_Player->Properties().m_Entered, std::vector<CKovoSubLevel*>{m_SubLevel.Get()});
    EXPECT_EQ(m_Player->HUD().m_Changes, 1);

    // The sub-level asks the player for its eye height and its box.
    const Vec3d raised = m_SubLevel->AddPlayerEyeHeight(Vec3d{1.0f, 2.0f, 3.0f});
    // 2 + 54.08 = 56.08.
    EXPECT_NEAR(raised.y, 56.08f, 1e-4f);
    CKovoCollision ray(m_SubLevel);
    ray.m_TestPlayer = true;
    // The ray runs along z from 20 to 200 at x 100 and crosses the player standing at z 100. With
    // m_TestPlayer set, the hit is reported as a hit on the player.
    EXPECT_TRUE(ray.Check(Vec3d{100.0f, 40.0f, 20.0f}, Vec3d{100.0f, 40.0f, 200.0f}));
    EXPECT_TRUE(ray.m_HitPlayer);

    // The texts, the menu and the communicator find the current player.
    float health = 0.0f;
    std::string name;
    // The text hooks report health 100 and the name "Player", which differs in case from the nalo
    // name "player" checked above.
    ASSERT_TRUE(KovoGetCurrentPlayer(&health, &name));
    EXPECT_FLOAT_EQ(health, 100.0f);
    EXPECT_EQ(name, "Player");
    EXPECT_EQ(KovoGetTextCommunicator(), &m_Player->Communicator());
    CCurrentSubLevelGame game;
    game.m_SubLevel = m_SubLevel;
    // The stub is installed only for these calls and is uninstalled below, while the local object
    // still exists.
    CKovoStatesGameLink::Install(&game);
    IKovoPlayerGameProperties* properties = CKovoMenuGameLink::Get().GetPlayerGameProperties();
    EXPECT_EQ(properties, m_Player->GetGameProperties());
    if (properties != nullptr)
    {
        properties->SetGodMode(true);
        properties->GiveAll();
    }
    EXPECT_TRUE(m_Player->Properties().IsGodMode());
    EXPECT_EQ(m_Player->Properties().m_GiveAll, 1);
    CKovoStatesGameLink::Install(nullptr);

    // The level script's natives see the sub-level's player as their player.
    auto* scriptPlayer = dynamic_cast<IKovoPlayer*>(m_SubLevel->GetPlayer());
    ASSERT_NE(scriptPlayer, nullptr);
    EXPECT_EQ(scriptPlayer->GetGameProperties(), properties);
    EXPECT_EQ(scriptPlayer->GetCommunicator(), &m_Player->Communicator());
    // Adding the eye height to the origin gives just the eye height.
    EXPECT_NEAR(scriptPlayer->AddEyeHeight(Vec3d{0.0f, 0.0f, 0.0f}).y, 54.08f, 1e-4f);

    // The companions get their frame calls, the level its last-played time.
    Frame();
    EXPECT_EQ(m_Player->HUD().m_Frames, 1);
    EXPECT_EQ(m_Player->Communicator().m_Frames, 1);
    EXPECT_EQ(m_PlayerGame.m_LastPlayed, 1);
    EXPECT_EQ(m_Player->Input().m_Updates, 1);
    EXPECT_EQ(m_Player->Input().m_EndFreezes, 1);
}

TEST_F(KovoPlayerLife, WithoutAStartEntityThePlayerStandsAtTheOriginAndItIsReportedTwice)
{
    // The room reaches below 0, so the origin lies inside it. With no start the player stands at x
    // 0 on the eye height with heading 0, and the missing start is reported exactly twice.
    Load("room -256 -64 -256 256 256 256\n");
    EXPECT_NEAR(m_Player->GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(m_Player->GetPosition().y, 54.08f, 1e-4f);
    EXPECT_FLOAT_EQ(m_Player->Input().m_View.y, 0.0f);
    int reports = 0;
    for (const std::string& error : m_Application.m_Errors)
        if (error == "SubLevel SubLevel1_1 (Test.bsp): No entity to create player from (PlayerStart)")
            ++reports;
    EXPECT_EQ(reports, 2);
}

TEST_F(KovoPlayerLife, LeavingTheSubLevelGivesTheWayPointClaimBack)
{
    Load(c_Hall);
    Frame();
    CKovoWayPoint* near = m_SubLevel->GetWayPointSystem()->FindWayPoint("Near");
    // After one frame the player has claimed the way point "Near" of c_Hall, which puts one cursor
    // on it.
    ASSERT_EQ(near->GetNumberOfCursors(), 1);
    // Removing the player alone gives the cursor back and clears both the player's occupied id and
    // the sub-level's player. The test then deletes the removed player itself and clears m_Player.
    m_SubLevel->RemoveGameObject(m_Player);
    EXPECT_EQ(near->GetNumberOfCursors(), 0);
    EXPECT_FALSE(m_Player->GetOccupiedWayPointId().IsValid());
    EXPECT_EQ(m_SubLevel->GetPlayer(), nullptr);
    delete m_Player;
    m_Player = nullptr;
}

TEST_F(KovoPlayerLife, AWayPointClaimedByACursorIsNotTaken)
{
    Load(c_Hall);
    CKovoWayPoint* near = m_SubLevel->GetWayPointSystem()->FindWayPoint("Near");
    // A cursor added before the first frame keeps the player from claiming Near. The test takes
    // that cursor away again at the end.
    near->AddCursors(1);
    Frame();
    EXPECT_FALSE(m_Player->GetOccupiedWayPointId().IsValid());
    EXPECT_EQ(near->GetNumberOfCursors(), 1);
    near->AddCursors(-1);
}

TEST_F(KovoPlayerLife, DamageShakesTheViewPlaysPainSoundsWithAPauseAndKills)
{
    Load(c_Hall);
    Frame();
    Frame();
    // A hit from the side: the view shakes and the HUD shows where from.
    gametest::CRecordingGO enemy("Enemy", Vec3d{64.0f, 54.08f, 228.0f});
    // A hit of 5 from the enemy takes health from 100 to 95, adds one direction on the HUD and a
    // view shake, and plays Mkgen1.wav because 5 is below 10.
    m_Player->OnDamage(5.0f, &enemy, nullptr);
    EXPECT_EQ(m_Player->Properties().m_Health, 95.0f);
    ASSERT_EQ(m_Player->HUD().m_Directions.size(), 1u);
    const float shake = std::fabs(m_Player->GetViewShake().x) + std::fabs(m_Player->GetViewShake().z);
    EXPECT_GT(shake, 0.0f);
    EXPECT_EQ(m_Player->SoundsOf("Mkgen1.wav").size(), 1u);
    // A second hit inside the pause is silent; heavy damage later is not.
    m_Player->OnDamage(20.0f, nullptr, nullptr);
    // A hit of 20 would pick Mkgen2.wav, but it lands inside the pause after the first sound.
    // Health goes from 95 to 75.
    EXPECT_TRUE(m_Player->SoundsOf("Mkgen2.wav").empty());
    // 80 frames of 20 ms make the 1600 ms checked below, and they also outlast the sound pause.
    for (int i = 0; i < 80; ++i)
        Frame();
    // The shake halves every 200 ms: 1600 ms leave 1/256 of it.
    EXPECT_NEAR(std::fabs(m_Player->GetViewShake().x) + std::fabs(m_Player->GetViewShake().z), shake / 256.0f,
                shake * 1e-4f);
    // 40 more takes health from 75 to 35 and plays MkGen3.wav.
    m_Player->OnDamage(40.0f, nullptr, nullptr);
    EXPECT_EQ(m_Player->SoundsOf("MkGen3.wav").size(), 1u);

    // Death: the death sound, the view rolls over in the first second.
    m_Player->OnDamage(50.0f, nullptr, nullptr);
    // 50 more takes the 35 below zero, so the player dies.
    EXPECT_TRUE(m_Player->IsDead());
    EXPECT_EQ(m_Player->SoundsOf("MkGen7.wav").size(), 1u);
    // 60 frames, 1.2 s, bring the view roll to -π/2, which is kept in the input's frozen values.
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_FALSE(m_Player->Input().m_Frozen.empty());
    EXPECT_NEAR(m_Player->Input().m_Frozen.back(), -3.14159265f / 2.0f, 1e-4f);
    for (int i = 0; i < 60; ++i)
        Frame();
    // Another 1.2 s with no key pressed still asks the game for nothing.
    EXPECT_TRUE(m_PlayerGame.m_Requested.empty());
    // After both timers a key press restarts the sub-level (no World entity).
    m_Player->Input().m_Jump = true;
    // FramesUntil gives up after 5 frames. The game receives exactly one request, "restart".
    EXPECT_TRUE(FramesUntil([&] { return !m_PlayerGame.m_Requested.empty(); }, 5));
    EXPECT_EQ(m_PlayerGame.m_Requested, std::vector<std::string>{"restart"});

    // Respawning places the player, restores health and starts the grace.
    m_Player->Respawn(Vec3d{100.0f, 0.0f, 100.0f}, 0.25f);
    // Respawning at y 0 puts the eye at 54.08, and the HUD's last fade is 5000.
    EXPECT_FALSE(m_Player->IsDead());
    EXPECT_NEAR(m_Player->GetPosition().y, 54.08f, 1e-4f);
    EXPECT_EQ(m_Player->HUD().m_Fades.back(), 5000);
}

TEST_F(KovoPlayerLife, DestroyKillsEvenInGodModeAndGodModeStopsDamageAndShake)
{
    Load(c_Hall);
    Frame();
    // With god mode set straight on the properties, a hit of 30 leaves health at 100, adds no
    // shake and plays no sound beside the looping one.
    m_Player->Properties().SetGodMode(true);
    gametest::CRecordingGO enemy("Enemy", Vec3d{64.0f, 54.08f, 228.0f});
    m_Player->OnDamage(30.0f, &enemy, nullptr);
    EXPECT_EQ(m_Player->Properties().m_Health, 100.0f);
    EXPECT_EQ(m_Player->GetViewShake().x, 0.0f);
    EXPECT_TRUE(m_Player->m_Sounds.size() == 1u); // only the looping sound
    // OnDestroy kills the player through god mode and plays the death sound, but leaves the object
    // not destroyed.
    m_Player->OnDestroy(nullptr, nullptr);
    EXPECT_TRUE(m_Player->IsDead());
    EXPECT_FALSE(m_Player->IsDestroyed());
    EXPECT_EQ(m_Player->SoundsOf("MkGen7.wav").size(), 1u);
}

TEST_F(KovoPlayerLife, AFailingCreateActorIsReportedAndThePlayerStaysUsable)
{
    // The static flag makes CreateActor fail for this load only and is set back at once, so later
    // loads build actors normally.
    CTestPlayer::m_CreateActorResult = false;
    Load(c_Hall);
    CTestPlayer::m_CreateActorResult = true;
    EXPECT_TRUE(Contains(m_Application.m_Errors, "CKovoPlayer::DoInit() fails"));
    // After the reported failure, one frame of input still moves the player past x 64.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    Frame();
    EXPECT_GT(m_Player->GetPosition().x, 64.0f);
}

TEST_F(KovoPlayerLife, TheStartRecordsMatchTheLoadedClassesAndADeathMatchStartStandsIn)
{
    // The "start" line gives a PlayerStart record, and DeathMatchStart is declared with the two
    // fields the game reads.
    Load("room 0 0 0 512 256 512\nclass DeathMatchStart Origin:point Heading:float\n"
         "entity DeathMatchStart Origin=\"200 8 300\" Heading=1.25\nstart 1 2 3 4\n");
    EXPECT_TRUE(CheckPlayerStartLayout(geWorld_GetEntitySet(m_SubLevel->GetEngineWorld(), "PlayerStart")));
    EXPECT_TRUE(CheckDeathMatchStartLayout(geWorld_GetEntitySet(m_SubLevel->GetEngineWorld(), "DeathMatchStart")));
    // The sub-level is exited and its world released before the next Load on the same sub-level.
    m_SubLevel->Exit();
    m_SubLevel->ReleaseWorld();
    Load("room 0 0 0 512 256 512\nclass DeathMatchStart Origin:point Heading:float\n"
         "entity DeathMatchStart Origin=\"200 8 300\" Heading=1.25\n");
    // Without any PlayerStart, the DeathMatchStart places the player at x 200 and y 8 + 54.08,
    // with heading 1.25.
    EXPECT_NEAR(m_Player->GetPosition().x, 200.0f, 1e-4f);
    EXPECT_NEAR(m_Player->GetPosition().y, 8.0f + 54.08f, 1e-4f);
    EXPECT_FLOAT_EQ(m_Player->Input().m_View.y, 1.25f);
}

TEST_F(KovoPlayerLife, StartAndPathRecordsOfAnotherShapeAreReportedByClassAndFieldAndNeverRead)
{
    // Each level lays one record class out otherwise than the game reads it:
    // its entities are left out with a report naming class and field, and
    // the player stands at the next choice (x of the eye, 0 for the origin).
    struct Case
    {
        const char* Level;
        const char* ClassName;
        const char* Report;
        float X;
    };
    // Each case traced: a PlayerStart with an int heading is rejected, so the player stands at the
    // DeathMatchStart, x 200. A DeathMatchStart without Heading leaves the origin, x 0. A
    // PlayerCheckPoint with Name before Origin differs at Origin. A GrobberPathPoint with a float
    // SubSystem differs there. The last two cases fall back to their start at x 300.
    const Case cases[] = {
        {"class PlayerStart Origin:point Reserved:int Heading:int Version1011:int\n"
         "entity PlayerStart Origin=\"100 0 100\" Reserved=0 Heading=2 Version1011=1011\n"
         "class DeathMatchStart Origin:point Heading:float\n"
         "entity DeathMatchStart Origin=\"200 8 300\" Heading=1.25\n",
         "PlayerStart", "class PlayerStart do not have the fields the game reads (field Heading differs)", 200.0f},
        {"class DeathMatchStart Origin:point\nentity DeathMatchStart Origin=\"200 8 300\"\n", "DeathMatchStart",
         "class DeathMatchStart do not have the fields the game reads (field Heading differs)", 0.0f},
        {"class PlayerCheckPoint Name:string Origin:point\nentity PlayerCheckPoint Name=a Origin=\"1 2 3\"\n"
         "start 300 0 300\n",
         "PlayerCheckPoint", "class PlayerCheckPoint do not have the fields the game reads (field Origin differs)",
         300.0f},
        {"class GrobberPathPoint Origin:point Name:string SubSystem:float Kind:int Neighbour1:GrobberPathPoint "
         "Neighbour2:GrobberPathPoint Neighbour3:GrobberPathPoint Neighbour4:GrobberPathPoint Door:model\n"
         "entity GrobberPathPoint %Name%=P Origin=\"64 8 64\" Name=P SubSystem=1.5\nstart 300 0 300\n",
         "GrobberPathPoint",
         "class GrobberPathPoint do not have the fields the game reads (field SubSystem differs)", 300.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ClassName);
        Load(std::string("room 0 0 0 512 256 512\n") + c.Level);
        // None of the rejected class's entities is kept.
        EXPECT_EQ(m_SubLevel->GetEntityCount(c.ClassName), 0);
        bool reported = false;
        for (const std::string& line : ErrorLogLines())
            reported = reported || line.find(c.Report) != std::string::npos;
        EXPECT_TRUE(reported) << c.Report;
        ASSERT_NE(m_Player, nullptr);
        EXPECT_NEAR(m_Player->GetPosition().x, c.X, 1e-4f);
        // The world is released between cases, so each Load starts afresh.
        m_SubLevel->Exit();
        m_SubLevel->ReleaseWorld();
    }
}

TEST_F(KovoPlayerLife, AWorldThatHandlesRespawnsGetsTheRespawnEventInsteadOfARestart)
{
    // The World entity needs worldtest's factories, and its Text is "respawn".
    worldtest::InstallFactories(m_Game);
    Load("room 0 0 0 512 256 512\nclass World Origin:point Name:string Text:string\n"
         "entity World Origin=\"1 2 3\" Name=Main Text=respawn\nstart 64 0 64\n");
    // 200 damage kills the player at once.
    m_Player->OnDamage(200.0f, nullptr, nullptr);
    ASSERT_TRUE(m_Player->IsDead());
    m_Player->Input().m_Action = true;
    // After the action key, a single fade of 2500 appears within 200 frames and no restart is
    // requested.
    ASSERT_TRUE(FramesUntil([&] { return !m_Player->HUD().m_Fades.empty(); }, 200));
    EXPECT_EQ(m_Player->HUD().m_Fades, std::vector<int32_t>{2500});
    EXPECT_TRUE(m_PlayerGame.m_Requested.empty());
    // Asked once only while the respawn is pending.
    for (int i = 0; i < 20; ++i)
        Frame();
    // Twenty more frames bring no second fade.
    EXPECT_EQ(m_Player->HUD().m_Fades.size(), 1u);
    m_Player->Respawn(Vec3d{64.0f, 0.0f, 64.0f}, 0.0f);
    // Respawn adds a fade of 5000 and restores full health.
    EXPECT_EQ(m_Player->HUD().m_Fades.back(), 5000);
    EXPECT_EQ(m_Player->Properties().GetHealth(), 100.0f);
}

TEST_F(KovoPlayerLife, AnUpwardPushThrowsThePlayerUp)
{
    Load("room 0 0 0 512 256 512\nstart 256 4 256\n");
    Frame();
    // The start lies 4 units up, so the test waits until the player has landed and walks.
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_WALKING; }, 200));
    // An upward push of 10 while walking starts a jump.
    m_Player->AddPushVector(Vec3d{0.0f, 10.0f, 0.0f});
    Frame();
    EXPECT_EQ(m_Player->GetMoveState(), PMS_JUMPING);
    EXPECT_GT(m_Player->GetPosition().y, 54.08f + 5.0f);
    // One 20 ms frame takes the jump speed of 320 down by 800 × 0.02 = 16, which leaves 304.
    EXPECT_FLOAT_EQ(m_Player->GetVelocity().y, 320.0f - 800.0f * 0.02f);
    // Subtracting the same vector brings the push back to 0, and the player then lands again.
    m_Player->SubtractPushVector(Vec3d{0.0f, 10.0f, 0.0f});
    EXPECT_EQ(m_Player->GetPushVector().y, 0.0f);
    EXPECT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_WALKING; }, 200));
}
