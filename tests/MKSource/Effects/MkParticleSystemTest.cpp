// The particle spout: its record's checks (reported, run with the defaults,
// the level's record left as it was), its launches into the cone, the pool
// limit, the run time and "disable", the colour swing and the quad's size.
#include "EffectsTestSupport.h"

#include "MkParticleSystem.h"

#include <cmath>
#include <cstring>

using namespace effectstest;

namespace
{
// Each spout test also writes the blast picture and its alpha map in white.
class MkParticleSystem : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        WriteBitmap("blast.bmp", 0xFFFFFF);
        WriteBitmap("blast_a.bmp", 0xFFFFFF);
    }
};

// The base record that the tests alter. It sets delays of 0.1 to 0.2 s, lives of 2 to 3 s, speeds
// of 5 to 10, a cone of 0 to 30 degrees from up, and a colour from red to blue.
MkEffectSpoutEntity GoodRecord()
{
    MkEffectSpoutEntity record{};
    record.NaloName = "fountain";
    record.Origin = {256.0f, 20.0f, 256.0f};
    record.Color1 = {255.0f, 0.0f, 0.0f, 255.0f};
    record.Color2 = {0.0f, 0.0f, 255.0f, 255.0f};
    record.MinDelay = 0.1f;
    record.MaxDelay = 0.2f;
    record.MinLifeTime = 2.0f;
    record.MaxLifeTime = 3.0f;
    record.Enabled = 1;
    record.Scale = 1.0f;
    record.StartSizePercentage = 25.0f;
    record.EndSizePercentage = 100.0f;
    record.StartAlphaPercentage = 100.0f;
    record.EndAlphaPercentage = 0.0f;
    record.StartRadius = 3.0f;
    record.MinSpeed = 5.0f;
    record.MaxSpeed = 10.0f;
    record.BitmapFileName = "blast.bmp";
    record.AlphaBitmapFileName = "blast_a.bmp";
    record.MinAngle = 0.0f;
    record.MaxAngle = 30.0f;
    return record;
}

// Makes the spout from the record, adds it and points the camera at it. The range test is then
// polled until it reports in range, so the spout is seen in range before any frame runs.
CMkParticleSystem* Add(Start& a_Start, MkEffectSpoutEntity& a_Record)
{
    auto* spout = static_cast<CMkParticleSystem*>(CMkParticleSystem::CreateFromEntity(&a_Record));
    a_Start.m_SubLevel->AddGameObject(spout);
    a_Start.Look(256.0f, 60.0f, 400.0f);
    // The range test looks at the camera every 14th call only: the spout is
    // seen in range before the test's frames count.
    for (int i = 0; i < 14 && !spout->IsInCameraRange(); ++i)
    {
    }
    EXPECT_TRUE(spout->GetInCameraRange());
    return spout;
}

// The angle between the vector and +y, in degrees; 57.29578 is 180 / π.
float AngleFromUp(const Vec3d& a_V)
{
    const float length = std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z);
    return std::acos(a_V.y / length) * 57.29578f;
}
} // namespace

// Each bad field is reported and replaced by a default: delays of 0.5 to 1.0 s, a 0 to 30 degree
// cone and blast.bmp. The record itself keeps its values.
TEST_F(MkParticleSystem, BadValuesAreReportedAndTheSpoutRunsWithTheDefaultsLeavingTheRecordAlone)
{
    Run([] {
        Start start;
        MkEffectSpoutEntity record = GoodRecord();
        record.MinDelay = 2.0f;
        record.MaxDelay = 1.0f;
        record.MinAngle = 95.0f;
        record.MaxAngle = 100.0f;
        record.BitmapFileName = nullptr;
        record.Scale = -1.0f;
        CMkParticleSystem* spout = Add(start, record);
        EXPECT_TRUE(start.HasError("Invalid Min/Max delay value"));
        EXPECT_TRUE(start.HasError("Invalid Min/Max angle value"));
        EXPECT_TRUE(start.HasError("Invalid (alpha)bitmapfilename"));
        EXPECT_TRUE(start.HasError("Invalid scale value"));
        EXPECT_EQ(spout->GetSettings().MinDelay, 0.5f);
        EXPECT_EQ(spout->GetSettings().MaxDelay, 1.0f);
        EXPECT_EQ(spout->GetSettings().MinAngle, 0.0f);
        EXPECT_EQ(spout->GetSettings().MaxAngle, 30.0f);
        EXPECT_EQ(spout->GetBitmapName(), "blast.bmp");
        EXPECT_EQ(spout->GetAlphaName(), "blast_a.bmp");
        // The level's record keeps what the level said.
        EXPECT_EQ(record.MinDelay, 2.0f);
        EXPECT_EQ(record.MinAngle, 95.0f);
        EXPECT_EQ(record.BitmapFileName, nullptr);
        EXPECT_STREQ(record.AlphaBitmapFileName, "blast_a.bmp");
        // Every pool slot's launch delay lies within the default range in milliseconds, 500 to
        // 1000, and every launch lies inside the 30-degree cone.
        for (int k = 0; k < CMkParticleSystem::c_PoolSize; ++k)
        {
            EXPECT_GE(spout->GetLaunchDelay(k), 500) << k;
            EXPECT_LE(spout->GetLaunchDelay(k), 1000) << k;
            EXPECT_LE(AngleFromUp(spout->GetLaunchVelocity(k)), 30.01f) << k;
        }
    });
}

