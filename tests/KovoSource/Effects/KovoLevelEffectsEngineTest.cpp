// Decals, bolts, fog, coronas and planetoids in a generated level on the
// running engine wrapper with SoftDrv, each case in its own child process.
#include "LevelEffectsTestSupport.h"

#include "KovoEffectHooks.h"
#include "KovoEffectTexturedTrail.h"
#include "KovoEffectUserPoly.h"

#include "KovoCollision.h"
#include "KovoObjectReference.h"

#include "NaloCompare.h"
#include "NaloGeometry.h"

#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"
#include "World/User.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace effectstest;

namespace
{
// Adds nothing to CChildTest; every test body goes through its RunInChild.
class LevelEffects : public CChildTest
{
};

// Three planetoids with trails about a point, green coronas.
const char* const c_GreenSwarm =
    "entity EffectCoronaEntity %Name%=Orb NaloName=Orb Origin=\"128 64 128\" Enabled=0 "
    "RadiusMin=4 RadiusMax=8 RadiusDistanceMin=100 RadiusDistanceMax=1000 FadeTime=0.5 "
    "Color=\"0 255 0\" AlphaBitmapFileName=Coreff_a.bmp\n"
    "entity EffectPlanetoid NaloName=Swarm Origin=\"128 64 128\" Enabled=1 PlanetoidRandomColor=0 "
    "PlanetoidHasTrail=1 PlanetoidCorona=Orb Planetoids=3 PlanetoidStartDistanceMin=10 "
    "PlanetoidStartDistanceMax=30 PlanetoidGravityMin=50 PlanetoidGravityMax=100 "
    "PlanetoidStartSpeedMin=10 PlanetoidStartSpeedMax=20\n";

CKovoGO* FindByNaloName(Start& a_Start, const char* a_Name)
{
    // Looks up by the level's NaloName field, not by the object's own name such as "Orb#…". It
    // returns null when nothing matches, which the tests check before use.
    return a_Start.m_SubLevel->FindGameObjectByNaloName(a_Name);
}

// A quarter turn in radians, passed as the camera's angle to Look.
constexpr float c_HalfPi = 1.5707963f;

// Counters raised by the native functions below; the flash test resets them before counting.
int g_Flashes = 0;
int g_AfterFlashes = 0;
CNSVnt RecordFlash(const CNSArgList&)
{
    // The script calls this as a void native, so it returns an empty variant.
    ++g_Flashes;
    return CNSVnt();
}
CNSVnt RecordAfterFlash(const CNSArgList&)
{
    ++g_AfterFlashes;
    return CNSVnt();
}

// A level script whose flash handlers count.
void LoadFlashScript(Start& a_Start, std::vector<uint8_t>& a_Script)
{
    using namespace UnitBuilder;
    a_Start.m_Game.m_ScriptEnv.SetNil(NSHandle{0});
    // The names match the native declarations in the unit built below, so the level script's calls
    // reach these counters.
    a_Start.m_Game.m_ScriptEnv.AddFunction("RecordFlash", RecordFlash);
    a_Start.m_Game.m_ScriptEnv.AddFunction("RecordAfterFlash", RecordAfterFlash);
    CUnitBuilder builder;
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    // Both natives take no arguments and return nothing.
    CNSNativeFunction* flash = builder.AddNativeFunction("RecordFlash", NST_VOID, {});
    CNSNativeFunction* after = builder.AddNativeFunction("RecordAfterFlash", NST_VOID, {});
    // The handler names match the bolt entity's OnFlashCommand and AfterFlashCommand fields. Each
    // body is a single call to its counting native.
    builder.SetBody(builder.AddEventHandler(object, "OnFlashCommand", NST_VOID), Body(Eval(Call(flash))));
    builder.SetBody(builder.AddEventHandler(object, "AfterFlashCommand", NST_VOID), Body(Eval(Call(after))));
    // Finish must succeed before ObjectFile is read; the ASSERT ends only this helper on failure.
    ASSERT_TRUE(builder.Finish());
    // The object file is written into the caller's vector, so the bytes the unit is opened from
    // stay alive for the rest of the test.
    a_Script = builder.ObjectFile();
    auto unit = std::make_unique<CNSUnit>();
    unit->OpenObjectData(a_Script.data(), a_Script.size(), a_Start.m_Game.m_ScriptEnv);
    // The unit is moved into the sub-level and becomes its level script.
    a_Start.m_SubLevel->SetNSUnit(std::move(unit));
}
} // namespace

