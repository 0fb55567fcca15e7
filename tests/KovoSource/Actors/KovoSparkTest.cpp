// Sparks: the random life time, the streak's flight under gravity at the
// spark's slower clock, the tail that waits for the head, Simulate's step
// counts, the colour over life and the quad it draws, on the software
// driver with its bitmap and without.
#include "KovoSpark.h"

#include "KovoSubLevel.h"

#include "AssertTestSupport.h"
#include "RealEngineTestSupport.h"


#include "Runtime/PlatformRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float c_Step = 0.7f * 0.05f; // spark seconds per Simulate step

// In a temporary folder: the failed checks' reports and settings land there.
class KovoSpark : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        SetNaloAssertHandler(kovotest::RecordingHandler);
    }

    // A plain streak (no bitmap to load) at the origin.
    static std::unique_ptr<CKovoSpark> Make(const Vec3d& a_Velocity, float a_Gravity = 1.0f)
    {
        auto spark = std::make_unique<CKovoSpark>("spark#1", Vec3d{0.0f, 0.0f, 0.0f}, a_Velocity);
        spark->SetBitmapName("");
        spark->SetGravity(a_Gravity);
        return spark;
    }
};
} // namespace

TEST_F(KovoSpark, ConstructionDrawsTheLifeTimeOnceAndSetsTheDefaults)
{
    PlatformSRand(1); // the first draw is 41: 2800 + 41 * 0.14
    CKovoSpark spark("spark#0", Vec3d{1.0f, 2.0f, 3.0f}, Vec3d{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(spark.GetLifeTime().GetLifeTime(), 2805);
    EXPECT_EQ(PlatformRand(), 18467); // the second value of the sequence: one draw was used
    EXPECT_EQ(spark.GetBitmapName(), "spark.bmp");
    EXPECT_FLOAT_EQ(spark.GetWidth(), 0.32f);
    EXPECT_FLOAT_EQ(spark.GetLength(), 1.92f);
    EXPECT_FLOAT_EQ(spark.GetGravity(), 1.0f);
    EXPECT_FALSE(spark.GetVisible());
    EXPECT_FALSE(spark.IsFindableByName());
    EXPECT_EQ(spark.GetTail().z, 3.0f);
    EXPECT_EQ(spark.GetTailVelocity().y, 5.0f);
    // Head and tail both move to a new position.
    spark.Simulate(500);
    spark.SetPosition(Vec3d{7.0f, 8.0f, 9.0f});
    EXPECT_EQ(spark.GetHead().x, 7.0f);
    EXPECT_EQ(spark.GetTail().y, 8.0f);
    EXPECT_EQ(spark.GetPosition().z, 9.0f);
}

TEST_F(KovoSpark, AFrameStepMovesAtSevenTenthsWithTheVelocityFromBeforeTheStep)
{
    auto spark = Make(Vec3d{10.0f, 20.0f, 0.0f});
    spark->SetLifeTime(10000);
    spark->OnFrameCall(0, 1000);
    EXPECT_TRUE(spark->GetVisible());
    EXPECT_FLOAT_EQ(spark->GetHead().x, 7.0f);
    EXPECT_FLOAT_EQ(spark->GetHead().y, 14.0f);
    EXPECT_FLOAT_EQ(spark->GetHeadVelocity().y, 20.0f - 35.0f);
    // The head is far ahead now, but the tail starts only with the next step.
    EXPECT_TRUE(spark->GetTailFollows());
    EXPECT_EQ(spark->GetTail().x, 0.0f);
    spark->OnFrameCall(1000, 1000);
    EXPECT_FLOAT_EQ(spark->GetTail().x, 7.0f);
    EXPECT_FLOAT_EQ(spark->GetTail().y, 14.0f);
    // The lag the head gained before stays: both fall alike.
    EXPECT_FLOAT_EQ(spark->GetHead().x - spark->GetTail().x, 7.0f);
    EXPECT_FLOAT_EQ(spark->GetHeadVelocity().y - spark->GetTailVelocity().y, -35.0f);

    EXPECT_ASSERTION(spark->OnFrameCall(2000, KOVOTIME_NONE), "a_Time != KOVOTIME_NONE");
}

TEST_F(KovoSpark, SimulateCountsFiftyMillisecondStepsUntilTheTimeOrTheTail)
{
    struct Case
    {
        int32_t Milliseconds;
        int Steps;
    };
    for (const Case& c : {Case{90, 2}, Case{50, 1}, Case{100, 2}, Case{101, 3}, Case{0, 1}, Case{1000, 20}})
    {
        auto spark = Make(Vec3d{100.0f, 0.0f, 0.0f}, 0.0f);
        EXPECT_TRUE(spark->Simulate(c.Milliseconds));
        EXPECT_NEAR(spark->GetHead().x, 100.0f * c_Step * static_cast<float>(c.Steps), 1e-3f) << c.Milliseconds;
    }

    // 0.35 units a step: the head is 1.92 ahead after six steps, and the tail
    // starts to follow in that step without moving.
    auto slow = Make(Vec3d{10.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_TRUE(slow->Simulate(-1));
    EXPECT_TRUE(slow->GetTailFollows());
    EXPECT_NEAR(slow->GetHead().x, 2.1f, 1e-4f);
    EXPECT_EQ(slow->GetTail().x, 0.0f);

    // Never stretching: gives up after 10000 steps.
    auto still = Make(Vec3d{0.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_FALSE(still->Simulate(-1));
    EXPECT_FALSE(still->GetTailFollows());
    // Gravity alone pulls the head away: 50 units/s² at the spark's clock.
    auto falling = Make(Vec3d{0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(falling->Simulate(-1));
    EXPECT_LT(falling->GetHead().y, -1.92f);
    // A long simulation gives up too.
    auto far = Make(Vec3d{1.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_FALSE(far->Simulate(10000 * 50 + 1));
    EXPECT_NEAR(far->GetHead().x, 10000 * c_Step, 0.05f);
}

TEST_F(KovoSpark, TheColourRunsFromStartToEndAndTheSparkDiesAfterItsLife)
{
    auto spark = Make(Vec3d{10.0f, 0.0f, 0.0f});
    spark->SetLifeTime(1000);
    spark->OnFrameCall(5000, 20);
    geRGBA color = spark->GetCurrentColor();
    EXPECT_FLOAT_EQ(color.r, 250.0f);
    EXPECT_FLOAT_EQ(color.a, 255.0f);
    spark->OnFrameCall(5500, 500);
    color = spark->GetCurrentColor();
    EXPECT_FLOAT_EQ(color.g, (240.0f + 213.0f) * 0.5f);
    EXPECT_FLOAT_EQ(color.a, (255.0f + 60.0f) * 0.5f);
    spark->OnFrameCall(6000, 500);
    color = spark->GetCurrentColor();
    EXPECT_FLOAT_EQ(color.b, 102.0f);
    EXPECT_FALSE(spark->IsDestroyed());
    const Vec3d before = spark->GetHead();
    spark->OnFrameCall(6001, 1);
    EXPECT_TRUE(spark->IsDestroyed());
    EXPECT_EQ(spark->GetHead().x, before.x); // the dying step moves nothing
}

TEST_F(KovoSpark, TheQuadIsWideAtTheHeadAndKeepsItsWidthWhenVertical)
{
    auto level = Make(Vec3d{10.0f, 0.0f, 0.0f}, 0.0f);
    level->Simulate(-1);
    level->Simulate(200);
    geUserPolyVertex quad[4];
    level->GetQuad(quad);
    // Along +x with up +y: the side is x × y = +z.
    EXPECT_FLOAT_EQ(quad[0].Z, 0.16f);
    EXPECT_FLOAT_EQ(quad[1].Z, -0.16f);
    EXPECT_FLOAT_EQ(quad[2].Z, -0.32f);
    EXPECT_FLOAT_EQ(quad[3].Z, 0.32f);
    EXPECT_FLOAT_EQ(quad[0].X, level->GetTail().x);
    EXPECT_FLOAT_EQ(quad[3].X, level->GetHead().x);
    EXPECT_EQ(quad[0].u, 1.0f);
    EXPECT_EQ(quad[1].v, 0.0f);
    EXPECT_EQ(quad[2].u, 0.0f);
    EXPECT_EQ(quad[3].v, 1.0f);

    for (float vy : {30.0f, -30.0f})
    {
        auto vertical = Make(Vec3d{0.0f, vy, 0.0f}, 0.0f);
        vertical->Simulate(-1);
        vertical->GetQuad(quad);
        const float width = std::fabs(quad[3].X - quad[2].X) + std::fabs(quad[3].Z - quad[2].Z);
        EXPECT_FLOAT_EQ(width, 0.64f) << vy;
        EXPECT_EQ(quad[3].Y, vertical->GetHead().y);
    }
}

namespace
{
class KovoSparkEngine : public enginetest::EngineFolder
{
};
} // namespace

TEST_F(KovoSparkEngine, ASparkDrawsItsStreakTexturedOrPlainWhenItsBitmapIsMissing)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder, [] {
        worldtest::CRealEngineLevel level("Spark.bsp", worldtest::c_Level, worldtest::InstallFactories);
        ASSERT_TRUE(level.m_Ready);
        CNaloRCPointer<CKovoSubLevel> subLevel = level.m_SubLevel;
        auto frame = [&] { return level.Frame(); };
        const uint32_t empty = frame();

        // Rising through the middle of the view: a vertical streak faces the camera.
        auto make = [&](const std::string& a_Bitmap) {
            auto* spark = new CKovoSpark(CKovoGO::MakeUniqueName("spark"), Vec3d{128.0f, 10.0f, 128.0f},
                                         Vec3d{0.0f, 200.0f, 0.0f});
            spark->SetBitmapName(a_Bitmap);
            spark->SetGravity(0.0f);
            spark->SetLength(60.0f);
            spark->SetWidth(10.0f);
            spark->SetLifeTime(10000);
            EXPECT_TRUE(spark->Simulate(-1));
            spark->SetActive(true);
            subLevel->AddGameObject(spark);
            return spark;
        };
        CKovoSpark* textured = make("spark.bmp");
        const uint32_t shown = frame();
        ASSERT_TRUE(textured->GetBitmap().IsNotNull());
        EXPECT_TRUE(subLevel->GetBitmapHasBeenAdded(textured->GetBitmap()));
        EXPECT_NE(shown, empty);
        textured->Destroy();
        EXPECT_EQ(frame(), empty);

        // Without its bitmap the spark stops asking and draws a plain streak
        // in its own colour, a pale yellow.
        CKovoSpark* plain = make("nospark.bmp");
        const uint32_t yellow = frame();
        EXPECT_TRUE(plain->GetBitmap().IsNull());
        EXPECT_EQ(plain->GetBitmapName(), "");
        EXPECT_GT((yellow >> 16) & 0xFF, 200u);
        EXPECT_GT((yellow >> 8) & 0xFF, 190u);
        EXPECT_LT(yellow & 0xFF, 220u);
    }),
              0);
}
