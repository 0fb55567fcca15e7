// Beams in a generated level on the running engine wrapper with SoftDrv, in
// a child process each: the player crossing a beam is hurt and sets it off,
// a trip bomb's beam blows its bomb up into pieces and an explosion, beams
// find their walls, and bad entity values are reported and replaced.
#include "LevelObjectsTestSupport.h"

#include "KovoActorParticle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace effectstest;
using namespace objectstest;

namespace
{
class Beams : public CChildTest
{
};

CKovoEffectBeam* Beam(Start& a_Start, const char* a_Name)
{
    return dynamic_cast<CKovoEffectBeam*>(a_Start.m_SubLevel->FindGameObjectByNaloName(a_Name));
}

void ExpectNear(const Vec3d& a_Actual, float a_X, float a_Y, float a_Z)
{
    EXPECT_NEAR(a_Actual.x, a_X, 0.5f);
    EXPECT_NEAR(a_Actual.y, a_Y, 0.5f);
    EXPECT_NEAR(a_Actual.z, a_Z, 0.5f);
}

const char* const c_Beams =
    "entity Target %Name%=LaserEnd Origin=\"236 30 200\"\n"
    "entity EffectBeamEntity NaloName=Laser Origin=\"20 30 200\" EndPoint=LaserEnd Type=0 DamagePerSecond=50 "
    "Width=4 Color=\"255 0 0\" ColorAlpha=300 TriggerDelay=0.5 CommandOnEnter=Hit Enabled=1 "
    "TriggerSound=../../secret.wav\n"
    "entity EffectBeamEntity NaloName=Trip Origin=\"100 30 2\" StickToWall=1 Type=1 Enabled=1 TriggerOnce=1\n"
    "entity EffectBeamEntity NaloName=Up Origin=\"60 20 60\" Type=2 Enabled=0\n"
    "entity EffectBeamEntity NaloName=Odd Origin=\"60 20 60\" Type=7 Width=0 DamagePerSecond=-3 Enabled=0\n";
} // namespace