TEST_F(LevelEffects, DecalsLieOnTheFloorAndTheNearestWallTheWorldGives)
{
    RunInChild([] {
        // Six entities. Stain goes to the floor (placement 1). Poster goes to the nearest wall,
        // turned by rotation 3. Escape has a name outside the bitmaps folder and placement 7. Up
        // is a target. Fixed stays put, facing Up. Both has an alpha map and a colour key.
        Start start("entity EffectDecalEntity NaloName=Stain BitmapFileName=stain.bmp Origin=\"128 100 128\" "
                    "Enabled=1 OriginPlacement=1 SurfaceOffset=0.64 Height=32 Width=16 Alpha=200 "
                    "Color=\"255 255 255\"\n"
                    "entity EffectDecalEntity NaloName=Poster BitmapFileName=stain.bmp Origin=\"20 64 100\" "
                    "Enabled=1 OriginPlacement=3 SurfaceOffset=1 Rotation=3 Height=32 Width=16 Alpha=255 "
                    "Color=\"255 0 0\"\n"
                    "entity EffectDecalEntity NaloName=Escape BitmapFileName=../../secret.bmp "
                    "Origin=\"128 100 128\" Enabled=1 OriginPlacement=7 SurfaceOffset=0.64 Height=8 Width=8 "
                    "Alpha=255 Color=\"255 255 255\"\n"
                    "entity Target %Name%=Up Origin=\"100 90 128\"\n"
                    "entity EffectDecalEntity NaloName=Fixed BitmapFileName=stain.bmp Origin=\"100 50 128\" "
                    "Enabled=1 OriginPlacement=0 OriginNormal=Up Height=8 Width=8 Alpha=255 Color=\"1 2 3\"\n"
                    "entity EffectDecalEntity NaloName=Both BitmapFileName=Coreff.bmp AlphaBitmapFileName=Coreff_a.bmp "
                    "ColorKey=1 Origin=\"60 50 60\" Enabled=1 OriginPlacement=0 SurfaceOffset=2 Height=8 Width=8 "
                    "Alpha=255 Color=\"1 2 3\"\n");
        ASSERT_TRUE(start.m_Ready);
        auto* stain = dynamic_cast<CKovoDecal*>(FindByNaloName(start, "Stain"));
        auto* poster = dynamic_cast<CKovoDecal*>(FindByNaloName(start, "Poster"));
        auto* escape = dynamic_cast<CKovoDecal*>(FindByNaloName(start, "Escape"));
        ASSERT_NE(stain, nullptr);
        ASSERT_NE(poster, nullptr);
        ASSERT_NE(escape, nullptr);
        // Nothing is traced before the first drawing.
        EXPECT_TRUE(stain->m_OriginChanged);
        start.Look(128.0f, 64.0f, 250.0f, 0.0f);
        // Two 20 ms frames, so the first drawing runs the placement.
        start.Run(2, 20);

        // The floor the collision query finds, 0.64 below the decal, facing up.
        CKovoCollision query(start.m_SubLevel);
        // Casts straight down from the decal's origin to find the same floor the decal should lie
        // on.
        const Vec3d from{128.0f, 100.0f, 128.0f}, to{128.0f, -3100.0f, 128.0f};
        ASSERT_TRUE(query.Check(from, to));
        // The decal sits SurfaceOffset 0.64 above the impact point.
        EXPECT_NEAR(stain->GetPosition().y, query.m_ImpactPoint.y + 0.64f, 1e-4f);
        EXPECT_NEAR(stain->GetPosition().x, 128.0f, 1e-4f);
        EXPECT_NEAR(stain->GetNormal().y, 1.0f, 1e-6f);
        // Facing straight up: the first axis is x, the second -z (the normal
        // lies on the y axis, so z takes its place); width along x.
        const geUserPolyVertex* v = stain->GetVertices();
        // All four corners lie at the decal's height, with the alpha of 200 from the entity.
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(v[k].Y, stain->GetPosition().y, 1e-4f);
            EXPECT_FLOAT_EQ(v[k].a, 200.0f);
        }
        // Worked: half-width 8 along x and half-height 16 along z around (128, 128) give v0 =
        // (136, 112) and the opposite corner v2 = (120, 144).
        EXPECT_NEAR(v[0].X, 136.0f, 1e-3f);
        EXPECT_NEAR(v[0].Z, 112.0f, 1e-3f);
        EXPECT_NEAR(v[2].X, 120.0f, 1e-3f);
        EXPECT_NEAR(v[2].Z, 144.0f, 1e-3f);
        // v0 takes texture coordinates (0, 1).
        EXPECT_EQ(v[0].u, 0.0f);
        EXPECT_EQ(v[0].v, 1.0f);

        // The wall at x = 0 is nearest (20 units): the poster hangs 1 unit off it.
        EXPECT_NEAR(poster->GetPosition().x, 1.0f, 1e-3f);
        // The poster keeps its origin's z of 100.
        EXPECT_NEAR(poster->GetPosition().z, 100.0f, 1e-3f);
        EXPECT_NEAR(poster->GetNormal().x, 1.0f, 1e-6f);
        // Axes z (width) and -y (height); rotation 3 (clock hours) turns the
        // corners a quarter, so the first vertex takes the second's place.
        const geUserPolyVertex* p = poster->GetVertices();
        // Worked: around y 64 and z 100, with half-height 16 and half-width 8, the quarter turn
        // puts v0 at (y 80, z 108) and v2 at (48, 92).
        EXPECT_NEAR(p[0].Y, 80.0f, 1e-3f);
        EXPECT_NEAR(p[0].Z, 108.0f, 1e-3f);
        EXPECT_NEAR(p[2].Y, 48.0f, 1e-3f);
        EXPECT_NEAR(p[2].Z, 92.0f, 1e-3f);
        EXPECT_EQ(p[0].u, 0.0f);
        EXPECT_EQ(p[0].v, 1.0f);

        // A name leading out of the bitmaps folder and a bad placement are
        // reported; the decal is made with the fallbacks.
        EXPECT_TRUE(start.HasError("Invalid bitmapfilename (../../secret.bmp)"));
        EXPECT_TRUE(start.HasError("Invalid value for OriginPlacement: 7"));
        // Even with the rejected name, the decal gets a fallback bitmap.
        ASSERT_TRUE(escape->GetBitmap().IsNotNull());
        // The bitmap manager knows names without regard to case.
        EXPECT_TRUE(NaloSameNoCase(escape->GetBitmap()->GetName(), "smoke_green.bmp"));
        // Placement 7 ends at the same height as Stain, which shares its origin.
        EXPECT_NEAR(escape->GetPosition().y, stain->GetPosition().y, 1e-4f);

        // A fixed decal stays at its origin facing its OriginNormal entity; one
        // without that entity goes to the floor. An alpha map wins over the
        // colour key.
        auto* fixed = dynamic_cast<CKovoDecal*>(FindByNaloName(start, "Fixed"));
        auto* both = dynamic_cast<CKovoDecal*>(FindByNaloName(start, "Both"));
        ASSERT_NE(fixed, nullptr);
        ASSERT_NE(both, nullptr);
        // Fixed keeps its origin's y of 50 and faces up, toward Up at y 90.
        EXPECT_EQ(fixed->GetPosition().y, 50.0f);
        EXPECT_NEAR(fixed->GetNormal().y, 1.0f, 1e-6f);
        EXPECT_TRUE(start.HasError("Missing OriginNormal"));
        // Both has placement 0 but no OriginNormal, so it goes to the floor plus its SurfaceOffset
        // of 2.
        EXPECT_NEAR(both->GetPosition().y, query.m_ImpactPoint.y + 2.0f, 1e-4f);
        EXPECT_TRUE(start.HasError("Can't have both alphabitmap and colorkey"));
        ASSERT_TRUE(both->GetBitmap().IsNotNull());
        EXPECT_TRUE(both->GetBitmap()->GetAlphaBitmap().IsNotNull());
        // The alpha map is kept and the colour key dropped.
        EXPECT_FALSE(both->GetBitmap()->GetHasColorKey());

        // The same origin again keeps the placement; any move runs it again.
        stain->SetPosition(Vec3d{128.0f, 100.0f, 128.0f});
        EXPECT_FALSE(stain->m_OriginChanged);
        // Even a change of 0.001 in z counts as a move.
        stain->SetPosition(Vec3d{128.0f, 100.0f, 128.001f});
        EXPECT_TRUE(stain->m_OriginChanged);
    });
}

