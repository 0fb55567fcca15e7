// Spark generators, the level's spark bursts and single random sparks: the
// burst of six to ten sparks with its light and sound, the flash and its
// fade, the life time, the bursts' rhythm, and random sparks' speed, side
// and life.
#include "EffectsTestSupport.h"
#include "RecordingCells.h"

#include "IKovoDecal.h"
#include "IKovoEffectTexturedTrail.h"
#include "IKovoExplosionCells.h"
#include "IKovoLight.h"
#include "KovoEffectHooks.h"
#include "KovoEffectSpark.h"
#include "KovoSparkGenerator.h"

#include "Kovo3DSpriteX.h"
#include "KovoGameResources.h"
#include "KovoSpark.h"

using namespace effectstest;

namespace
{
// Fixture for the spark tests; SetUp runs the shared effects set-up first and then writes the six
// spark wav files, so LoadSparkSounds can find them on disk.
class KovoSparkGenerator : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        // i runs from 1 to 6 inclusive, giving Spark1.wav through Spark6.wav.
        for (int i = 1; i <= 6; ++i)
            WriteWav("Spark" + std::to_string(i) + ".wav", 0.2);
    }
};

// Checks that every name in g_SoundSpark resolves to a sound definition, creating it if it is
// missing. ASSERT_TRUE inside a void helper only returns from this helper, so the calling test
// carries on after a failure here.
void LoadSparkSounds(Start& a_Start)
{
    for (const CKovoSoundFileName& name : g_SoundSpark)
        ASSERT_TRUE(a_Start.Sound()->GetSoundDefMgr().GetOrCreateSoundDef(name.GetName()).IsNotNull());
}

// Collects every game object in the sub-level that is a CKovoSpark, in list order. An empty vector
// means no spark is alive.
std::vector<CKovoSpark*> Sparks(Start& a_Start)
{
    std::vector<CKovoSpark*> sparks;
    for (CKovoGOListIterator it = a_Start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
        if (auto* spark = dynamic_cast<CKovoSpark*>(it.Get()))
            sparks.push_back(spark);
    return sparks;
}

// Makes an active generator at (256, 60, 200). a_Set runs before AddGameObject, so its settings
// are in place before the generator's first frame, which is when it fires. The returned pointer is
// the object now in the sub-level's list.
CKovoSparkGenerator* Generator(Start& a_Start, const std::function<void(CKovoSparkGenerator&)>& a_Set = {})
{
    // MakeUniqueName keeps the forty generators of the first test from sharing a name.
    auto* generator = new CKovoSparkGenerator(CKovoGO::MakeUniqueName("generator"));
    generator->SetActive(true);
    generator->SetPosition({256.0f, 60.0f, 200.0f});
    if (a_Set)
        a_Set(*generator);
    a_Start.m_SubLevel->AddGameObject(generator);
    return generator;
}
} // namespace

