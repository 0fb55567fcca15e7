// Pick-up items and the generic level actor in a generated level on the
// running engine wrapper with SoftDrv, each case in its own child process:
// a crate killed by damage bursts into particles that bounce on the floor,
// rest, fade and vanish; a coin the player walks into is taken, leaves the
// world and grows back in.
#include "LevelObjectsTestSupport.h"

#include "KovoActorParticle.h"
#include "KovoGlobalSettings.h"
#include "KovoItem.h"
#include "KovoItemSettings.h"
#include "PlayerTestSupport.h"

#include "NaloIniFileSystem.h"
#include "NaloSetting.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace effectstest;
using namespace objectstest;

namespace
{
class LevelObjects : public CChildTest
{
};

CKovoActorDefMgr& Definitions()
{
    return *dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr());
}
} // namespace

TEST_F(LevelObjects, AKilledCrateThrowsItsParticlesWhichBounceRestFadeAndVanish)
{
    RunInChild([] {
        CRecordingExplosions explosions;
        Start start("entity KovoAnyActor NaloName=Crate ActorName=crate Origin=\"128 0 128\" AutoPlace=2\n"
                    "entity KovoAnyActor NaloName=Shelf ActorName=crate Origin=\"40 20 128\" AutoPlace=1 "
                    "MotionName=<NULL> MotionSpeed=1000\n"
                    "entity KovoAnyActor NaloName=Nameless Origin=\"10 20 30\"\n"
                    "entity KovoAnyActor NaloName=Escape ActorName=../crate Origin=\"10 20 30\"\n",
                    Rooms(), AddFactories);
        ASSERT_TRUE(start.m_Ready);
        auto* crate = dynamic_cast<CKovoAnyActor*>(start.m_SubLevel->FindGameObjectByNaloName("Crate"));
        auto* shelf = dynamic_cast<CKovoAnyActor*>(start.m_SubLevel->FindGameObjectByNaloName("Shelf"));
        ASSERT_NE(crate, nullptr);
        ASSERT_NE(shelf, nullptr);
        EXPECT_TRUE(start.HasError("Any actor at position (10,20,30) has no name"));
        EXPECT_TRUE(start.HasError("Any actor at position (10,20,30) has an invalid name"));
        EXPECT_EQ(start.m_SubLevel->FindGameObjectByNaloName("Escape"), nullptr);
        EXPECT_FALSE(std::filesystem::exists("crate.ini"));

        // Placed on the floor below it, and half its depth in front of the
        // wall at x = 0; "<NULL>" is no motion, so its speed is never checked.
        EXPECT_NEAR(crate->GetPosition().y, 0.0f, 0.5f);
        const ExtentBox& box = shelf->GetExtBox();
        EXPECT_NEAR(shelf->GetPosition().x, (box.Max.x - box.Min.x) * 0.5f, 0.5f);
        EXPECT_FALSE(start.HasError("Invalid MotionSpeed"));
        EXPECT_TRUE(crate->m_Destroyable);

        // Pieces and chips are loaded before they are thrown.
        Definitions().FindActorDef("piece.act");
        Definitions().FindActorDef("chip.act");
        GET_GLOBAL_SETTING_DisplayEffects().SetValue("1");
        start.Look(128.0f, 40.0f, 250.0f, 0.0f);
        start.Run(2, 20);
        const std::vector<uint32_t> whole = start.RenderFrame();

        crate->OnDamage(20.0f, nullptr, nullptr);
        EXPECT_FALSE(start.HasError("wasn't preloaded"));
        int pieces = 0, chips = 0;
        for (CKovoActorParticle* particle : AllOf<CKovoActorParticle>(start.m_SubLevel))
        {
            if (dynamic_cast<CKovoAnyActor*>(particle) != nullptr)
                continue;
            pieces += particle->GetDefinitionName() == "piece.act" ? 1 : 0;
            chips += particle->GetDefinitionName() == "chip.act" ? 1 : 0;
            EXPECT_TRUE(particle->IsMoving());
            EXPECT_GT(particle->GetVelocity().y, 0.0f);
        }
        // Effects level 1: MinNr up to MinNr + (MaxNr - MinNr) / 3.
        EXPECT_GE(pieces, 5);
        EXPECT_LE(pieces, 6);
        EXPECT_GE(chips, 3);
        EXPECT_LE(chips, 5);
        // One explosion, at 0.3 of the longest side, with the damage share.
        ASSERT_EQ(explosions.m_Made.size(), 1u);
        EXPECT_FLOAT_EQ(explosions.m_Made[0].m_DamagePercentage, 25.0f * 0.46875f);
        EXPECT_EQ(explosions.m_Made[0].m_StartDelay, 0);

        // The pieces fly up and come down on the floor of the room.
        start.Run(5, 20);
        EXPECT_GT(Changed(whole, start.RenderFrame()), 200);
        std::map<std::string, int> restBounces;
        std::map<std::string, float> restHeight;
        std::map<std::string, int> fadeFrames;
        int frames = 0;
        for (; frames < 1000; ++frames)
        {
            std::vector<CKovoActorParticle*> live;
            for (CKovoActorParticle* particle : AllOf<CKovoActorParticle>(start.m_SubLevel))
                if (dynamic_cast<CKovoAnyActor*>(particle) == nullptr)
                    live.push_back(particle);
            if (live.empty())
                break;
            for (CKovoActorParticle* particle : live)
            {
                if (!particle->IsMoving() && restBounces.count(particle->GetName()) == 0)
                {
                    restBounces[particle->GetName()] = particle->GetBounceCount();
                    restHeight[particle->GetName()] = particle->GetPosition().y;
                    EXPECT_TRUE(particle->IsFading());
                    EXPECT_EQ(particle->GetLifeTime().GetLifeTime(), 2000);
                }
                if (particle->IsFading())
                    ++fadeFrames[particle->GetName()];
                EXPECT_GT(particle->GetPosition().y, -0.1f);
            }
            start.Run(1, 20);
        }
        EXPECT_LT(frames, 1000);
        EXPECT_EQ(static_cast<int>(restBounces.size()), pieces + chips);
        for (const auto& [name, bounces] : restBounces)
        {
            EXPECT_GT(bounces, 10) << name;
            EXPECT_LT(restHeight[name], 3.0f) << name;
            // About two seconds of 20 ms frames.
            EXPECT_GE(fadeFrames[name], 95) << name;
            EXPECT_LE(fadeFrames[name], 102) << name;
        }
        EXPECT_LT(Changed(whole, start.RenderFrame()), Changed(whole, std::vector<uint32_t>(whole.size(), 0)));

        // Dropped, the shelf falls to the floor as a box around its bones and
        // stays there for good; a second "drop" changes nothing.
        EXPECT_TRUE(shelf->OnCommand("DROP", nullptr, CNSArgList()));
        EXPECT_TRUE(shelf->IsMoving());
        start.Run(3, 20);
        const Vec3d falling = shelf->GetVelocity();
        EXPECT_LT(falling.y, 0.0f);
        EXPECT_TRUE(shelf->OnCommand("drop", nullptr, CNSArgList()));
        EXPECT_FLOAT_EQ(shelf->GetVelocity().y, falling.y);
        for (int i = 0; i < 500 && shelf->IsMoving(); ++i)
            start.Run(1, 20);
        EXPECT_FALSE(shelf->IsMoving());
        EXPECT_GT(shelf->GetBounceCount(), 10);
        const ExtentBox bones = shelf->ComputeLocalBoundingBox();
        EXPECT_NEAR(shelf->GetPosition().y + bones.Min.y, 0.0f, 1.0f);
        start.Run(200, 20);
        EXPECT_FALSE(shelf->IsDestroyed());
        EXPECT_FALSE(shelf->IsFading());
    });
}