TEST_F(LevelEffects, ADecalGrowsAndFadesOverItsTimesAndThenKeepsTheEndValues)
{
    RunInChild([] {
        Start start("");
        ASSERT_TRUE(start.m_Ready);
        // Made directly, never added to a sub-level.
        CKovoDecal decal("Splash#0");
        // Size goes from 2 to 8 and alpha from 250 to 50, each over 200 ms.
        decal.SetSizeRange(2.0f, 8.0f, 200);
        decal.SetAlphaRange(250.0f, 50.0f, 200);
        struct Step
        {
            int32_t Now;
            float Scale, Alpha;
        };
        // The first call, at 1000, fixes the start time. At 1100, halfway, the scale is 5 and
        // alpha 150. At 1200 the end values are reached, and 1500 holds them.
        for (const Step& s : {Step{1000, 2.0f, 250.0f}, Step{1100, 5.0f, 150.0f}, Step{1200, 8.0f, 50.0f},
                              Step{1500, 8.0f, 50.0f}})
        {
            decal.OnFrameCall(s.Now, 100);
            EXPECT_NEAR(decal.GetScale(), s.Scale, 1e-4f) << s.Now;
            // Alpha is read from vertex 3; the range sets it on the vertices.
            EXPECT_NEAR(decal.GetVertices()[3].a, s.Alpha, 1e-3f) << s.Now;
        }
        // No life time has been set yet, so growing to the end does not destroy the decal.
        EXPECT_FALSE(decal.IsDestroyed());

        // Widths, heights and rotations that are no numbers fall back to the defaults.
        KovoEffectDecalEntity record{};
        record.NaloName = "Odd";
        record.BitmapFileName = "stain.bmp";
        record.OriginPlacement = 1;
        // NaN, infinity and negative NaN fall back to 32, 32 and 0.
        record.Width = std::nanf("");
        record.Height = INFINITY;
        record.Rotation = -std::nanf("");
        // The unique_ptr owns the result, since it goes into no sub-level.
        std::unique_ptr<CKovoGO> made(CKovoDecal::CreateFromEntity(&record));
        auto* odd = dynamic_cast<CKovoDecal*>(made.get());
        ASSERT_NE(odd, nullptr);
        EXPECT_EQ(odd->m_Width, 32.0f);
        EXPECT_EQ(odd->m_Height, 32.0f);
        EXPECT_EQ(odd->m_Rotation, 0.0f);
        EXPECT_TRUE(start.HasError("Invalid value for Width"));
        EXPECT_TRUE(start.HasError("Invalid value for Rotation"));

        decal.m_LifeTime = CKovoLifeTime(100);
        decal.OnFrameCall(2000, 20);
        // The frame at 2000 starts the 100 ms life; 2101 is past it, so the decal is destroyed.
        decal.OnFrameCall(2101, 20);
        EXPECT_TRUE(decal.IsDestroyed());
    });
}

TEST_F(LevelEffects, ABoltFlashDamagesThePlayerOnItsLineAndPausesDoNot)
{
    RunInChild([] {
        // Zap runs 176 units along x at z 200 with damage 10. Short runs about 10 units with 128
        // segments. Its delay minimum of 2 above the maximum of 1 and its damage of -1 are both
        // reported.
        Start start("entity Target %Name%=BoltEnd Origin=\"216 40 200\"\n"
                    "entity Target %Name%=ShortEnd Origin=\"50 40 40\"\n"
                    "entity EffectBoltEntity NaloName=Zap Origin=\"40 40 200\" Enabled=1 Randomness=1 "
                    "NumberOfSegments=8 Segmentwidth=4 Bitmap=bolt1.bmp EndPoint=BoltEnd DelaySecondsMin=1 "
                    "DelaySecondsMax=1 BoltDurationSeconds=0.5 DamageToPlayer=10\n"
                    "entity EffectBoltEntity NaloName=Short Origin=\"40 40 40\" Enabled=1 Randomness=2 "
                    "NumberOfSegments=128 Segmentwidth=2 Bitmap=bolt1.bmp EndPoint=ShortEnd DelaySecondsMin=2 "
                    "DelaySecondsMax=1 BoltDurationSeconds=0.5 DamageToPlayer=-1\n");
        ASSERT_TRUE(start.m_Ready);
        auto* zap = dynamic_cast<CKovoEffectBolt*>(FindByNaloName(start, "Zap"));
        auto* shortBolt = dynamic_cast<CKovoEffectBolt*>(FindByNaloName(start, "Short"));
        ASSERT_NE(zap, nullptr);
        ASSERT_NE(shortBolt, nullptr);
        gametest::CRecordingGO* player = start.AddPlayer(Vec3d{128.0f, 0.0f, 200.0f});
        start.Look(128.0f, 64.0f, 250.0f, 0.0f);

        // Segment life and step are a share of 50 ms, also for many segments.
        EXPECT_FLOAT_EQ(zap->GetBolt().SegmentLife, 0.05f / 8.0f);
        EXPECT_FLOAT_EQ(shortBolt->GetBolt().SegmentStep, 0.05f / 128.0f);
        // Worked: 176 units over 8 segments gives 22 per segment.
        EXPECT_EQ(zap->GetBolt().SegmentLength, 22);
        EXPECT_EQ(zap->GetBolt().MaxPolys, 16);
        // Ten units for 128 segments: each segment is at least a unit long.
        EXPECT_EQ(shortBolt->GetBolt().SegmentLength, 1);
        EXPECT_TRUE(start.HasError("CKovoEffectBolt::CKovoEffectBolt() : Invalid DamageToPlayer value"));
        EXPECT_TRUE(start.HasError("CKovoEffectBolt::CKovoEffectBolt() : Invalid DelaySecondsMin/Max value"));

        geWorld* world = start.m_SubLevel->GetEngineWorld();
        // The baseline count, so only the polygons the bolts add are measured.
        const int32_t before = geWorld_GetUserPolyCount(world);
        // The first update has no step; then the flash of 0.5 s, and at once a
        // second one (the pause before the first drawn delay is 0).
        start.Run(1, 20);
        bool shortReachedEnd = false;
        int32_t most = 0;
        // Fifty 20 ms frames make one second, covering both back-to-back 0.5 s flashes. It records
        // the most bolt polygons at once and whether Short ever finished.
        for (int i = 0; i < 50; ++i)
        {
            start.Run(1, 20);
            most = std::max(most, geWorld_GetUserPolyCount(world) - before);
            shortReachedEnd = shortReachedEnd || shortBolt->GetBolt().Done;
        }
        EXPECT_GT(most, 0);
        EXPECT_TRUE(shortReachedEnd);
        float total = 0.0f;
        for (float amount : player->m_Damage)
        {
            // Each frame's hit is 10 a second × 0.02 s = 0.2, so a second of flashing totals about
            // 10.
            EXPECT_NEAR(amount, 0.2f, 1e-4f);
            total += amount;
        }
        EXPECT_NEAR(total, 10.0f, 0.25f);
        // Every hit comes from Zap; Short's damage value was rejected.
        for (CKovoGO* by : player->m_DamagedBy)
            EXPECT_EQ(by, zap);

        // The pause of one second: no damage.
        const size_t hits = player->m_Damage.size();
        // 45 frames, 0.9 s, stay inside the one-second pause.
        start.Run(45, 20);
        EXPECT_EQ(player->m_Damage.size(), hits);
        // The next flash hurts again.
        start.Run(10, 20);
        EXPECT_GT(player->m_Damage.size(), hits);

        // A player beside the line is not hurt.
        player->m_Position = Vec3d{128.0f, 0.0f, 120.0f};
        const size_t aside = player->m_Damage.size();
        start.Run(5, 20);
        EXPECT_EQ(player->m_Damage.size(), aside);

        // "disable" in a flash leaves no polygon of either bolt in the world.
        for (CKovoEffectBolt* bolt : {zap, shortBolt})
            EXPECT_TRUE(bolt->OnCommand("disable", nullptr, CNSArgList()));
        EXPECT_EQ(zap->GetBolt().BoltCount, 0);
        EXPECT_EQ(geWorld_GetUserPolyCount(world), before);
        EXPECT_FALSE(zap->IsActive());
    });
}