TEST_F(Beams, ACrossingHurtsThePlayerAndSetsTheBeamsOffATripBombBlowsUp)
{
    RunInChild([] {
        CRecordingExplosions explosions;
        Start start(c_Beams, Rooms(), AddFactories);
        ASSERT_TRUE(start.m_Ready);
        CKovoEffectBeam* laser = Beam(start, "Laser");
        CKovoEffectBeam* trip = Beam(start, "Trip");
        CKovoEffectBeam* up = Beam(start, "Up");
        CKovoEffectBeam* odd = Beam(start, "Odd");
        ASSERT_NE(laser, nullptr);
        ASSERT_NE(trip, nullptr);
        ASSERT_NE(up, nullptr);
        ASSERT_NE(odd, nullptr);

        // Bad values reported and replaced; a sound name may not leave its folder.
        EXPECT_TRUE(start.HasError("CKovoEffectBeam::CKovoEffectBeam() : Invalid ColorAlpha value"));
        EXPECT_FLOAT_EQ(laser->GetAlpha(), 255.0f);
        EXPECT_TRUE(start.HasError("CKovoEffectBeam::CKovoEffectBeam() : Invalid TriggerSound value"));
        EXPECT_TRUE(laser->GetTriggerSoundFile().empty());
        EXPECT_EQ(laser->GetDelay(), 500);
        EXPECT_TRUE(start.HasError("CKovoEffectBeam::CKovoEffectBeam() : Invalid Type value"));
        EXPECT_TRUE(start.HasError("CKovoEffectBeam::CKovoEffectBeam() : Invalid Width value"));
        EXPECT_TRUE(start.HasError("CKovoEffectBeam::CKovoEffectBeam() : Invalid DamagePerSecond value"));
        EXPECT_EQ(odd->GetType(), CKovoEffectBeam::BT_CUSTOM);
        EXPECT_FLOAT_EQ(odd->GetWidth(), 1.0f);
        EXPECT_FLOAT_EQ(odd->GetDamagePerSecond(), 10.0f);

        // Placed: the laser between its points; the trip wire on the wall at
        // z = 0 reaching the far wall, its bomb there facing along it; the
        // beam without end point or wall straight up to the ceiling.
        ExpectNear(laser->GetStart(), 20.0f, 30.0f, 200.0f);
        ExpectNear(laser->GetEnd(), 236.0f, 30.0f, 200.0f);
        ExpectNear(trip->GetStart(), 100.0f, 30.0f, 0.0f);
        ExpectNear(trip->GetDirection(), 0.0f, 0.0f, 1.0f);
        ExpectNear(trip->GetEnd(), 100.0f, 30.0f, 256.0f);
        ExpectNear(trip->GetSoundPoint(), 100.0f, 30.0f, 16.0f);
        ExpectNear(up->GetEnd(), 60.0f, 128.0f, 60.0f);
        auto* bomb = dynamic_cast<CKovoActor*>(start.m_SubLevel->FindGameObjectByName(trip->GetTripActorName()));
        ASSERT_NE(bomb, nullptr);
        ExpectNear(bomb->GetPosition(), 100.0f, 30.0f, 0.0f);
        EXPECT_TRUE(bomb->m_Destroyable);
        EXPECT_EQ(trip->GetTriggerSoundFile(), "pickupweaponpart.wav");
        EXPECT_FALSE(up->GetTripActorName().empty());

        std::vector<uint8_t> script;
        LoadEventScript(start, script);
        // Drawn: the laser crosses the view.
        start.Look(128.0f, 30.0f, 250.0f, 0.0f);
        start.Run(1, 20);
        start.m_SubLevel->OnRender();
        const std::vector<uint32_t> shown = start.RenderFrame();
        EXPECT_TRUE(laser->OnCommand("DISABLE", nullptr, CNSArgList()));
        start.m_SubLevel->OnRender();
        const std::vector<uint32_t> hidden = start.RenderFrame();
        EXPECT_GT(Changed(shown, hidden), 100);
        EXPECT_TRUE(laser->OnCommand("enable", nullptr, CNSArgList()));

        // The player steps into both beams.
        auto* player = new CTouchingPlayer(Vec3d{100.0f, 0.0f, 200.0f});
        start.m_SubLevel->AddGameObject(player);
        start.m_SubLevel->SetPlayer(player);
        CKovoActorDefMgr& definitions = *dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr());
        definitions.FindActorDef("chip.act");
        start.Run(1, 20);
        EXPECT_TRUE(laser->IsTripped());
        EXPECT_TRUE(laser->IsCountingDown());
        EXPECT_TRUE(trip->IsCountingDown());
        ASSERT_EQ(player->m_Damage.size(), 2u);
        int laserHits = 0;
        for (size_t i = 0; i < player->m_Damage.size(); ++i)
            if (player->m_DamagedBy[i] == laser)
            {
                ++laserHits;
                EXPECT_NEAR(player->m_Damage[i], 1.0f, 1e-5f);
            }
            else
                EXPECT_FLOAT_EQ(player->m_Damage[i], 0.0f);
        EXPECT_EQ(laserHits, 1);

        // Half a second later the laser goes off, and starts over while the
        // player stays in it; the bomb waits a second.
        start.Run(25, 20);
        EXPECT_EQ(Events()[c_Enter], 1);
        EXPECT_FALSE(laser->IsCountingDown());
        start.Run(1, 20);
        EXPECT_TRUE(laser->IsCountingDown());
        EXPECT_EQ(player->m_Damage.size(), 3u);
        EXPECT_TRUE(explosions.m_Made.empty());
        const size_t before = AllOf<CKovoActorParticle>(start.m_SubLevel).size();
        const std::string bombName = trip->GetTripActorName();
        start.Run(24, 20);
        EXPECT_EQ(Events()[c_Enter], 1);
        ASSERT_EQ(explosions.m_Made.size(), 1u);
        const CKovoExplosionAValues& blast = explosions.m_Made[0];
        EXPECT_FLOAT_EQ(blast.m_SpriteScaleFactor, 0.5f);
        EXPECT_FLOAT_EQ(blast.m_DamagePercentage, 40.0f);
        EXPECT_FLOAT_EQ(blast.m_SizePercentage, 30.0f);
        EXPECT_NEAR(blast.m_Position.z, 0.0f, 60.0f);
        const size_t pieces = AllOf<CKovoActorParticle>(start.m_SubLevel).size() - before;
        EXPECT_GE(pieces, 2u);
        EXPECT_LE(pieces, 4u);
        // The bomb and its beam are gone; the pieces fly.
        start.Run(1, 20);
        EXPECT_EQ(Events()[c_Enter], 2);
        EXPECT_EQ(start.m_SubLevel->FindGameObjectByNaloName("Trip"), nullptr);
        EXPECT_EQ(start.m_SubLevel->FindGameObjectByName(bombName), nullptr);
        for (CKovoActorParticle* particle : AllOf<CKovoActorParticle>(start.m_SubLevel))
            EXPECT_TRUE(particle->IsMoving());
    });
}