TEST_F(LevelObjects, ACoinWalkedIntoIsTakenLeavesTheWorldAndGrowsBack)
{
    RunInChild([] {
        Start start("", Rooms(), AddFactories);
        ASSERT_TRUE(start.m_Ready);
        std::vector<uint8_t> script;
        CKovoItemSettings::Reload();
        EXPECT_EQ(CKovoItemSettings::Get().m_RespawnTime, 3000);
        CKovoItem::ResetFloatCounter();
        auto* coin = new CKovoItem("Coin#0", "coin", true);
        auto* once = new CKovoItem("Once#0", "coin", false);
        EXPECT_NEAR(coin->GetFloatPhase(), 1.5707963f, 1e-5f);
        EXPECT_NEAR(once->GetFloatPhase(), 3.1415927f, 1e-5f);
        coin->SetPosition(Vec3d{128.0f, 30.0f, 128.0f});
        once->SetPosition(Vec3d{500.0f, 30.0f, 60.0f});
        coin->SetNaloName("Coin");
        once->SetNaloName("Once");
        coin->SetActive(true);
        start.Look(128.0f, 30.0f, 250.0f, 0.0f);
        const std::vector<uint32_t> empty = start.RenderFrame();
        once->SetActive(true);
        start.m_SubLevel->AddGameObject(coin);
        start.m_SubLevel->AddGameObject(once);
        auto* player = new CTouchingPlayer(Vec3d{40.0f, 0.0f, 128.0f});
        start.m_SubLevel->AddGameObject(player);
        start.m_SubLevel->SetPlayer(player);
        LoadEventScript(start, script);
        EXPECT_EQ(coin->GetUserFlags(), CKovoItem::c_TouchedByPlayer);
        // Put on the floor below it, drawn invisible until its first frame.
        EXPECT_NEAR(coin->GetPosition().y, 0.0f, 0.5f);
        coin->OnRender();
        EXPECT_FLOAT_EQ(coin->GetScale().x, 0.001f);

        // The grow-in at the start of the level, then 18 units above the floor.
        start.Run(160, 20);
        EXPECT_EQ(coin->GetState(), CKovoItem::Present);
        EXPECT_NEAR(coin->GetPosition().y, 18.0f, 0.5f);
        const std::vector<uint32_t> shown = start.RenderFrame();
        EXPECT_GT(Changed(empty, shown), 300);

        // The player walks into the coin; only its touch takes it.
        coin->OnCollide(once);
        EXPECT_EQ(coin->GetState(), CKovoItem::Present);
        const Vec3d base = coin->GetBasePosition();
        for (float x = 40.0f; x <= 128.0f; x += 8.0f)
        {
            player->SetPosition(Vec3d{x, 0.0f, 128.0f});
            const Vec3d p = coin->GetPosition();
            if (std::fabs(p.x - x) < 16.0f && std::fabs(p.z - 128.0f) < 16.0f)
                coin->OnCollide(player);
            start.Run(1, 20);
        }
        EXPECT_EQ(Events()[c_Pickup], 1);
        EXPECT_EQ(coin->GetState(), CKovoItem::Gone);
        EXPECT_FALSE(coin->IsAddedToWorld());
        EXPECT_LT(Changed(empty, start.RenderFrame()), 50);
        coin->OnCollide(player);
        EXPECT_EQ(Events()[c_Pickup], 1);

        // Back after three seconds: at one second of its grow-in 0.7769 of its size.
        int gone = 0;
        while (coin->GetState() == CKovoItem::Gone && gone < 400)
        {
            start.Run(1, 20);
            ++gone;
        }
        EXPECT_GE(gone * 20, 3000 - 400);
        EXPECT_LE(gone * 20, 3020);
        while (coin->GetAppearTime() < 1000)
            start.Run(1, 20);
        EXPECT_EQ(coin->GetAppearTime(), 1000);
        EXPECT_NEAR(coin->GetScale().x / coin->GetBaseScale().x, 0.7769f, 1e-3f);
        EXPECT_NEAR(coin->GetScale().z / coin->GetBaseScale().z, 0.7769f, 1e-3f);
        EXPECT_NEAR(coin->GetPosition().y, base.y + 18.0f, 0.5f);
        EXPECT_TRUE(coin->IsAddedToWorld());
        EXPECT_GT(Changed(empty, start.RenderFrame()), 100);

        // An item that does not respawn is gone for good; "destroy" in any case removes one.
        start.Run(1, 20);
        once->OnCollide(player);
        start.Run(3, 20);
        EXPECT_EQ(once->GetState(), CKovoItem::Present);
        EXPECT_FALSE(once->IsAddedToWorld());
        once->OnCollide(player);
        EXPECT_EQ(Events()[c_Pickup], 2);
        EXPECT_TRUE(coin->OnCommand("dEsTrOy", nullptr, CNSArgList()));
        EXPECT_TRUE(coin->IsDestroyed());
        EXPECT_TRUE(player->m_Damage.empty());
    });
}