TEST_F(LevelEffects, FogSetByTheEffectGrowsWithThePlayerDistanceAndShowsInTheFrame)
{
    RunInChild([] {
        // Red fog from 100 to 500 texels that grows with the player's distance.
        Start start("entity EffectFogEntity NaloName=Mist Origin=\"64 40 128\" Color=\"255 0 0\" "
                    "MinDistanceTexels=100 MaxDistanceTexels=500 GrowWithPlayerDistance=1 FogOn=1\n");
        ASSERT_TRUE(start.m_Ready);
        auto* fog = dynamic_cast<CKovoEffectFog*>(FindByNaloName(start, "Mist"));
        ASSERT_NE(fog, nullptr);
        // The player stands 50 units from the fog's origin.
        start.AddPlayer(Vec3d{64.0f, 40.0f, 178.0f});
        start.Look(10.0f, 64.0f, 64.0f, -c_HalfPi);
        start.Run(2, 20);
        CDistanceFogSettings& settings = CKovoEngine::Instance().GetDistanceFog();
        EXPECT_TRUE(settings.m_Enabled);
        EXPECT_FLOAT_EQ(settings.m_Start, 100.0f);
        // With the player 50 away, the end is 600 rather than MaxDistanceTexels' 500.
        EXPECT_FLOAT_EQ(settings.m_End, 600.0f);
        EXPECT_EQ(settings.m_Red, 255.0f);
        EXPECT_EQ(settings.m_Green, 0.0f);

        // Looking down the corridor: the far wall lies beyond the full fog.
        std::vector<uint32_t> pixels = start.RenderFrame();
        ASSERT_FALSE(pixels.empty());
        // The centre pixel: row Height / 2 times Width, plus Width / 2.
        const uint32_t foggy = pixels[static_cast<size_t>(start.m_Height / 2 * start.m_Width + start.m_Width / 2)];
        // Reads 0xRRGGBB: mostly red, the fog's colour.
        EXPECT_GE((foggy >> 16) & 0xFF, 200u);
        EXPECT_LE((foggy >> 8) & 0xFF, 40u);
        EXPECT_LE(foggy & 0xFF, 40u);

        // "disable" switches it off at the next frame; "enable" brings it back.
        EXPECT_TRUE(fog->OnCommand("disable", nullptr, CNSArgList()));
        // Only the fog is switched off; the object itself stays active.
        EXPECT_TRUE(fog->IsActive());
        pixels = start.RenderFrame();
        const uint32_t clear = pixels[static_cast<size_t>(start.m_Height / 2 * start.m_Width + start.m_Width / 2)];
        // The next frame no longer shows strong red at the centre.
        EXPECT_LT((clear >> 16) & 0xFF, 200u);
        EXPECT_TRUE(fog->OnCommand("enable", nullptr, CNSArgList()));
        EXPECT_TRUE(settings.m_Enabled);
        // Enabling restores the same end of 600.
        EXPECT_FLOAT_EQ(settings.m_End, 600.0f);

        // Leaving the sub-level leaves the fog off.
        start.m_SubLevel->RemoveGameObject(fog);
        delete fog;
        // Removing and deleting the effect switches the engine's fog off and marks the settings
        // changed.
        EXPECT_FALSE(settings.m_Enabled);
        EXPECT_TRUE(settings.m_Changed);
    });
}

