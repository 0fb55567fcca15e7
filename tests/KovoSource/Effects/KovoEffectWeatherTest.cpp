// Weather: the drops placed in the fan before the camera and landing on the
// floor that the collision query finds, their splashes, the streaks drawn
// (and seen through SoftDrv), the lightning bursts and the bad entity values.
#include "EffectsTestSupport.h"

#include "IKovoDecal.h"
#include "KovoDecal.h"
#include "KovoEffectHooks.h"
#include "KovoEffectWeather.h"

#include "KovoCollision.h"

#include <limits>

using namespace effectstest;

namespace
{
// A hall 1536 wide and 1024 deep; the camera stands near its +z wall looking
// along -z, so every ring of the fan lies inside.
const std::string c_Hall = std::string("room 0 0 0 1536 256 1024\n") +
                           "class Sun Origin:point Unused12:int Color:color Brightness:int RangeKind:int Range:float "
                           "InnerRange:float Unused48:int Index:int\n"
                           "entity Sun Origin=\"768 200 512\" Color=\"255 255 255\" Brightness=200 Index=77\n";

// A Splash holds the last value passed to each setter of one decal. The durations of the
// transitions are not recorded.
struct Splash
{
    std::string Name;
    Vec3d Position;
    Vec3d Normal;
    float Width, Height, Alpha;
    int32_t LifeTime;
    float SizeFrom, SizeTo, AlphaFrom, AlphaTo;
    std::string Bitmap;
};
// The forward declaration lets g_Decals hold pointers to the class before the class is defined.
class CRecordingDecal;
// The decals made, alive in their sub-level until it is left.
std::vector<CRecordingDecal*> g_Decals;

// Records what the weather asks of its splash decals.
class CRecordingDecal : public gametest::CRecordingGO, public IKovoDecal
{
public:
    // Each decal registers itself in g_Decals, so the test sees every splash the weather makes,
    // under the name the weather gave it.
    explicit CRecordingDecal(const std::string& a_Name) : CRecordingGO(a_Name)
    {
        m_Splash.Name = a_Name;
        g_Decals.push_back(this);
    }
    // The decal is its own game object, which is why the test can check IsActive and TestSubLevel
    // on it.
    CKovoGO* GetGameObject() override { return this; }
    // The position is recorded and also passed on, so the CRecordingGO base holds it as well.
    bool SetPosition(const Vec3d& a_Position) override
    {
        m_Splash.Position = a_Position;
        return CRecordingGO::SetPosition(a_Position);
    }
    void SetNormal(const Vec3d& a_Normal) override { m_Splash.Normal = a_Normal; }
    // The comma operator sets both the width and the height in one statement.
    void SetSize(float a_Width, float a_Height) override { m_Splash.Width = a_Width, m_Splash.Height = a_Height; }
    void SetColorAlpha(float a_Alpha) override { m_Splash.Alpha = a_Alpha; }
    void SetLifeTime(int32_t a_LifeTime) override { m_Splash.LifeTime = a_LifeTime; }
    void SetSizeTransition(float a_From, float a_To, int32_t) override
    {
        m_Splash.SizeFrom = a_From, m_Splash.SizeTo = a_To;
    }
    void SetAlphaTransition(float a_From, float a_To, int32_t) override
    {
        m_Splash.AlphaFrom = a_From, m_Splash.AlphaTo = a_To;
    }
    // Only the bitmap's name is kept, for the comparison with "Splash.bmp".
    void SetBitmapFromFileName(const CKovo3DBitmapFileName& a_FileName) override
    {
        m_Splash.Bitmap = a_FileName.GetName();
    }
    // Value-initialising the Splash means any field that no setter reached reads as zero or empty.
    Splash m_Splash{};
};

// This factory is installed through IKovoDecal::Seam. Each call makes a recording decal, which
// adds itself to g_Decals.
IKovoDecal* MakeDecal(const std::string& a_Name)
{
    return new CRecordingDecal(a_Name);
}

// Type 1 and equal thunder delays of 1 s are accepted values. Lightning stays 0 from the `{}`
// initialiser.
KovoEffectWeatherEntity MakeEntity()
{
    KovoEffectWeatherEntity entity{};
    entity.NaloName = "Rain";
    entity.Origin = {512.0f, 250.0f, 512.0f};
    entity.Enabled = 1;
    entity.Type = 1;
    entity.MinThunderDelay = 1.0f;
    entity.MaxThunderDelay = 1.0f;
    return entity;
}

class KovoEffectWeather : public EffectsTest
{
protected:
    // The drop bitmaps are named by ring 1 to 5, each with an "_a" alpha file, while GetDropBitmap
    // takes 0 to 4. The lightning bitmap is written in a colour unlike the white drops, so the
    // flash check on the screen can tell the two apart.
    void SetUp() override
    {
        EffectsTest::SetUp();
        for (int ring = 1; ring <= 5; ++ring)
        {
            WriteBitmap("Raindrop" + std::to_string(ring) + ".bmp", 0xFFFFFF);
            WriteBitmap("Raindrop" + std::to_string(ring) + "_a.bmp", 0xFFFFFF);
        }
        WriteBitmap("Lightning.bmp", 0xFFFF00);
        WriteBitmap("Lightning_a.bmp", 0xFFFFFF);
    }
};
} // namespace

