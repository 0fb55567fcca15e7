// The spirit made directly: it sinks 100 units a second with no ground
// within reach, slows over near ground and stops on it with its thread
// fading to nothing; a level's spirit entity makes nothing through the game's table.
#include "EffectsTestSupport.h"

#include "MkEffectSpirit.h"
#include "MkGameFactoriesTestSupport.h"

#include "KovoActor.h"

#include "ActorWriter/DemoActors.h"

using namespace effectstest;

namespace
{
// A tall shaft: 2000 high, floor at 0.
const char* const c_Shaft = "room 0 0 0 512 2000 512\n"
                            "start 256 40 256 0\n";

class MkEffectSpirit : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        for (const char* name : {"ghost.bmp", "ghosta.bmp", "splash.bmp", "splash_a.bmp", "ghost_top.bmp",
                                 "ghost_topa.bmp", "ghost_top1.bmp", "ghost_topa1.bmp", "ghost_top2.bmp",
                                 "ghost_topa2.bmp"})
            WriteBitmap(name, 0x40FF40);
    }
};

void WriteSpider()
{
    std::filesystem::create_directories("Actors");
    ActorWriter::BuildBoxActor().WriteToPath("Actors/spider.act");
}

int CountSpirits(Start& a_Start)
{
    int count = 0;
    for (CKovoGOListIterator it = a_Start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        count += dynamic_cast<CMKEffectSpirit*>(it.Get()) != nullptr ? 1 : 0;
    return count;
}
} // namespace

TEST_F(MkEffectSpirit, WithNoGroundWithinReachItSinks100UnitsASecondThenStopsOnTheFloorAndItsThreadFades)
{
    Run([] {
        WriteSpider();
        Start start(c_Shaft);
        start.Look(256.0f, 1500.0f, 480.0f);
        MkEffectSpiritEntity record{"spirit", nullptr, {256.0f, 1500.0f, 256.0f}, 1};
        auto* spirit = static_cast<CMKEffectSpirit*>(CMKEffectSpirit::CreateFromEntity(&record));
        start.m_SubLevel->AddGameObject(spirit);
        ASSERT_NE(spirit->GetActor(), nullptr);
        ASSERT_NE(spirit->GetSpiritLight(), nullptr);
        for (int t = 0; t < 1000; t += 10)
            start.Run(10);
        EXPECT_NEAR(record.Origin.y, 1400.0f, 1.0f);
        EXPECT_NEAR(spirit->GetActor()->GetPosition().y, 1400.0f, 1.0f);
        start.Render();
        // The top sprite and the column, both sorted by depth.
        EXPECT_GE(g_Polys.size(), 2u);
        for (const Poly& poly : g_Polys)
            EXPECT_EQ(poly.Flags, GE_RENDER_DEPTH_SORT_BF);

        // Down to the floor: slower near it, then stopped.
        for (int t = 0; t < 40000 && !spirit->IsFinished(); t += 10)
            start.Run(10);
        EXPECT_TRUE(spirit->IsFinished());
        EXPECT_NEAR(record.Origin.y, 0.0f, 2.0f);
        for (int i = 0; i < 120; ++i)
            start.Render();
        EXPECT_EQ(spirit->GetThreadAlpha(), 0.0f);
    });
}

TEST_F(MkEffectSpirit, ALevelsSpiritEntityMakesNothingThroughTheGamesFactories)
{
    Run([] {
        WriteSpider();
        const std::string level = std::string(c_Level) +
                                  "class EffectSpiritEntity NaloName:string GroupName:string Origin:point Active:int\n"
                                  "entity EffectSpiritEntity NaloName=Ghost Origin=\"256 100 256\" Active=1\n";
        Start start(level, mkeffectstest::AddGameFactories);
        EXPECT_EQ(CountSpirits(start), 0);
    });
}