TEST_F(KovoSparkGenerator, ABurstThrowsSixToTenSparksWithALightAndASoundOnce)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        LoadSparkSounds(start);
        std::vector<int> counts;
        // Forty bursts give the random spark count room to reach its ends: the checks after the
        // loop need a minimum of exactly 6 and a maximum between 8 and 10.
        for (int i = 0; i < 40; ++i)
        {
            CKovoSparkGenerator* generator = Generator(start);
            EXPECT_TRUE(generator->GetFlashBitmap().IsNotNull());
            EXPECT_LE(std::fabs(generator->GetFlashVertex().X - 256.0f), 1.0f);
            // The first 20 ms frame is the generator's first, so it fires here.
            start.Run(20);
            // A loudness above 5000 over the next 100 is taken to mean one of the spark sounds is
            // playing.
            const int heard = Loudness(100);
            EXPECT_TRUE(generator->GetFired());
            const std::vector<CKovoSpark*> sparks = Sparks(start);
            counts.push_back(static_cast<int>(sparks.size()));
            for (CKovoSpark* spark : sparks)
            {
                const Vec3d velocity = spark->GetHeadVelocity();
                const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z +
                                              velocity.y * velocity.y);
                EXPECT_GE(speed, 20.0f); // 25 to 45, less what one step of gravity changed
                EXPECT_LT(speed, 46.0f);
                // With no settings changed, each spark gets a 1000 ms life, width 0.32 and length
                // 1.92.
                EXPECT_EQ(spark->GetLifeTime().GetLifeTime(), 1000);
                EXPECT_EQ(spark->GetWidth(), 0.32f);
                EXPECT_EQ(spark->GetLength(), 1.92f);
                // Destroying this burst's sparks now lets the later check see any spark made after
                // this point as a second burst.
                spark->Destroy();
            }
            EXPECT_GT(heard, 5000) << "one of the spark sounds";
            // One recording light is made per burst, so after iteration i the list holds i + 1
            // lights.
            ASSERT_EQ(CRecordingLight::s_Made.size(), static_cast<size_t>(i + 1));
            const CRecordingLight& light = *CRecordingLight::s_Made.back();
            // rfind with position 0 returning 0 is a starts-with test on the name.
            EXPECT_EQ(light.GetName().rfind("Spark#", 0), 0u);
            // The light lives 140 ms, the same span as the flash fade and the 0.14 radius function
            // time.
            EXPECT_EQ(light.m_LifeTime, 140);
            EXPECT_EQ(light.m_Description.RadiusA, 35.0f);
            EXPECT_EQ(light.m_Description.RadiusZ, 100.0f);
            EXPECT_EQ(light.m_Description.RadiusFunction, "aza");
            EXPECT_EQ(light.m_Description.ColorFunction, "aza");
            EXPECT_FLOAT_EQ(light.m_Description.RadiusFunctionTime, 0.14f);
            EXPECT_EQ(light.m_Description.ColorA[2], 25.0f);
            EXPECT_EQ(light.m_Description.ColorZ[2], 219.0f);
            EXPECT_EQ(light.m_Color[0], 252.0f);
            EXPECT_TRUE(light.IsActive());
            EXPECT_TRUE(light.TestSubLevel());
            Loudness(PLATFORM_SOUND_NULL_RATE / 2); // the sound plays out
            start.Run(20);
            // Twenty more milliseconds bring no new sparks, so a generator fires only once.
            EXPECT_TRUE(Sparks(start).empty()) << "one burst only";
            EXPECT_EQ(Loudness(100), 0);
            // The extra 10 ms lets the sub-level remove the destroyed generator before the next
            // iteration makes another.
            generator->Destroy();
            start.Run(10);
        }
        // The minimum must actually reach 6, while the maximum must be at least 8 and may be at
        // most 10.
        EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 6);
        EXPECT_LE(*std::max_element(counts.begin(), counts.end()), 10);
        EXPECT_GE(*std::max_element(counts.begin(), counts.end()), 8);

        // Light and sound off, slow sparks with their own look and life.
        const size_t lights = CRecordingLight::s_Made.size();
        // Light and sound off, speed factor 0, a 500 ms life and a different bitmap and width.
        // Each of these must reach every spark, and no light may be made.
        Generator(start, [](CKovoSparkGenerator& g) {
            g.SetLightEnabled(false);
            g.SetSoundEnabled(false);
            g.SetSpeedFactor(0.0f);
            g.SetLifeTime(500);
            g.SetSparkBitmapName("Spark_02.bmp");
            g.SetSparkWidth(1.0f);
        });
        start.Run(20);
        EXPECT_EQ(CRecordingLight::s_Made.size(), lights);
        EXPECT_EQ(Loudness(), 0);
        for (CKovoSpark* spark : Sparks(start))
        {
            // A speed factor of 0 leaves the sparks still, so the head stays at the generator's x
            // of 256.
            EXPECT_EQ(spark->GetHeadVelocity().x, 0.0f) << "at rest";
            EXPECT_NEAR(spark->GetHead().x, 256.0f, 1e-4f);
            EXPECT_EQ(spark->GetLifeTime().GetLifeTime(), 500);
            EXPECT_EQ(spark->GetBitmapName(), "Spark_02.bmp");
            EXPECT_EQ(spark->GetWidth(), 1.0f);
        }
    });
}

