// The save point: the beams' timeline after "enable" with the core and the
// beam to the ceiling, its sound preloaded and played per beam, "enable"
// while active changing nothing, "disable" freezing, and a save point placed
// active building at once.
#include "EffectsTestSupport.h"

#include "MkSavePoint.h"

using namespace effectstest;

namespace
{
class MkSavePoint : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        WriteBitmap("energybeam.bmp", 0xFFFFFF);
        WriteBitmap("energybeam_a.bmp", 0xFFFFFF);
        WriteBitmap("Coreff.bmp", 0xFFFFFF);
        WriteBitmap("Coreff_A.bmp", 0xFFFFFF);
        WriteWav("Magiev10.wav", 0.2);
    }
};

CMkSavePoint* Add(Start& a_Start, MkSavePointEntity& a_Record)
{
    auto* point = static_cast<CMkSavePoint*>(CMkSavePoint::CreateFromEntity(&a_Record));
    a_Start.m_SubLevel->AddGameObject(point);
    a_Start.Look(256.0f, 60.0f, 400.0f);
    // The range test looks at the camera every 14th call only.
    for (int i = 0; i < 14 && !point->IsInCameraRange(); ++i)
    {
    }
    return point;
}
} // namespace

TEST_F(MkSavePoint, BeamsStartEvery600MsTheCoreLightsAndTheLastBeamReachesTheCeilingAt4600)
{
    Run([] {
        Start start;
        MkSavePointEntity record{{256.0f, 40.0f, 256.0f}, "save", nullptr, 0};
        CMkSavePoint* point = Add(start, record);
        EXPECT_TRUE(point->GetSoundSlot().HasDefinition());
        EXPECT_FALSE(point->IsActive());
        EXPECT_NEAR(point->GetTopPoint().y, 256.0f, 0.5f);
        EXPECT_NEAR(point->GetBeamStart(2).y, 16.5f, 0.001f);
        point->OnCommand("enable", nullptr, CNSArgList());
        // Measured only while active.
        for (int i = 0; i < 14 && !point->IsInCameraRange(); ++i)
        {
        }
        int starts[7] = {};
        int coreAt = 0;
        int doneAt = 0;
        for (int time = 10; time <= 5000; time += 10)
        {
            const int before = point->GetBeamIndex();
            start.Run(10);
            if (point->GetBeamIndex() != before)
            {
                starts[point->GetBeamIndex()] = time;
                EXPECT_TRUE(point->GetSoundSlot().IsPlaying()) << time;
            }
            if (coreAt == 0 && point->GetCoreLit())
                coreAt = time;
            if (doneAt == 0 && point->GetBeamsDone())
                doneAt = time;
            // "enable" while building changes nothing.
            if (time == 1000)
                point->OnCommand("enable", nullptr, CNSArgList());
        }
        for (int k = 0; k < 7; ++k)
        {
            EXPECT_GE(starts[k], 600 * (k + 1)) << k;
            // Each timer's end is fixed a frame after its restart: up to two
            // 10 ms frames later per step.
            EXPECT_LE(starts[k], 620 * (k + 1)) << k;
        }
        EXPECT_GE(coreAt, 4000);
        EXPECT_LE(coreAt, 4000 + 7 * 20);
        EXPECT_GE(doneAt, 4600);
        EXPECT_LE(doneAt, 4600 + 8 * 20);
        EXPECT_EQ(point->GetCoreSize(), 25.0f);
        EXPECT_NEAR(point->GetBeamEnd(0).y, 39.5f, 0.001f);
        EXPECT_NEAR(point->GetBeamEnd(6).y, point->GetTopPoint().y, 0.001f);
        start.Render();
        EXPECT_EQ(g_Polys.size(), 8u);
    });
}

TEST_F(MkSavePoint, DisableFreezesAndTheNextEnableStartsFromNoBeamAndAnActiveOneBuildsAtOnce)
{
    Run([] {
        Start start;
        MkSavePointEntity record{{256.0f, 40.0f, 256.0f}, nullptr, nullptr, 1};
        CMkSavePoint* point = Add(start, record);
        EXPECT_TRUE(point->IsActive());
        for (int i = 0; i < 70; ++i)
            start.Run(20);
        EXPECT_GE(point->GetBeamIndex(), 1);
        point->OnCommand("disable", nullptr, CNSArgList());
        const int frozen = point->GetBeamIndex();
        for (int i = 0; i < 50; ++i)
            start.Run(20);
        EXPECT_EQ(point->GetBeamIndex(), frozen);
        point->OnCommand("enable", nullptr, CNSArgList());
        EXPECT_EQ(point->GetBeamIndex(), -1);
        for (int i = 0; i < 25; ++i)
            start.Run(20);
        EXPECT_EQ(point->GetBeamIndex(), -1);
        for (int i = 0; i < 10; ++i)
            start.Run(20);
        EXPECT_EQ(point->GetBeamIndex(), 0);
    });
}