TEST_F(LevelEffects, ACoronaGrowsWhereTheCameraSeesItAndFadesOutBehindAWall)
{
    RunInChild([] {
        // Glow faces the camera in the open. Hidden has RadiusMin 20 above RadiusMax 10 and an
        // alpha map named outside the bitmaps folder.
        Start start("entity EffectCoronaEntity NaloName=Glow Origin=\"200 64 64\" Enabled=1 RadiusMin=10 "
                    "RadiusMax=20 RadiusDistanceMin=100 RadiusDistanceMax=1000 FadeTime=1 Color=\"255 255 0\" "
                    "AlphaBitmapFileName=Coreff_a.bmp\n"
                    "entity EffectCoronaEntity NaloName=Hidden Origin=\"500 64 200\" Enabled=1 RadiusMin=20 "
                    "RadiusMax=10 RadiusDistanceMin=100 RadiusDistanceMax=1000 FadeTime=1 Color=\"255 255 0\" "
                    "AlphaBitmapFileName=../../Coreff_a.bmp\n");
        ASSERT_TRUE(start.m_Ready);
        auto* glow = dynamic_cast<CKovoEffectCorona*>(FindByNaloName(start, "Glow"));
        auto* hidden = dynamic_cast<CKovoEffectCorona*>(FindByNaloName(start, "Hidden"));
        ASSERT_NE(glow, nullptr);
        ASSERT_NE(hidden, nullptr);
        // Calls are throttled to the class's interval, 79 ms per the comment below.
        EXPECT_EQ(glow->GetMinCallInterval(), CKovoEffectCorona::MIN_CALL_INTERVAL);
        // RadiusMin above RadiusMax: reported, 1 and 10 used.
        EXPECT_TRUE(start.HasError("CKovoEffectCorona::CKovoEffectCorona() : Invalid RadiusMin/Max value"));
        EXPECT_EQ(hidden->GetRadiusMin(), 1.0f);
        EXPECT_EQ(hidden->GetRadiusMax(), 10.0f);
        // An alpha map named out of the bitmaps folder: the default one.
        EXPECT_TRUE(start.HasError("CKovoEffectCorona::CKovoEffectCorona() : Invalid alphabitmapfilename"));
        EXPECT_STREQ(hidden->GetEntity()->AlphaBitmapFileName, "Coreff_a.bmp");

        start.Look(20.0f, 64.0f, 64.0f, -c_HalfPi);
        // 150 frames, 3 s, are long enough for the radius to settle.
        start.Run(150, 20);
        // Seen 180 units away: the radius of that distance; behind the wall: none.
        EXPECT_NEAR(glow->GetRadius(), 10.0f + 10.0f * 80.0f / 900.0f, 1e-3f);
        EXPECT_EQ(hidden->GetRadius(), 0.0f);

        // Behind the wall it shrinks one maximum radius per FadeTime, by the
        // time between its calls (throttled to 79 ms): gone within 0.55 s
        // plus one call.
        glow->SetPosition(Vec3d{500.0f, 64.0f, 210.0f});
        // In 16 frames (320 ms), at least 0.2 s of shrinking at 20 a second has been applied, but
        // not all 10.89.
        start.Run(16, 20);
        EXPECT_GT(glow->GetRadius(), 0.0f);
        EXPECT_LT(glow->GetRadius(), 10.89f - 20.0f * 0.2f);
        // 20 more frames bring the total to 720 ms, past the 10.89 / 20 ≈ 0.55 s plus one
        // throttled call.
        start.Run(20, 20);
        EXPECT_EQ(glow->GetRadius(), 0.0f);

        // Behind the camera it is not seen either.
        glow->SetPosition(Vec3d{10.0f, 64.0f, 64.0f});
        // At x 10 the corona is behind the camera at x 20.
        start.Run(10, 20);
        EXPECT_EQ(glow->GetRadius(), 0.0f);

        // A size factor of 0 hides it without changing its radius.
        glow->SetPosition(Vec3d{200.0f, 64.0f, 64.0f});
        // 60 frames, 1.2 s, let it grow back past 10.
        start.Run(60, 20);
        EXPECT_GT(glow->GetRadius(), 10.0f);
        // Drawn as a yellow point in the middle of the picture.
        const auto middle = [&start](const std::vector<uint32_t>& a_Pixels) {
            return a_Pixels[static_cast<size_t>(start.m_Height / 2 * start.m_Width + start.m_Width / 2)];
        };
        // The sub-level's render pass runs before each frame is drawn, so the picture shows the
        // corona's current state.
        start.m_SubLevel->OnRender();
        const uint32_t shown = middle(start.RenderFrame());
        // Yellow: red and green at least 200, blue at most 80.
        EXPECT_GE((shown >> 16) & 0xFF, 200u);
        EXPECT_GE((shown >> 8) & 0xFF, 200u);
        EXPECT_LE(shown & 0xFF, 80u);
        glow->SetSizeFactor(0.0f);
        start.m_SubLevel->OnRender();
        const uint32_t gone = middle(start.RenderFrame());
        // With size factor 0, blue rises to 80 or more, so the centre is no longer the corona's
        // yellow.
        EXPECT_GE(gone & 0xFF, 80u);
        const float radius = glow->GetRadius();
        start.Run(10, 20);
        EXPECT_EQ(glow->GetRadius(), radius);
    });
}

TEST_F(LevelEffects, FortyPlanetoidsGiveThirtyTwoThatFadeWhenTheFollowedNameIsUnknown)
{
    RunInChild([] {
        // Orb is the corona template. Swarm asks for 40 planetoids with random colours. Bad has a
        // start speed minimum of 0 and is rejected.
        Start start("entity EffectCoronaEntity %Name%=Orb NaloName=Orb Origin=\"128 64 128\" Enabled=1 "
                    "RadiusMin=4 RadiusMax=8 RadiusDistanceMin=100 RadiusDistanceMax=1000 FadeTime=0.5 "
                    "Color=\"0 255 0\" AlphaBitmapFileName=Coreff_a.bmp\n"
                    "entity EffectPlanetoid NaloName=Swarm Origin=\"128 64 128\" Enabled=1 PlanetoidRandomColor=1 "
                    "PlanetoidHasTrail=0 PlanetoidCorona=Orb Planetoids=40 PlanetoidStartDistanceMin=10 "
                    "PlanetoidStartDistanceMax=30 PlanetoidGravityMin=50 PlanetoidGravityMax=100 "
                    "PlanetoidStartSpeedMin=10 PlanetoidStartSpeedMax=20\n"
                    "entity EffectPlanetoid NaloName=Bad Origin=\"128 64 128\" Enabled=1 PlanetoidCorona=Orb "
                    "Planetoids=3 PlanetoidStartDistanceMin=10 PlanetoidStartDistanceMax=30 "
                    "PlanetoidGravityMin=50 PlanetoidGravityMax=100 PlanetoidStartSpeedMin=0 "
                    "PlanetoidStartSpeedMax=20\n");
        ASSERT_TRUE(start.m_Ready);
        auto* swarm = dynamic_cast<CKovoEffectPlanetoid*>(FindByNaloName(start, "Swarm"));
        ASSERT_NE(swarm, nullptr);
        EXPECT_EQ(FindByNaloName(start, "Bad"), nullptr);
        EXPECT_TRUE(start.HasError("CKovoEffectPlanetoid::CreateFromEntity( 'Bad' ): Invalid "
                                   "PlanetoidStartSpeedMin/Max values"));
        // Asking for 40 gives 32.
        EXPECT_EQ(swarm->GetPlanetoidsToAdd(), 32);
        start.Look(128.0f, 64.0f, 250.0f, 0.0f);

        start.Run(2, 20);
        // All 32 are added within two frames.
        ASSERT_EQ(swarm->GetPlanetoidCount(), 32);
        int coronas = 0;
        for (CKovoGOListIterator it = start.m_SubLevel->GetGameObjectList(); it.IsValid(); it.Next())
            coronas += dynamic_cast<CKovoEffectCorona*>(it.Get()) != nullptr ? 1 : 0;
        // 33 coronas: the Orb template plus one per planetoid.
        EXPECT_EQ(coronas, 33);
        EXPECT_EQ(swarm->GetChildCount(), 32);
        for (int i = 0; i < 32; ++i)
        {
            CKovoEffectCorona* corona = swarm->GetPlanetoid(i)->GetCorona();
            ASSERT_NE(corona, nullptr);
            const Vec3d position = corona->GetPosition();
            const Vec3d target{128.0f, 64.0f, 128.0f};
            // Start distances of at most 30 plus early motion keep each corona within 40 of the
            // centre.
            EXPECT_LT(Vec3d_Distance(&position, &target), 40.0f);
            const geUserPolyVertex& vertex = corona->GetVertex();
            // A random colour sums to at least 255 across red, green and blue.
            EXPECT_GE(vertex.r + vertex.g + vertex.b, 255.0f);
        }
        // The template keeps its own colour.
        EXPECT_EQ(swarm->GetPlanetoid(0)->GetCorona()->GetEntity()->Color.g, 255.0f);

        CNSArgList name;
        name.push_back(CNSVnt(std::string("Nobody")));
        // No object has this name, so the swarm starts fading.
        EXPECT_TRUE(swarm->OnCommand("SetFollowNaloName", nullptr, name));
        // 8 frames, 160 ms in: partly faded.
        start.Run(8, 20);
        for (int i = 0; i < 32; ++i)
        {
            CKovoEffectCorona* corona = swarm->GetPlanetoid(i)->GetCorona();
            ASSERT_NE(corona, nullptr);
            EXPECT_LT(corona->GetVertex().a, 255.0f);
            EXPECT_GT(corona->GetVertex().a, 0.0f);
        }
        // 10 more frames (360 ms in total) and every planetoid is dead.
        start.Run(10, 20);
        for (int i = 0; i < 32; ++i)
            EXPECT_FALSE(swarm->GetPlanetoid(i)->IsAlive()) << i;
        // The dead stay in the array; the swarm never grows back.
        EXPECT_EQ(swarm->GetPlanetoidCount(), 32);
        // Two more frames drop the dead coronas from the children.
        start.Run(2, 20);
        EXPECT_EQ(swarm->GetChildCount(), 0);
    });
}