TEST_F(KovoSparkGenerator, TheFlashFadesInAndOutOver140MillisecondsAndTheGeneratorEndsWithItsLife)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        // The camera at z 400 faces the generator, so the flash is drawn and shows up in g_Polys.
        start.Look(256.0f, 60.0f, 400.0f);
        CKovoSparkGenerator* fading = Generator(start, [](CKovoSparkGenerator& g) {
            g.SetFlashFade(true);
            g.SetSoundEnabled(false);
        });
        // Alpha at 0, 35, 70, 105 and 140 ms rises linearly to 255 at 70 ms and falls back. For
        // example, 35 ms is half of 70, giving 127.5.
        const float expected[] = {0.0f, 127.5f, 255.0f, 127.5f, 0.0f};
        for (int i = 0; i < 5; ++i)
        {
            // The first 20 ms frame fires and starts the flash time at 0; each later 35 ms run
            // adds 35, so the flash time is 35 × i.
            start.Run(i == 0 ? 20 : 35);
            EXPECT_EQ(fading->GetFlashTime(), 35.0f * static_cast<float>(i));
            start.Render();
            // g_Polys holds what the last Render drew, and here that must be exactly the flash.
            ASSERT_EQ(g_Polys.size(), 1u) << i;
            const Poly& flash = g_Polys[0];
            EXPECT_NEAR(flash.Verts[0].a, expected[i], 0.01f) << i * 35 << " ms";
            EXPECT_EQ(flash.Type, GE_TEXTURED_POINT);
            EXPECT_EQ(flash.Flags, 1u);
            EXPECT_GE(flash.Scale, 0.15f);
            EXPECT_LT(flash.Scale, 0.30f);
            EXPECT_EQ(flash.Bitmap, fading->GetFlashBitmap()->GetEngineBitmap());
        }
        // This brings the flash time to 175 ms, past the 140 ms fade, so nothing is drawn.
        start.Run(35);
        start.Render();
        EXPECT_TRUE(g_Polys.empty()) << "gone after 140 ms";
        EXPECT_FALSE(fading->GetFlashShown());
        fading->Destroy();
        start.Run(10);

        // Without the fade the flash stays opaque until the generator ends
        // with its life time; a drifting flash moves with its velocity.
        CKovoSparkGenerator* plain = Generator(start, [](CKovoSparkGenerator& g) {
            // A 300 ms life with x velocity 100, so the flash must drift while it stays fully
            // opaque.
            g.SetLifeTime(300);
            g.SetSoundEnabled(false);
            g.SetVelocity(100.0f, 0.0f, 0.0f);
        });
        start.Run(20);
        const float x = plain->GetFlashVertex().X;
        int32_t t = 0;
        // The 1000 ms bound keeps a generator that never ends from hanging the test.
        while (!plain->IsDestroyed() && t < 1000)
        {
            start.Render();
            ASSERT_EQ(g_Polys.size(), 1u);
            EXPECT_EQ(g_Polys[0].Verts[0].a, 255.0f);
            start.Run(20);
            t += 20;
        }
        EXPECT_EQ(t, 320) << "the end is the first frame past 300 ms";
        // 100 units a second over the 300 ms it lives is 30 units. The ending frame adds no
        // movement.
        EXPECT_NEAR(plain->GetFlashVertex().X - x, 100.0f * 0.3f, 1e-2f);
        start.Run(10);

        // A life of 0 still bursts once and ends at the next later frame.
        CKovoSparkGenerator* brief = Generator(start, [](CKovoSparkGenerator& g) {
            // A life of 0: the firing frame must still produce at least six sparks, and the end
            // comes one frame later.
            g.SetLifeTime(0);
            g.SetSoundEnabled(false);
        });
        start.Run(20);
        EXPECT_TRUE(brief->GetFired());
        EXPECT_FALSE(brief->IsDestroyed());
        EXPECT_GE(Sparks(start).size(), 6u);
        start.Run(20);
        EXPECT_TRUE(brief->IsDestroyed());
        // A negative life other than KOVOTIME_NONE trips the assertion, and the test matches its
        // exact text.
        EXPECT_ASSERTION(brief->SetLifeTime(-5), "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )");
    });
}