TEST_F(KovoEffectWeather, DropsFallInTheFanBeforeTheCameraAndLandOnTheFloorTheQueryFinds)
{
    Run([] {
        Start start(c_Hall);
        start.Look(768.0f, 40.0f, 1000.0f);
        // Clearing g_Decals and installing the recording factory makes each splash of this test a
        // CRecordingDecal.
        g_Decals.clear();
        IKovoDecal::Seam::Install(MakeDecal);
        KovoEffectWeatherEntity entity = MakeEntity();
        auto* weather = static_cast<CKovoEffectWeather*>(CKovoEffectWeather::CreateFromEntity(&entity));
        start.m_SubLevel->AddGameObject(weather);
        // Each ring's bitmap must be registered with the sub-level and must carry its alpha
        // bitmap.
        for (int ring = 0; ring < 5; ++ring)
        {
            ASSERT_TRUE(weather->GetDropBitmap(ring).IsNotNull());
            EXPECT_TRUE(start.m_SubLevel->GetBitmapHasBeenAdded(weather->GetDropBitmap(ring)));
            EXPECT_TRUE(weather->GetDropBitmap(ring)->GetAlphaBitmap().IsNotNull());
        }
        EXPECT_TRUE(start.m_SubLevel->GetBitmapHasBeenAdded(weather->GetLightningBitmap()));
        // A single 20 ms run is enough to place every drop.
        start.Run(20);

        // Drops are indexed by b + 8 × (ring + 5 × sector): 3 sectors × 5 rings × 8 drops = 120.
        // For example, sector 1, ring 0, drop 0 is index 40.
        for (int s = 0; s < 3; ++s)
            for (int j = 0; j < 5; ++j)
                for (int b = 0; b < 8; ++b)
                {
                    const CKovoEffectWeather::Drop& drop = weather->GetDrop(b + 8 * (j + 5 * s));
                    ASSERT_EQ(drop.Falling, 1);
                    EXPECT_EQ(drop.Ring, j);
                    const float d = CKovoEffectWeather::RingDistance(j);
                    // Ahead of the camera, in its sector of the 60 degree fan,
                    // spread sideways by at most 0.3 of the ring distance.
                    const float ahead = 1000.0f - drop.Position.z;
                    const float side = drop.Position.x - 768.0f;
                    // Sector 1 lies straight ahead. Sectors 0 and 2 lie at ∓30 degrees, so their
                    // centres are at ∓0.5 d sideways and 0.8660254 d ahead, for ring distance d.
                    const float centre = s == 1 ? 0.0f : (s == 0 ? -1.0f : 1.0f) * d * 0.5f;
                    EXPECT_NEAR(ahead, s == 1 ? d : d * 0.8660254f, 0.01f * d) << s << j << b;
                    EXPECT_LE(std::fabs(side - centre), 0.3f * d + 0.01f) << s << j << b;
                    // The floor: the ring's fan height 40 - D, raised to the
                    // ground the collision query reports under the drop.
                    CKovoCollision query(start.m_SubLevel);
                    query.m_Contents4 = true;
                    // The query casts straight down from the rain's height of 250 (the entity's y)
                    // to -2000, under the drop.
                    ASSERT_TRUE(query.Check({drop.Position.x, 250.0f, drop.Position.z},
                                            {drop.Position.x, -2000.0f, drop.Position.z}));
                    // A drop at ring distance d = 100 above open floor at y 0 lands at max(40 -
                    // 100, 0) = 0.
                    const float expected = std::max(40.0f - d, query.m_ImpactPoint.y);
                    EXPECT_NEAR(drop.Floor, expected, 0.5f) << s << j << b;
                    EXPECT_EQ(drop.MaySplash, j > 0 ? 1 : 0) << "ring 0 lands in the air";
                    const float lift = CKovoEffectWeather::RingLift(j);
                    // A drop starts at least 50 units above its floor plus its ring's lift, and at
                    // most 32 times the lift above its floor.
                    EXPECT_GE(drop.Position.y, drop.Floor + lift + 50.0f - 0.01f);
                    EXPECT_LE(drop.Position.y, drop.Floor + 32.0f * lift + 0.01f);
                }

        // 300 units a second: every drop lands and is placed anew; the ones
        // of rings 1 and 2 splash about once in ten landings.
        const Vec3d before = weather->GetDrop(8).Position;
        // 100 ms at 300 units per second is 30 units of fall.
        start.Run(100);
        EXPECT_NEAR(weather->GetDrop(8).Position.y, before.y - 30.0f, 1e-3f);
        int landings = 0;
        // 20000 ms in 50 ms runs makes 400 runs.
        for (int t = 0; t < 20000; t += 50)
        {
            // Falling is recorded before each run, so a change from 1 to 0 across the run counts
            // as one landing.
            std::vector<uint8_t> falling;
            for (int i = 0; i < CKovoEffectWeather::NR_DROPS; ++i)
                falling.push_back(weather->GetDrop(i).Falling);
            start.Run(50);
            for (int i = 0; i < CKovoEffectWeather::NR_DROPS; ++i)
            {
                // The ring comes from the same index layout as above: (i / 8) % 5.
                const int ring = (i / 8) % 5;
                if (falling[i] == 1 && weather->GetDrop(i).Falling == 0 && (ring == 1 || ring == 2))
                    ++landings;
                if (weather->GetDrop(i).Falling == 1)
                {
                    // The test asserts that a falling drop's y plus twice its ring size never lies
                    // more than 15 units below its floor.
                    EXPECT_GE(weather->GetDrop(i).Position.y + 2.0f * CKovoEffectWeather::RingSize(ring),
                              weather->GetDrop(i).Floor - 15.0f - 1e-3f);
                }
            }
        }
        // The landings are counted only for rings 1 and 2. The decals must number between 1/20 and
        // 1/5 of them: with 300 landings, between 15 and 60.
        ASSERT_GT(landings, 200);
        EXPECT_GT(g_Decals.size(), landings / 20u);
        EXPECT_LT(g_Decals.size(), landings / 5u);
        for (const CRecordingDecal* decal : g_Decals)
        {
            const Splash& splash = decal->m_Splash;
            EXPECT_TRUE(decal->IsActive());
            EXPECT_TRUE(decal->TestSubLevel());
            // rfind with position 0 returns 0 only when the name starts with "watersplash#".
            EXPECT_EQ(splash.Name.rfind("watersplash#", 0), 0u);
            EXPECT_EQ(splash.Normal.y, 1.0f);
            // There are two splash widths: 128/48 (about 2.67) and 288/48 = 6. Below, a width over
            // 3 marks a ring 2 splash.
            EXPECT_TRUE(splash.Width == 128.0f / 48.0f || splash.Width == 288.0f / 48.0f) << splash.Width;
            EXPECT_EQ(splash.Height, splash.Width);
            EXPECT_EQ(splash.Alpha, 250.0f);
            EXPECT_EQ(splash.LifeTime, 200);
            EXPECT_EQ(splash.SizeFrom, 2.0f);
            EXPECT_EQ(splash.SizeTo, 8.0f);
            EXPECT_EQ(splash.AlphaFrom, 250.0f);
            EXPECT_EQ(splash.AlphaTo, 50.0f);
            EXPECT_EQ(splash.Bitmap, "Splash.bmp");
            EXPECT_NEAR(splash.Position.y, CKovoEffectWeather::RingLift(splash.Width > 3.0f ? 2 : 1), 0.5f);
        }
        // Removing the factory keeps recording decals out of the later tests.
        IKovoDecal::Seam::Install(nullptr);
    });
}