TEST_F(LevelEffects, PlanetoidsSlowDownWithFrictionAndFadeOneByOne)
{
    RunInChild([] {
        // The green swarm's template corona is disabled, but it has trails on and three
        // planetoids.
        Start start(c_GreenSwarm);
        ASSERT_TRUE(start.m_Ready);
        auto* swarm = dynamic_cast<CKovoEffectPlanetoid*>(FindByNaloName(start, "Swarm"));
        ASSERT_NE(swarm, nullptr);
        start.Look(128.0f, 64.0f, 250.0f, 0.0f);
        start.Run(2, 20);
        ASSERT_EQ(swarm->GetPlanetoidCount(), 3);
        // The template's colour and activity: the coronas follow the effect.
        CKovoEffectCorona* first = swarm->GetPlanetoid(0)->GetCorona();
        EXPECT_EQ(first->GetVertex().g, 255.0f);
        EXPECT_EQ(first->GetVertex().r, 0.0f);
        EXPECT_TRUE(first->IsActive());
        // No trail maker is installed: the planetoids go without trails.
        EXPECT_FALSE(swarm->GetPlanetoid(0)->HasTrail());

        // Friction 0.5 s with 20 ms frames: 4 % less speed per frame (after the pull).
        EXPECT_TRUE(swarm->OnCommand("SetFriction", nullptr, CNSArgList{CNSVnt(0.5)}));
        // Captured before the step, to rebuild the expected velocity.
        const Vec3d v0 = swarm->GetPlanetoid(0)->m_Velocity;
        const Vec3d p0 = first->GetPosition();
        const float attraction = swarm->GetPlanetoid(0)->m_Attraction;
        start.Run(1, 20);
        Vec3d pull;
        const Vec3d target{128.0f, 64.0f, 128.0f};
        Vec3d_Subtract(&target, &p0, &pull);
        Vec3d_Normalize(&pull);
        Vec3d expected;
        // The pull is applied first: attraction × 0.02 s along the unit vector to the target.
        // Friction is applied to the result.
        Vec3d_AddScaled(&v0, attraction * 0.02f, &pull, &expected);
        Vec3d_Scale(&expected, 0.96f, &expected);
        const Vec3d v1 = swarm->GetPlanetoid(0)->m_Velocity;
        EXPECT_NEAR(v1.x, expected.x, 1e-3f);
        EXPECT_NEAR(v1.y, expected.y, 1e-3f);
        EXPECT_NEAR(v1.z, expected.z, 1e-3f);
        // Bad arguments are reported and not handled.
        EXPECT_FALSE(swarm->OnCommand("SetFriction", nullptr, CNSArgList{CNSVnt(-1.0)}));
        EXPECT_TRUE(start.HasError("SetFriction( -1 ): invalid value for 'seconds'"));
        // SetFollowOffset needs three numbers; a single one is refused.
        EXPECT_FALSE(swarm->OnCommand("SetFollowOffset", nullptr, CNSArgList{CNSVnt(1.0)}));

        // RemovePlanetoid 2, twice: the first two fade over two seconds, in order.
        EXPECT_TRUE(swarm->OnCommand("RemovePlanetoid", nullptr, CNSArgList{CNSVnt(2.0)}));
        EXPECT_TRUE(swarm->OnCommand("RemovePlanetoid", nullptr, CNSArgList{CNSVnt(2.0)}));
        // The first call takes planetoid 0, the second planetoid 1; planetoid 2 keeps no life
        // time.
        EXPECT_EQ(swarm->GetPlanetoid(0)->m_LifeTime.GetLifeTime(), 2000);
        EXPECT_EQ(swarm->GetPlanetoid(1)->m_LifeTime.GetLifeTime(), 2000);
        EXPECT_EQ(swarm->GetPlanetoid(2)->m_LifeTime.GetLifeTime(), KOVOTIME_NONE);
        start.Run(50, 20);
        // 50 frames, 1 s, is half of the 2 s fade, so alpha is about 127.5 within 2 %.
        EXPECT_NEAR(swarm->GetPlanetoid(0)->GetCorona()->GetVertex().a, 255.0f * 0.5f, 255.0f * 0.02f);
        // 55 more frames bring the total to 2.1 s, past the fade.
        start.Run(55, 20);
        EXPECT_FALSE(swarm->GetPlanetoid(0)->IsAlive());
        EXPECT_FALSE(swarm->GetPlanetoid(1)->IsAlive());
        EXPECT_TRUE(swarm->GetPlanetoid(2)->IsAlive());

        // "disable" reaches the remaining corona and the effect; "enable" brings both back.
        EXPECT_TRUE(swarm->OnCommand("disable", nullptr, CNSArgList()));
        EXPECT_FALSE(swarm->IsActive());
        EXPECT_FALSE(swarm->GetPlanetoid(2)->GetCorona()->IsActive());
        // While disabled, the remaining corona's position stays frozen for 5 frames.
        const Vec3d kept = swarm->GetPlanetoid(2)->GetCorona()->GetPosition();
        start.Run(5, 20);
        EXPECT_EQ(swarm->GetPlanetoid(2)->GetCorona()->GetPosition().x, kept.x);
        EXPECT_TRUE(swarm->OnCommand("enable", nullptr, CNSArgList()));
        EXPECT_TRUE(swarm->GetPlanetoid(2)->GetCorona()->IsActive());

        // Following an object by NaloName, with an offset.
        auto* hero = new gametest::CRecordingGO("Hero#0", Vec3d{100.0f, 64.0f, 100.0f});
        hero->SetNaloName("Hero");
        start.m_SubLevel->AddGameObject(hero);
        // The lowercase "hero" still finds the object named "Hero".
        EXPECT_TRUE(swarm->OnCommand("SetFollowNaloName", nullptr, CNSArgList{CNSVnt(std::string("hero"))}));
        EXPECT_TRUE(swarm->OnCommand("SetFollowOffset", nullptr, CNSArgList{CNSVnt(0.0), CNSVnt(10.0), CNSVnt(0.0)}));
        start.Run(1, 20);
        // Worked: the hero's y of 64 plus the offset of 10 gives 74.
        EXPECT_EQ(swarm->GetTargetPoint().y, 74.0f);
        hero->m_Position.x = 120.0f;
        start.Run(1, 20);
        EXPECT_EQ(swarm->GetTargetPoint().x, 120.0f);
        // Hidden far away: the swarm fades out within 300 ms around the old target.
        hero->m_Position.x = 20000.0f;
        start.Run(1, 20);
        // Out of reach, the target stays at the last point, x 120, and the survivor gets the
        // lost-target fade.
        EXPECT_EQ(swarm->GetTargetPoint().x, 120.0f);
        EXPECT_EQ(swarm->GetPlanetoid(2)->m_LifeTime.GetLifeTime(), CKovoEffectPlanetoid::LOST_TARGET_FADE);
        // 17 frames, 340 ms, outlast the 300 ms fade.
        start.Run(17, 20);
        EXPECT_FALSE(swarm->GetPlanetoid(2)->IsAlive());
    });
}

