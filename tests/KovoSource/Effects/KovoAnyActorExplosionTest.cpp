// The generic level actor with the framework's explosion on the engine
// wrapper's real parts (sound over the null sink): without a maker of the
// game's own, a killed crate bursts into a CKovoExplosionA that runs its
// course and goes.
#include "KovoClock.h"
#include "LevelObjectsTestSupport.h"
#include "RealEngineTestSupport.h"

#include "KovoExplosionA.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace objectstest;

namespace
{
// Adds nothing to the engine folder base; each test builds its level inside kovotest::RunInChild
// and passes only if the child returns 0.
class AnyActorExplosion : public enginetest::EngineFolder
{
};
} // namespace

TEST_F(AnyActorExplosion, AKilledCrateBurstsIntoTheFrameworksExplosion)
{
    // Software drivers are put in the folder before the child starts, so the real engine level can
    // open without display hardware.
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        worldtest::CRealEngineLevel level(
            "Test.bsp", Rooms() + "entity KovoAnyActor NaloName=Crate ActorName=crate Origin=\"128 0 128\"\n",
            AddFactories);
        ASSERT_TRUE(level.m_Ready);
        auto* crate = dynamic_cast<CKovoAnyActor*>(level.m_SubLevel->FindGameObjectByNaloName("Crate"));
        ASSERT_NE(crate, nullptr);
        // No explosion maker of the game's own is installed, so the crate must fall back on the
        // framework's CKovoExplosionA.
        ASSERT_EQ(IKovoExplosionA::Get(), nullptr);
        level.Step();
        // The damage lands after one step, and the explosion is expected in the sub-level straight
        // after, with no further step.
        crate->OnDamage(20.0f, nullptr, nullptr);
        const std::vector<CKovoExplosionA*> made = AllOf<CKovoExplosionA>(level.m_SubLevel);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(made[0]->GetActive());
        // Both the damage percentage and the type of the explosion come from the crate's actor
        // settings written by AddFactories.
        EXPECT_FLOAT_EQ(made[0]->m_DamagePercentage, 25.0f * 0.46875f);
        EXPECT_EQ(made[0]->m_Type, 1);
        // It runs its course and goes.
        for (int i = 0; i < 500 && !AllOf<CKovoExplosionA>(level.m_SubLevel).empty(); ++i)
            level.Step();
        EXPECT_TRUE(AllOf<CKovoExplosionA>(level.m_SubLevel).empty());
    }),
              0);
}

TEST_F(AnyActorExplosion, ThreeExplosionsGoOffInThreeFramesOneAfterTheOther)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        worldtest::CRealEngineLevel level(
            "Test.bsp", Rooms() + "entity KovoAnyActor NaloName=Crate ActorName=crate3 Origin=\"128 0 128\"\n",
            [](gametest::CRecordingGame& a_Game) {
                AddFactories(a_Game);
                // The crate3 actor gets its own files: fixed damage of 10, three explosions and
                // one particle type of one chip, so the count checked below does not depend on
                // chance.
                ActorWriter::BuildBoxActor().WriteToPath("Actors/crate3.act");
                WriteText("Actors/crate3.ini", "[Actor]\nActorDefName=crate3.act\nActorDestroyable=1\n"
                                              "ActorMinDamage=10\nActorMaxDamage=10\nActorNrParticleTypes=1\n"
                                              "ActorInitialRotationX=0\n[Explosion]\nExplodeNrExplosions=3\n"
                                              "[Particle]\nParticleMustRotate=0\n"
                                              "[ParticleType1]\nActorDefName=chip.act\nMinNr=1\nMaxNr=1\n");
            });
        ASSERT_TRUE(level.m_Ready);
        auto* crate = dynamic_cast<CKovoAnyActor*>(level.m_SubLevel->FindGameObjectByNaloName("Crate"));
        ASSERT_NE(crate, nullptr);
        level.Step();
        crate->OnDamage(20.0f, nullptr, nullptr);
        const std::vector<CKovoExplosionA*> made = AllOf<CKovoExplosionA>(level.m_SubLevel);
        // ExplodeNrExplosions=3 yields exactly three explosion objects from one kill.
        ASSERT_EQ(made.size(), 3u);
        // Each waits 150 ms (and a little more) longer than the one before.
        std::vector<int32_t> delays;
        for (CKovoExplosionA* explosion : made)
            delays.push_back(explosion->GetStartDelay());
        // The order of AllOf is not relied on; the delays are sorted before they are compared.
        std::sort(delays.begin(), delays.end());
        // The first goes off at once, the second after 150 to under 200 ms, and the third at least
        // 150 ms after the second.
        EXPECT_EQ(delays[0], 0);
        EXPECT_GE(delays[1], 150);
        EXPECT_LT(delays[1], 200);
        EXPECT_GE(delays[2] - delays[1], 150);
    }),
              0);
}