TEST_F(KovoEffectWeather, OnceTheEffectHooksAreInstalledASplashIsARealDecalThatGrowsFadesAndDies)
{
    WriteBitmap("Splash.bmp", 0xFFFFFF);
    WriteBitmap("Splash_a.bmp", 0xFFFFFF);
    Run([] {
        Start start(c_Hall);
        start.Look(768.0f, 40.0f, 1000.0f);
        // With the effect hooks installed, splashes become real CKovoDecal objects in the
        // sub-level instead of recording decals.
        KovoInstallEffectHooks();
        KovoEffectWeatherEntity entity = MakeEntity();
        start.m_SubLevel->AddGameObject(CKovoEffectWeather::CreateFromEntity(&entity));
        // findSplash scans the sub-level's objects. An empty name matches the first decal found.
        const auto findSplash = [&start](const std::string& a_Name) -> CKovoDecal* {
            for (CKovoGOListIterator it = start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
                if (auto* decal = dynamic_cast<CKovoDecal*>(it.Get()))
                    if (a_Name.empty() || decal->GetName() == a_Name)
                        return decal;
            return nullptr;
        };
        CKovoDecal* splash = nullptr;
        // The sub-level is polled every 50 ms for up to 20 s until a splash appears.
        for (int t = 0; t < 20000 && splash == nullptr; t += 50)
        {
            start.Run(50);
            splash = findSplash("");
        }
        ASSERT_NE(splash, nullptr);
        const std::string name = splash->GetName();
        EXPECT_EQ(name.rfind("watersplash#", 0), 0u);
        EXPECT_TRUE(splash->IsActive());
        EXPECT_TRUE(splash->m_Width == 128.0f / 48.0f || splash->m_Width == 288.0f / 48.0f) << splash->m_Width;
        EXPECT_EQ(splash->m_Height, splash->m_Width);
        EXPECT_EQ(splash->GetNormal().y, 1.0f);
        EXPECT_EQ(splash->m_LifeTime.GetLifeTime(), 200);
        ASSERT_TRUE(splash->GetBitmap().IsNotNull());
        EXPECT_EQ(splash->GetBitmap()->GetName(), "Splash.bmp");

        // Its times start with its first frame call. Drawn flat on the floor
        // where the drop landed, growing from 2 to 8 times its size and
        // fading from 250 towards 50.
        start.Run(20);
        // 60 ms into its 200 ms life, the splash's scale lies between 2 and 8, and its alpha
        // between 250 and 50.
        start.Run(60);
        start.Render();
        const geUserPolyVertex* corners = splash->GetVertices();
        EXPECT_GT(splash->GetScale(), 2.0f);
        EXPECT_LT(splash->GetScale(), 8.0f);
        // The horizontal distance between corners 0 and 3 must equal width × scale, and all four
        // corners lie at the origin's height.
        const float across = std::hypot(corners[0].X - corners[3].X, corners[0].Z - corners[3].Z);
        EXPECT_NEAR(across, splash->m_Width * splash->GetScale(), 1e-3f);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(corners[k].Y, splash->GetOrigin().y, 1e-3f) << k;
            EXPECT_LT(corners[k].a, 250.0f) << k;
            EXPECT_GT(corners[k].a, 50.0f) << k;
        }
        // After 240 ms more, the 200 ms life has passed and the splash has left the sub-level.
        start.Run(200);
        start.Run(20);
        start.Run(20);
        EXPECT_EQ(findSplash(name), nullptr) << "gone after its 200 ms";
        KovoRemoveEffectHooks();
    });
}