TEST_F(LevelEffects, OnceTheEffectHooksAreInstalledEachPlanetoidDrawsARealTrailInItsColour)
{
    RunInChild([] {
        // Installed before the level is built, so the planetoids are made with textured trails.
        KovoInstallEffectHooks();
        Start start(c_GreenSwarm);
        ASSERT_TRUE(start.m_Ready);
        auto* swarm = dynamic_cast<CKovoEffectPlanetoid*>(FindByNaloName(start, "Swarm"));
        ASSERT_NE(swarm, nullptr);
        start.Look(128.0f, 64.0f, 250.0f, 0.0f);
        start.Run(2, 20);
        ASSERT_EQ(swarm->GetPlanetoidCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(swarm->GetPlanetoid(i)->HasTrail()) << i;
            auto* trail = dynamic_cast<CKovoEffectTexturedTrail*>(&swarm->GetPlanetoid(i)->GetTrail());
            ASSERT_NE(trail, nullptr) << i;
            EXPECT_TRUE(trail->TestSubLevel());
            EXPECT_EQ(trail->GetWidth(), 0.96f);
            EXPECT_EQ(trail->m_MinSegmentLength, 1.6f);
            EXPECT_EQ(trail->m_FadeOutTime, 800);
            EXPECT_EQ(trail->m_Color[0], 0.0f);
            EXPECT_EQ(trail->m_Color[1], 255.0f);
            ASSERT_TRUE(trail->GetBitmap().IsNotNull());
            EXPECT_EQ(trail->GetBitmap()->GetName(), "PTrail.bmp");
        }

        // The planetoids fly: their trails gather points and hand green,
        // trail-textured quads to the world.
        std::vector<geBitmap*> greenQuads;
        // The observer sees every user polygon. It keeps the bitmap of each four-vertex quad whose
        // first vertex is pure green.
        SetKovoEffectUserPolyObserver([&greenQuads](const geUserPolyVertex* a_Verts, int32_t a_NumVerts,
                                                    geBitmap* a_Bitmap, geUserPoly_Type, uint32_t, float) {
            if (a_NumVerts == 4 && a_Verts[0].g == 255.0f && a_Verts[0].r == 0.0f)
                greenQuads.push_back(a_Bitmap);
        });
        // 20 frames, 400 ms of flight.
        start.Run(20, 20);
        // Cleared before the vector it captures by reference goes out of scope.
        SetKovoEffectUserPolyObserver(nullptr);
        const auto& first = dynamic_cast<const CKovoEffectTexturedTrail&>(swarm->GetPlanetoid(0)->GetTrail());
        EXPECT_GE(first.GetSegmentCount(), 3);
        geBitmap* const texture = first.GetBitmap()->GetEngineBitmap();
        ASSERT_NE(texture, nullptr);
        // Compares engine bitmap pointers, so the quads counted are the first trail's texture, not
        // merely green.
        EXPECT_GT(std::count(greenQuads.begin(), greenQuads.end(), texture), 20);
        KovoRemoveEffectHooks();
    });
}