// The picture name is refused and replaced by blast.bmp. Lives and run time given as 1e30 or more
// are held to at most 86400 s, and the spout still launches within 600 ms.
TEST_F(MkParticleSystem, PictureNamesOutsideTheBitmapFolderAndHugeTimesAreRefused)
{
    Run([] {
        Start start;
        MkEffectSpoutEntity record = GoodRecord();
        record.BitmapFileName = "../../secret.bmp";
        record.MinLifeTime = 1e30f;
        record.MaxLifeTime = 1e38f;
        record.RunTime = 1e35f;
        CMkParticleSystem* spout = Add(start, record);
        EXPECT_TRUE(start.HasError("Invalid (alpha)bitmapfilename"));
        EXPECT_EQ(spout->GetBitmapName(), "blast.bmp");
        EXPECT_LE(spout->GetSettings().MaxLifeTime, 86400.0f);
        EXPECT_LE(spout->GetSettings().RunTime, 86400.0f);
        for (int i = 0; i < 30; ++i)
            start.Run(20);
        EXPECT_GE(spout->CountLive(), 1);
    });
}

// With a 2 s run time the last launch should fall between 1800 and 2020 ms. The switch-off then
// follows once the 2 to 3 s lives end, between 3800 and 5100 ms.
TEST_F(MkParticleSystem, ARunTimeStopsLaunchingAndTheSpoutSwitchesOffOnceNoParticleLives)
{
    Run([] {
        Start start;
        MkEffectSpoutEntity record = GoodRecord();
        record.RunTime = 2.0f;
        CMkParticleSystem* spout = Add(start, record);
        int most = 0;
        int time = 0;
        int lastLaunch = 0;
        int live = 0;
        while (spout->IsActive() && time < 8000)
        {
            start.Run(20);
            time += 20;
            // A rise in the live count between two frames marks a launch in that frame.
            if (spout->CountLive() > live)
                lastLaunch = time;
            live = spout->CountLive();
            most = std::max(most, live);
        }
        EXPECT_GE(lastLaunch, 1800);
        EXPECT_LE(lastLaunch, 2020);
        EXPECT_LE(most, 15);
        EXPECT_FALSE(spout->IsActive());
        EXPECT_GE(time, 3800);
        EXPECT_LE(time, 5100);
        EXPECT_EQ(spout->CountLive(), 0);
        // "enable" starts it again.
        spout->OnCommand("enable", nullptr, CNSArgList());
        for (int i = 0; i < 15; ++i)
            start.Run(20);
        EXPECT_TRUE(spout->IsActive());
        EXPECT_GE(spout->CountLive(), 1);
    });
}

// Zero delays and 5 s lives fill the pool of 15 within 600 ms. After "disable" the spout stays
// active until all 15 have died, and the 300 frames of 20 ms (6 s) are enough for that.
TEST_F(MkParticleSystem, AFullPoolWaitsAndDisableLetsTheLiveParticlesFinish)
{
    Run([] {
        Start start;
        MkEffectSpoutEntity record = GoodRecord();
        record.MinDelay = 0.0f;
        record.MaxDelay = 0.0f;
        record.MinLifeTime = 5.0f;
        record.MaxLifeTime = 5.0f;
        CMkParticleSystem* spout = Add(start, record);
        for (int i = 0; i < 30; ++i)
            start.Run(20);
        EXPECT_EQ(spout->CountLive(), 15);
        spout->OnCommand("disable", nullptr, CNSArgList());
        start.Run(20);
        EXPECT_TRUE(spout->IsActive());
        for (int i = 0; i < 300; ++i)
            start.Run(20);
        EXPECT_EQ(spout->CountLive(), 0);
        EXPECT_FALSE(spout->IsActive());
    });
}

// The red channel falls and the blue rises at 510 per second. After 260 ms red is 255 − 0.26 × 510
// = 122.4 and blue is 132.6.
TEST_F(MkParticleSystem, ColoursSwingWithinRangeAndEqualSizePercentagesKeepTheFullQuad)
{
    Run([] {
        Start start;
        MkEffectSpoutEntity record = GoodRecord();
        record.CycleColors = 1;
        record.StartSizePercentage = 50.0f;
        record.EndSizePercentage = 50.0f;
        CMkParticleSystem* spout = Add(start, record);
        // 510 a second each way: 260 ms in, half way.
        for (int i = 0; i < 13; ++i)
            start.Run(20);
        EXPECT_NEAR(spout->GetColor().x, 122.4f, 0.01f);
        EXPECT_NEAR(spout->GetColor().z, 132.6f, 0.01f);
        // The loop waits until the colour reaches Color2 exactly; one frame later red must be
        // rising again.
        bool turned = false;
        for (int i = 0; i < 30 && !turned; ++i)
        {
            start.Run(20);
            turned = spout->GetColor().x == 0.0f && spout->GetColor().z == 255.0f;
        }
        EXPECT_TRUE(turned);
        start.Run(20);
        EXPECT_GT(spout->GetColor().x, 0.0f);
        EXPECT_EQ(spout->GetQuadSize(0), 10.0f);

        // Red is equal in both colours while green and blue differ; green must stay within 0 to
        // 255 on every frame.
        MkEffectSpoutEntity same = GoodRecord();
        same.NaloName = "same";
        same.CycleColors = 1;
        same.Color1 = {100.0f, 0.0f, 0.0f, 255.0f};
        same.Color2 = {100.0f, 255.0f, 255.0f, 255.0f};
        CMkParticleSystem* stuck = Add(start, same);
        for (int i = 0; i < 40; ++i)
        {
            start.Run(20);
            EXPECT_LE(stuck->GetColor().y, 255.0f);
            EXPECT_GE(stuck->GetColor().y, 0.0f);
        }
    });
}