TEST_F(Beams, AParticleFallsIsSlowedByTheAirAndIsLaunchedOnce)
{
    RunInChild([] {
        Start start("", Rooms(), AddFactories);
        ASSERT_TRUE(start.m_Ready);
        WriteText("Actors/drift.ini", "[Actor]\nActorDefName=chip.act\n[Particle]\nParticleGravity=9.8\n"
                                      "ParticleAirFriction=0.5\nParticleTestCollision=0\nParticleMustRotate=0\n");
        auto* particle = new CKovoActorParticle(std::string(), "drift");
        EXPECT_EQ(particle->GetName().rfind("drift#", 0), 0u);
        particle->SetPosition(Vec3d{128.0f, 100.0f, 128.0f});
        particle->SetVelocity(Vec3d{100.0f, 0.0f, 0.0f});
        particle->Launch(true, true);
        const int life = particle->GetLifeTime().GetLifeTime();
        EXPECT_GE(life, 3000);
        EXPECT_LE(life, 4000);
        // Gravity first (31.36 in 100 ms), then the air takes 5 %.
        particle->Move(100);
        EXPECT_NEAR(particle->GetVelocity().y, -31.36f * 0.95f, 1e-3f);
        EXPECT_NEAR(particle->GetVelocity().x, 95.0f, 1e-3f);
        EXPECT_NEAR(particle->GetPosition().x, 128.0f + 9.5f, 1e-3f);
        // A step of three seconds stops it in the air.
        particle->Move(3000);
        EXPECT_FLOAT_EQ(particle->GetVelocity().x, 0.0f);
        EXPECT_FLOAT_EQ(particle->GetVelocity().y, 0.0f);
        // Launched once only: no new life time, no spin without rotation.
        particle->Launch(true, true);
        EXPECT_EQ(particle->GetLifeTime().GetLifeTime(), life);
        EXPECT_FLOAT_EQ(particle->GetRotationSpeed().x, 0.0f);
        EXPECT_FALSE(particle->IsFindableByName());
        EXPECT_FALSE(particle->GetAllowActorCollision());
        delete particle;
    });
}

TEST_F(Beams, AnEndPointWhoseRecordDoesNotStartWithAPositionIsNotReadAsOne)
{
    RunInChild([] {
        std::string rooms = Rooms();
        rooms.replace(rooms.find("EndPoint:Target", rooms.find("class EffectBeamEntity")), 15, "EndPoint:Marker");
        rooms += "class Marker NaloName:string Origin:point\n";
        CRecordingExplosions explosions;
        Start start("entity Marker %Name%=Sign NaloName=Sign Origin=\"200 30 200\"\n"
                    "entity EffectBeamEntity NaloName=Laser Origin=\"20 30 200\" EndPoint=Sign Type=0 Width=2 "
                    "ColorAlpha=100 Enabled=1\n",
                    rooms, AddFactories);
        ASSERT_TRUE(start.m_Ready);
        CKovoEffectBeam* laser = Beam(start, "Laser");
        ASSERT_NE(laser, nullptr);
        EXPECT_TRUE(start.HasError("CKovoEffectBeam::DoOnSubLevelChange() : EndPoint has no Origin"));
        // The end is found by a ray instead, straight up to the ceiling.
        ExpectNear(laser->GetEnd(), 20.0f, 128.0f, 200.0f);
    });
}