TEST_F(LevelEffects, TheLevelScriptHearsWhenAFlashStartsAndWhenItEnds)
{
    RunInChild([] {
        // Zap raises both script events. Quiet carries invalid randomness, segments, width, bitmap
        // and duration, and has no end point.
        Start start("entity Target %Name%=BoltEnd Origin=\"216 40 200\"\n"
                    "entity EffectBoltEntity NaloName=Zap Origin=\"40 40 200\" Enabled=1 Randomness=4 "
                    "NumberOfSegments=8 Segmentwidth=4 Bitmap=bolt1.bmp EndPoint=BoltEnd DelaySecondsMin=1 "
                    "DelaySecondsMax=1 BoltDurationSeconds=0.5 DamageToPlayer=10 OnFlashCommand=yes "
                    "AfterFlashCommand=yes\n"
                    "entity EffectBoltEntity NaloName=Quiet Origin=\"40 40 100\" Enabled=1 Randomness=6 "
                    "NumberOfSegments=0 Segmentwidth=0 Bitmap=/etc/passwd DelaySecondsMin=1 "
                    "DelaySecondsMax=1 BoltDurationSeconds=0.05 DamageToPlayer=10\n");
        ASSERT_TRUE(start.m_Ready);
        std::vector<uint8_t> script;
        // The script is loaded after the level is ready, as the bolts' script unit.
        LoadFlashScript(start, script);
        auto* quiet = dynamic_cast<CKovoEffectBolt*>(FindByNaloName(start, "Quiet"));
        ASSERT_NE(quiet, nullptr);
        // Bad values reported and replaced; without an end point the bolt
        // runs 100 units along x.
        for (const char* field : {"Randomness", "NumberOfSegments", "Segmentwidth", "BoltDurationSeconds"})
            EXPECT_TRUE(start.HasError(std::string("CKovoEffectBolt::CKovoEffectBolt() : Invalid ") + field + " value"))
                << field;
        EXPECT_TRUE(start.HasError("CKovoEffectBolt::CKovoEffectBolt() : No endpoint specified"));
        // A bitmap name leading out of the bitmaps folder: the bolt's own bitmap.
        EXPECT_TRUE(start.HasError("CKovoEffectBolt::CKovoEffectBolt() : Invalid Bitmap value"));
        ASSERT_TRUE(quiet->GetBitmap().IsNotNull());
        EXPECT_EQ(quiet->GetBitmap()->GetName(), "bolt1.bmp");
        // Worked: with no end point, 40 + 100 gives x 140.
        EXPECT_EQ(quiet->GetBolt().End.x, 140.0f);
        // The replacement values give 64 polygons and width 8.
        EXPECT_EQ(quiet->GetBolt().MaxPolys, 64);
        EXPECT_EQ(quiet->GetBolt().SegmentWidth, 8.0f);

        start.Look(128.0f, 64.0f, 250.0f, 0.0f);
        // Reset here so only this run's events count.
        g_Flashes = g_AfterFlashes = 0;
        // Two flashes back to back (the first pause is 0), then a pause of a second.
        start.Run(30, 20);
        EXPECT_EQ(g_Flashes, 1);
        EXPECT_EQ(g_AfterFlashes, 0);
        // After 1.8 s, one end has been heard, once both flashes are over.
        start.Run(60, 20);
        EXPECT_EQ(g_Flashes, 1);
        EXPECT_EQ(g_AfterFlashes, 1);
        // At 2.4 s the next flash after the one-second pause starts.
        start.Run(30, 20);
        EXPECT_EQ(g_Flashes, 2);
        EXPECT_EQ(g_AfterFlashes, 1);
    });
}

TEST_F(LevelEffects, ReferencedRecordsOfAnotherShapeAreNotRead)
{
    RunInChild([] {
        // The level declares its references to a class with one int field.
        std::string rooms = c_Rooms;
        // Points the three reference fields at class Tiny instead of their usual classes.
        for (const char* field : {"EndPoint:Target", "OriginNormal:Target", "PlanetoidCorona:EffectCoronaEntity"})
        {
            const std::string from = field;
            // For example, "EndPoint:Target" becomes "EndPoint:Tiny".
            const std::string to = from.substr(0, from.find(':')) + ":Tiny";
            rooms.replace(rooms.find(from), from.size(), to);
        }
        // Tiny has a single int field and no Origin.
        rooms += "class Tiny Value:int\n";
        Start start("entity Tiny %Name%=T1 Value=7\n"
                    "entity EffectBoltEntity NaloName=Zap Origin=\"40 40 200\" Enabled=1 Randomness=1 "
                    "NumberOfSegments=8 Segmentwidth=4 Bitmap=bolt1.bmp EndPoint=T1 DelaySecondsMin=1 "
                    "DelaySecondsMax=1 BoltDurationSeconds=0.5 DamageToPlayer=10\n"
                    "entity EffectDecalEntity NaloName=Stain BitmapFileName=stain.bmp Origin=\"128 100 128\" "
                    "Enabled=1 OriginPlacement=0 OriginNormal=T1 SurfaceOffset=0.64 Height=8 Width=8 Alpha=255 "
                    "Color=\"255 255 255\"\n"
                    "entity EffectPlanetoid NaloName=Swarm Origin=\"128 64 128\" Enabled=1 PlanetoidCorona=T1 "
                    "Planetoids=3 PlanetoidStartDistanceMin=10 PlanetoidStartDistanceMax=30 "
                    "PlanetoidGravityMin=50 PlanetoidGravityMax=100 PlanetoidStartSpeedMin=10 "
                    "PlanetoidStartSpeedMax=20\n",
                    rooms);
        ASSERT_TRUE(start.m_Ready);
        auto* zap = dynamic_cast<CKovoEffectBolt*>(FindByNaloName(start, "Zap"));
        auto* stain = dynamic_cast<CKovoDecal*>(FindByNaloName(start, "Stain"));
        auto* swarm = dynamic_cast<CKovoEffectPlanetoid*>(FindByNaloName(start, "Swarm"));
        ASSERT_NE(zap, nullptr);
        ASSERT_NE(stain, nullptr);
        ASSERT_NE(swarm, nullptr);
        EXPECT_TRUE(start.HasError("CKovoEffectBolt::DoOnSubLevelChange() : EndPoint has no Origin"));
        // Without a usable end point, the bolt falls back to x 140.
        EXPECT_EQ(zap->GetBolt().End.x, 140.0f);
        EXPECT_TRUE(start.HasError("OriginNormal has no Origin"));
        EXPECT_TRUE(start.HasError("CKovoEffectPlanetoid::AddOnePlanetoid(): At least one corona could not be created"));
        start.Look(128.0f, 64.0f, 250.0f, 0.0f);
        start.Run(3, 20);
        // The decal goes to the floor instead; the swarm stays empty.
        EXPECT_NEAR(stain->GetPosition().y, 0.64f, 1e-3f);
        // The corona reference fails, so no planetoid is added.
        EXPECT_EQ(swarm->GetPlanetoidCount(), 0);
    });
}