TEST_F(KovoSparkGenerator, ALevelSparkSpotBurstsOnItsFirstFrameAndThenEvery200To1200Milliseconds)
{
    Run([] {
        Start start;
        InstallRecordingSeams();
        LoadSparkSounds(start);
        // Type 2 is rejected: the constructor reports "Invalid Type value" and writes 1 back into
        // the entity.
        KovoEffectSparkEntity entity{};
        entity.NaloName = "Wire";
        entity.Text = "zap";
        entity.Origin = {100.0f, 50.0f, 100.0f};
        entity.Enabled = 1;
        entity.Type = 2;
        auto* spot = static_cast<CKovoEffectSpark*>(CKovoEffectSpark::CreateFromEntity(&entity));
        EXPECT_TRUE(start.HasError("CKovoEffectSpark::CKovoEffectSpark() : Invalid Type value"));
        EXPECT_EQ(entity.Type, 1);
        EXPECT_EQ(spot->GetNaloName(), "Wire");
        EXPECT_EQ(spot->GetExtraName(), "zap");
        start.m_SubLevel->AddGameObject(spot);

        std::vector<int> bursts;
        int32_t t = 0;
        // A burst is a generator made in that frame: it fires at its own first frame.
        auto run = [&](int32_t a_Until) {
            for (; t < a_Until; t += 20)
            {
                start.Run(20);
                for (CKovoGOListIterator it = start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
                    if (auto* generator = dynamic_cast<CKovoSparkGenerator*>(it.Get()))
                        if (!generator->GetFired())
                        {
                            bursts.push_back(t);
                            EXPECT_EQ(generator->GetName().rfind("Wire#", 0), 0u);
                            EXPECT_EQ(generator->GetPosition().x, 100.0f);
                            // Each burst's generator lives between 400 and 600 ms.
                            EXPECT_GE(generator->GetLifeTime().GetLifeTime(), 400);
                            EXPECT_LT(generator->GetLifeTime().GetLifeTime(), 600);
                        }
            }
        };
        run(10000);
        ASSERT_GE(bursts.size(), 10u);
        EXPECT_EQ(bursts.front(), 0) << "the first active frame bursts";
        for (size_t i = 1; i < bursts.size(); ++i)
        {
            // Gaps must lie within the 200 to 1200 ms pause, widened by the 20 ms frames in which
            // it is counted.
            EXPECT_GE(bursts[i] - bursts[i - 1], 200 + 20) << i;
            EXPECT_LE(bursts[i] - bursts[i - 1], 1200 + 40) << i;
        }
        // The two commands use different letter case, and both are expected to take effect.
        spot->OnCommand("disable", nullptr, CNSArgList());
        const size_t count = bursts.size();
        // Three seconds switched off must add no burst.
        run(13000);
        EXPECT_EQ(bursts.size(), count) << "no bursts while switched off";
        spot->OnCommand("Enable", nullptr, CNSArgList());
        // t already stands at 13000, so this runs a single frame, and that frame must burst.
        run(13020);
        EXPECT_EQ(bursts.size(), count + 1) << "the pause ran out meanwhile";
    });
}

TEST_F(KovoSparkGenerator, ARandomSparkLeavesOnTheDirectionsSideAndLives250MillisecondsAfterItsHeadStart)
{
    Run([] {
        Start start;
        const Vec3d up = {0.0f, 1.0f, 0.0f};
        // Sixty sparks, alternating between the up direction and no direction.
        for (int i = 0; i < 60; ++i)
        {
            const Vec3d* direction = i % 2 == 0 ? &up : nullptr;
            CKovoSpark* spark = CKovoSpark::CreateRandomSpark({256.0f, 60.0f, 200.0f}, start.m_SubLevel, direction);
            EXPECT_EQ(spark->GetName().rfind("spark#", 0), 0u);
            EXPECT_TRUE(spark->IsActive());
            EXPECT_TRUE(spark->TestSubLevel());
            // Random sparks have a fixed 250 ms life and gravity 1.
            EXPECT_EQ(spark->GetLifeTime().GetLifeTime(), 250);
            EXPECT_EQ(spark->GetGravity(), 1.0f);
            const Vec3d head = spark->GetHead();
            // Moved 70 ms of spark time at 60 to 100 units a second (gravity
            // bends the second step a little), on the direction's side.
            const Vec3d moved = {head.x - 256.0f, head.y - 60.0f, head.z - 200.0f};
            if (direction != nullptr)
            {
                // The 50 × 0.035² allowance (about 0.061) excuses the drop gravity adds. Beyond
                // that, an up-directed spark must not have moved down.
                EXPECT_GT(moved.y + 50.0f * 0.035f * 0.035f, 0.0f) << "not against the direction";
            }
            const float distance = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
            // 70 ms at 60 to 100 units a second gives 4.2 to 7.0 units, widened by 0.2 to 4.0 and
            // 7.2.
            EXPECT_GE(distance, 60.0f * 0.07f - 0.2f);
            EXPECT_LE(distance, 100.0f * 0.07f + 0.2f);
        }
        // An empty sub-level pointer trips the "m_Pointer" assertion.
        EXPECT_ASSERTION(CKovoSpark::CreateRandomSpark({0, 0, 0}, CNaloRCPointer<CKovoSubLevel>(), nullptr), "m_Pointer");
        start.Run(0);
        start.Run(250);
        // All sixty are still alive at 250 ms; two more 10 ms runs must remove every one.
        EXPECT_EQ(Sparks(start).size(), 60u) << "alive at 250 ms";
        start.Run(10);
        start.Run(10);
        EXPECT_TRUE(Sparks(start).empty());
    });
}

TEST_F(KovoSparkGenerator, TheInstallerFillsTheSeamsAndAMovingSpriteHittingAWallThenThrowsRandomSparks)
{
    Run([] {
        Start start;
        // KovoInstallEffectHooks installs all the effect seams in one call; KovoRemoveEffectHooks
        // at the end must leave them uninstalled.
        KovoInstallEffectHooks();
        // The one installer fills every seam of the effects.
        EXPECT_TRUE(IKovoDecal::Seam::IsInstalled());
        EXPECT_TRUE(IKovoEffectTexturedTrail::Seam::IsInstalled());
        EXPECT_TRUE(IKovoLight::Seam::IsInstalled());
        EXPECT_TRUE(IKovoDamageCell::Seam::IsInstalled());
        // The sprite starts at z 40 and moves toward smaller z at 400 units a second, covering 40
        // units in 100 ms, well inside the loop's 200 ms at most.
        auto* glow = new CKovo3DSpriteX("glow", nullptr);
        glow->SetPosition({256.0f, 60.0f, 40.0f});
        glow->SetVelocity({0.0f, 0.0f, -400.0f});
        glow->SetCollideWithWorld(true);
        glow->SetLifeTime(5000);
        glow->SetActive(true);
        start.m_SubLevel->AddGameObject(glow);
        // Stops at the first frame in which sparks exist, after at most ten 20 ms runs.
        for (int i = 0; i < 10 && Sparks(start).empty(); ++i)
            start.Run(20);
        const std::vector<CKovoSpark*> sparks = Sparks(start);
        // The impact throws exactly IMPACT_SPARKS random sparks, each with the random spark's 250
        // ms life.
        ASSERT_EQ(sparks.size(), static_cast<size_t>(CKovo3DSpriteX::IMPACT_SPARKS));
        for (CKovoSpark* spark : sparks)
        {
            EXPECT_EQ(spark->GetLifeTime().GetLifeTime(), 250);
            EXPECT_GT(spark->GetHead().z, 0.0f) << "off the wall, into the room";
        }
        KovoRemoveEffectHooks();
        EXPECT_FALSE(IKovoDecal::Seam::IsInstalled());
        EXPECT_FALSE(IKovoEffectTexturedTrail::Seam::IsInstalled());
        EXPECT_FALSE(IKovoLight::Seam::IsInstalled());
    });
}