TEST_F(KovoEffectWeather, StreaksAreDrawnAndSeenAndLightningFlashesInBurstsOfFour)
{
    Run([] {
        Start start(c_Hall);
        start.Look(768.0f, 40.0f, 1000.0f);
        // The dry frame is the reference against which the rain and lightning pixels are compared,
        // one by one.
        std::vector<uint32_t> dry = start.Render();
        ASSERT_FALSE(dry.empty());

        KovoEffectWeatherEntity entity = MakeEntity();
        // Lightning is on, with a pause between bursts drawn from 1 to 2 s.
        entity.Lightning = 1;
        entity.MinThunderDelay = 1.0f;
        entity.MaxThunderDelay = 2.0f;
        auto* weather = static_cast<CKovoEffectWeather*>(CKovoEffectWeather::CreateFromEntity(&entity));
        start.m_SubLevel->AddGameObject(weather);
        start.Run(25);
        EXPECT_TRUE(weather->GetFlash()) << "the first frame flashes";
        std::vector<uint32_t> flashed = start.Render();
        // The flash lasts exactly one rendered frame, and during it all 120 streaks use the
        // lightning bitmap.
        EXPECT_FALSE(weather->GetFlash()) << "for one drawn frame";
        ASSERT_EQ(g_Polys.size(), 120u);
        for (const Poly& poly : g_Polys)
            EXPECT_EQ(poly.Bitmap, weather->GetLightningBitmap()->GetEngineBitmap());
        int yellow = 0;
        // A pixel counts if it differs from the dry frame, its low byte is under 0x40 and its
        // value shifted right by 16 is over 0x80.
        for (size_t i = 0; i < flashed.size(); ++i)
            if (flashed[i] != dry[i] && (flashed[i] & 0xFF) < 0x40 && (flashed[i] >> 16) > 0x80)
                ++yellow;
        EXPECT_GT(yellow, 100) << "lightning streaks on the screen";

        // Ordinary frames: white streaks of the ring's bitmap, each a quad
        // 2 x size wide and 4 x size long facing the camera, cut at the floor.
        start.Run(25);
        EXPECT_FALSE(weather->GetFlash());
        std::vector<uint32_t> rain = start.Render();
        ASSERT_EQ(g_Polys.size(), 120u);
        int white = 0;
        for (size_t i = 0; i < rain.size(); ++i)
            if (rain[i] != dry[i] && (rain[i] & 0xFF) > 0x80)
                ++white;
        EXPECT_GT(white, 100) << "rain on the screen";
        // Index 8 × (0 + 5 × 1) = 40 is sector 1, ring 0, drop 0. Polygon 40 is drawn in the same
        // order, so it belongs to this drop.
        const CKovoEffectWeather::Drop& drop = weather->GetDrop(8 * (0 + 5 * 1)); // sector 1, ring 0
        const Poly& poly = g_Polys[8 * 5];
        EXPECT_EQ(poly.Bitmap, weather->GetDropBitmap(0)->GetEngineBitmap());
        const float vx = 768.0f - drop.Position.x;
        const float vz = 1000.0f - drop.Position.z;
        // The quad is 2 × 3 = 6 wide, turned to face the camera horizontally, so its x extent is 6
        // × vz / |v|. For a drop straight ahead, with vx = 0, it is the full 6.
        EXPECT_NEAR(poly.Verts[0].X - poly.Verts[1].X, 2.0f * 3.0f * vz / std::sqrt(vx * vx + vz * vz), 1e-3f)
            << "facing the camera";
        // The first vertex lies 6 units above the drop's position.
        EXPECT_NEAR(poly.Verts[0].Y - drop.Position.y, 6.0f, 1e-3f);
        EXPECT_EQ(poly.Verts[2].v, 1.0f);

        // Bursts: four flashes about 75 ms apart, then a pause of 1 to 2 s.
        std::vector<int> flashes = {0};
        for (int t = 50; t < 8000; t += 25)
        {
            start.Run(25);
            if (weather->GetFlash())
                flashes.push_back(t);
            start.Render();
        }
        ASSERT_GE(flashes.size(), 12u);
        for (size_t i = 1; i < flashes.size(); ++i)
        {
            const int gap = flashes[i] - flashes[i - 1];
            // In each burst of four, three gaps lie between 75 and 125 ms. Every fourth gap is the
            // pause before the next burst, between 1000 and 2050 ms.
            if (i % 4 != 0)
            {
                EXPECT_GE(gap, 75) << i;
                EXPECT_LE(gap, 75 + 50) << i;
            }
            else
            {
                EXPECT_GE(gap, 1000) << i;
                EXPECT_LE(gap, 2000 + 50) << i;
            }
        }

        // Switched off: no flash, no drawing, no movement.
        weather->OnCommand("disable", nullptr, CNSArgList());
        const Vec3d still = weather->GetDrop(0).Position;
        start.Run(100);
        start.Render();
        EXPECT_TRUE(g_Polys.empty());
        EXPECT_EQ(weather->GetDrop(0).Position.y, still.y);
    });
}

