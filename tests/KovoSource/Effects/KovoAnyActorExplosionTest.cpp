// The generic level actor with the framework's explosion on the engine
// wrapper's real parts (sound over the null sink): without a maker of the
// game's own, a killed crate bursts into a CKovoExplosionA that runs its
// course and goes.
#include "KovoClock.h"
#include "LevelObjectsTestSupport.h"
#include "RealEngineTestSupport.h"

#include "KovoExplosionA.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace
{
class AnyActorExplosion : public enginetest::EngineFolder
{
};
} // namespace

TEST_F(AnyActorExplosion, AKilledCrateBurstsIntoTheFrameworksExplosion)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        worldtest::CRealEngineLevel level(
            "Test.bsp", Rooms() + "entity KovoAnyActor NaloName=Crate ActorName=crate Origin=\"128 0 128\"\n",
            AddFactories);
        ASSERT_TRUE(level.m_Ready);
        auto* crate = dynamic_cast<CKovoAnyActor*>(level.m_SubLevel->FindGameObjectByNaloName("Crate"));
        ASSERT_NE(crate, nullptr);
        ASSERT_EQ(IKovoExplosionA::Get(), nullptr);
        level.Step();
        crate->OnDamage(20.0f, nullptr, nullptr);
        const std::vector<CKovoExplosionA*> made = AllOf<CKovoExplosionA>(level.m_SubLevel);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(made[0]->GetActive());
        EXPECT_FLOAT_EQ(made[0]->m_DamagePercentage, 25.0f * 0.46875f);
        EXPECT_EQ(made[0]->m_Type, 1);
        // It runs its course and goes.
        for (int i = 0; i < 500 && !AllOf<CKovoExplosionA>(level.m_SubLevel).empty(); ++i)
            level.Step();
        EXPECT_TRUE(AllOf<CKovoExplosionA>(level.m_SubLevel).empty());
    }),
              0);
}