namespace
{
// The framework player's display, counting pick-ups.
class CPickUpHUD : public playertest::CRecordingHUD
{
public:
    void OnItemPickedUp() override { ++m_PickUps; }
    int m_PickUps = 0;
};

class CWalkingPlayer : public playertest::CTestPlayer
{
public:
    std::unique_ptr<IKovoHUD> CreateHUD(CKovoPlayer*) override { return std::make_unique<CPickUpHUD>(); }
};

class CWalkingPlayerGame : public playertest::CTestPlayerGame
{
public:
    CKovoPlayer* CreatePlayer() override { return new CWalkingPlayer(); }
};
} // namespace

TEST_F(LevelObjects, TheFrameworkPlayerWalkingIntoACoinTakesIt)
{
    RunInChild([] {
        Start start("", Rooms(), AddFactories);
        ASSERT_TRUE(start.m_Ready);
        std::vector<uint8_t> script;
        CKovoItemSettings::Reload();
        auto* coin = new CKovoItem("Coin#0", "coin", true);
        coin->SetPosition(Vec3d{160.0f, 30.0f, 128.0f});
        coin->SetNaloName("Coin");
        coin->SetActive(true);
        start.m_SubLevel->AddGameObject(coin);
        CWalkingPlayerGame game;
        CKovoPlayerGameLink::Install(&game);
        auto* player = dynamic_cast<CWalkingPlayer*>(CKovoPlayer::CreateFromSubLevel(start.m_SubLevel));
        ASSERT_NE(player, nullptr);
        start.m_SubLevel->AddGameObject(player);
        CNaloRCPointer<CKovoCamera> camera(new CKovoCamera("PlayerCamera"));
        ASSERT_TRUE(camera->Init(640, 480, true));
        player->SetCamera(camera);
        LoadEventScript(start, script);
        start.Run(160, 20);
        ASSERT_EQ(coin->GetState(), CKovoItem::Present);

        // Facing +x, forward: the player walks from x = 64 through the coin.
        player->Input().m_View.y = -1.5707963f;
        player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
        for (int i = 0; i < 40 && coin->GetState() == CKovoItem::Present; ++i)
            start.Run(1, 20);
        EXPECT_GT(player->GetPosition().x, 100.0f);
        EXPECT_EQ(Events()[c_Pickup], 1);
        EXPECT_EQ(static_cast<CPickUpHUD&>(player->HUD()).m_PickUps, 1);
        start.Run(2, 20);
        EXPECT_FALSE(coin->IsAddedToWorld());
        // Not in its way: the player walks on past where it stood.
        start.Run(10, 20);
        EXPECT_GT(player->GetPosition().x, 180.0f);
        player->Input().m_Direction = {0.0f, 0.0f, 0.0f};

        // Floating items need a "bounce" motion; the coin has none.
        WriteText("Settings/Items.ini", "[General]\nFloat=1\nFloatSpeed=2\n");
        CNaloIniFileSystem::DeleteInstance();
        CKovoItemSettings::Reload();
        EXPECT_FLOAT_EQ(CKovoItemSettings::Get().m_FloatPhaseSpeed, 3.1415927f);
        auto* still = new CKovoItem("Still#0", "coin", false);
        EXPECT_FALSE(still->GetFloats());
        EXPECT_TRUE(start.m_Application.m_Warnings.size() > 0 &&
                    start.m_Application.m_Warnings.back().find("Float motion missing") != std::string::npos);
        delete still;
        camera.Release();
        CKovoPlayerGameLink::Install(nullptr);
    });
}