// Min 12 above Max 3 is replaced by 5 and 10, and Type 2 by 1. The null name becomes one starting
// with "EffectWeather#". Enabled 0 leaves the object inactive.
TEST_F(KovoEffectWeather, BadThunderDelaysAndTypesAreReportedAndCorrected)
{
    Run([] {
        Start start(c_Hall);
        KovoEffectWeatherEntity entity = MakeEntity();
        entity.MinThunderDelay = 12.0f;
        entity.MaxThunderDelay = 3.0f;
        entity.Type = 2;
        entity.NaloName = nullptr;
        entity.Enabled = 0;
        // The object is never added to a sub-level, so the unique_ptr deletes it.
        std::unique_ptr<CKovoGO> weather(CKovoEffectWeather::CreateFromEntity(&entity));
        EXPECT_EQ(weather->GetName().rfind("EffectWeather#", 0), 0u);
        EXPECT_FALSE(weather->IsActive());
        EXPECT_TRUE(start.HasError("CKovoEffectWeather::CreateFromEntity() : Invalid Min/Max thunder delay value"));
        EXPECT_TRUE(start.HasError("CKovoEffectWeather::CreateFromEntity() : Invalid Type value"));
        EXPECT_EQ(entity.MinThunderDelay, 5.0f);
        EXPECT_EQ(entity.MaxThunderDelay, 10.0f);
        EXPECT_EQ(entity.Type, 1);
    });
}

TEST_F(KovoEffectWeather, ThunderDelaysThatAreNoNumberOrTooLongForTheClockAreReplaced)
{
    Run([] {
        Start start(c_Hall);
        // A NaN, 1e30 and infinity as the maximum are each reported, and the maximum becomes 10.
        for (const float max : {std::nanf(""), 1e30f, std::numeric_limits<float>::infinity()})
        {
            start.m_Application.m_Errors.clear();
            KovoEffectWeatherEntity entity = MakeEntity();
            entity.MaxThunderDelay = max;
            std::unique_ptr<CKovoGO> weather(CKovoEffectWeather::CreateFromEntity(&entity));
            EXPECT_TRUE(start.HasError("Invalid Min/Max thunder delay value")) << max;
            EXPECT_EQ(entity.MaxThunderDelay, 10.0f);
        }
    });
}

TEST_F(KovoEffectWeather, UnderARoofBelowTheRainsHeightTheDropsLandOnTheRoof)
{
    Run([] {
        // The rain's height is 250 in a hall 256 high; beside it a room only
        // 128 high, joined by a corridor: its roof lies below that height.
        Start start("room 0 0 0 1536 256 1024\n"
                    "corridor 1536 0 448 1792 128 576\n"
                    "room 1792 0 0 3328 128 1024\n");
        // Recording decals are installed, so the test can check that no splash is made under the
        // roof.
        g_Decals.clear();
        IKovoDecal::Seam::Install(MakeDecal);
        KovoEffectWeatherEntity entity = MakeEntity();
        auto* weather = static_cast<CKovoEffectWeather*>(CKovoEffectWeather::CreateFromEntity(&entity));
        start.m_SubLevel->AddGameObject(weather);
        // In the low room every drop lands on the roof, never splashes and
        // is not drawn.
        start.Look(2560.0f, 40.0f, 1000.0f);
        // The camera now stands in the low room, 128 high, so every drop is placed there.
        start.Run(20);
        for (int i = 0; i < CKovoEffectWeather::NR_DROPS; ++i)
        {
            const CKovoEffectWeather::Drop& drop = weather->GetDrop(i);
            ASSERT_EQ(drop.Falling, 1);
            // Under the roof, a drop's floor is the rain's height of 250 itself, and the drop is
            // marked sheltered.
            EXPECT_EQ(drop.Floor, 250.0f) << i;
            EXPECT_EQ(drop.MaySplash, 0) << i;
            EXPECT_EQ(drop.Sheltered, 1) << i;
        }
        // In 3 s under the roof, no splash is made.
        for (int t = 0; t < 3000; t += 50)
            start.Run(50);
        EXPECT_TRUE(g_Decals.empty());
        start.Render();
        EXPECT_TRUE(g_Polys.empty()) << "no streak under the roof";
        // Back in the hall, under the rain's height, the drops reach the floor.
        start.Look(768.0f, 40.0f, 1000.0f);
        // 3 s gives the drops time to land and be placed again before the camera in the hall.
        for (int t = 0; t < 3000; t += 50)
            start.Run(50);
        int open = 0;
        size_t falling = 0;
        for (int i = 0; i < CKovoEffectWeather::NR_DROPS; ++i)
        {
            // Open drops are those not sheltered with a floor below 128, the low room's roof
            // height.
            open += weather->GetDrop(i).Sheltered == 0 && weather->GetDrop(i).Floor < 128.0f;
            falling += weather->GetDrop(i).Falling;
        }
        EXPECT_EQ(open, CKovoEffectWeather::NR_DROPS);
        start.Render();
        // In the hall, the number of streaks equals the number of falling drops.
        EXPECT_EQ(g_Polys.size(), falling) << "every falling drop is drawn";
        IKovoDecal::Seam::Install(nullptr);
    });
}
