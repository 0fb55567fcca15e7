/*
 * Builds real-engine levels for the level effects tests from a room description followed by entity
 * lines, with the effect factories, bitmaps and a recording world-mechanisms link put in place
 * before the engine starts. Start wraps such a level: its constructor hands Prepare and any extra
 * factories to CRealEngineLevel and reads the screen size once the level is ready. Its destructor
 * exits the sub-level before uninstalling the mechanisms link. Run steps the level and draws a
 * frame each time, and RenderFrame returns the shown picture's pixels. CChildTest runs a test body
 * in a child process with software drivers, turning exceptions into failures.
 */
#include "LevelEffectsTestSupport.h"

#include "KovoGOFactoryTemplate.h"

#include "Engine/Xform.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>

namespace effectstest
{
// Default rooms: two rooms joined by a corridor, an ambient colour, two point lights and a start
// point. These are followed by class lines that declare the typed fields of each effect entity
// class the tests use.
const char* const c_Rooms =
    "room 0 0 0 256 128 256\n"
    "corridor 256 0 0 384 128 128\n"
    "room 384 0 0 640 128 256\n"
    "ambient 160 160 160\n"
    "light 128 100 128 255 255 255 600\n"
    "light 512 100 128 255 255 255 600\n"
    "start 64 40 128 0\n"
    "class Target Origin:point\n"
    "class EffectDecalEntity NaloName:string GroupName:string BitmapFileName:string AlphaBitmapFileName:string "
    "ColorKey:int Origin:point Enabled:int OriginPlacement:int OriginNormal:Target SurfaceOffset:float "
    "Rotation:float Unused52:float Height:float Width:float Alpha:float Color:color\n"
    "class EffectBoltEntity NaloName:string GroupName:string Origin:point Enabled:int Randomness:float "
    "NumberOfSegments:int Segmentwidth:int Bitmap:string EndPoint:Target DelaySecondsMin:float "
    "DelaySecondsMax:float BoltDurationSeconds:float DamageToPlayer:float OnFlashCommand:string "
    "AfterFlashCommand:string\n"
    "class EffectFogEntity Origin:point NaloName:string GroupName:string Color:color MinDistanceTexels:float "
    "MaxDistanceTexels:float GrowWithPlayerDistance:int FogOn:int\n"
    "class EffectCoronaEntity NaloName:string GroupName:string Origin:point Enabled:int RadiusMin:float "
    "RadiusMax:float RadiusDistanceMin:float RadiusDistanceMax:float FadeTime:float Color:color "
    "AlphaBitmapFileName:string\n"
    "class EffectPlanetoid NaloName:string GroupName:string Origin:point Enabled:int PlanetoidRandomColor:int "
    "PlanetoidHasTrail:int PlanetoidCorona:EffectCoronaEntity Planetoids:int PlanetoidStartDistanceMin:float "
    "PlanetoidStartDistanceMax:float PlanetoidGravityMin:float PlanetoidGravityMax:float "
    "PlanetoidStartSpeedMin:float PlanetoidStartSpeedMax:float\n";

namespace
{
// One shared recording mechanisms object. Prepare installs it and ~Start uninstalls it; it answers
// the player's box.
CRecordingMechanisms g_Mechanisms;

// Before the engine starts: the effects' factories, sorted by entity class
// name as the game keeps them, the bitmaps the levels name and the player's
// box, which loading the sub-level asks for.
void Prepare(gametest::CRecordingGame& a_Game)
{
    enginetest::RecordChecks();
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoEffectBolt, KovoEffectBoltEntity>(CKovoEffectBolt::GetEntityName()));
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoEffectCorona, KovoEffectCoronaEntity>(CKovoEffectCorona::GetEntityName()));
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoDecal, KovoEffectDecalEntity>(CKovoDecal::GetEntityName()));
    a_Game.m_Factories.emplace_back(
        new CKovoGOFactoryTemplate<CKovoEffectFog, KovoEffectFogEntity>(CKovoEffectFog::GetEntityName()));
    a_Game.m_Factories.emplace_back(new CKovoGOFactoryTemplate<CKovoEffectPlanetoid, KovoEffectPlanetoidEntity>(
        CKovoEffectPlanetoid::GetEntityName()));
    // These three bitmaps are written 16 × 16 into the current folder, all with the same colour.
    for (const char* name : {"stain.bmp", "bolt1.bmp", "smoke_green.bmp"})
        enginetest::WriteBitmap(std::filesystem::current_path(), name, 16, 16, 0xF0F0F0);
    enginetest::WriteBitmap(std::filesystem::current_path(), "Coreff.bmp", 16, 16, 0xFFFF00);
    enginetest::WriteBitmap(std::filesystem::current_path(), "Coreff_a.bmp", 16, 16, 0xFFFFFF);
    CKovoWorldMechanismsLink::Install(&g_Mechanisms);
}
} // namespace

// Fills a fixed box of -16 to 16 in x and z and 0 to 64 in y, whatever object is asked about, and
// always reports success.
bool CRecordingMechanisms::GetPlayerBox(CKovoGO*, ExtentBox* a_Box)
{
    a_Box->Min = Vec3d{-16.0f, 0.0f, -16.0f};
    a_Box->Max = Vec3d{16.0f, 64.0f, 16.0f};
    return true;
}

// Entities are appended after the rooms. The set-up lambda runs Prepare first, so any extra
// factories a test adds come after the effects' own.
Start::Start(const std::string& a_Entities, const std::string& a_Rooms,
             const std::function<void(gametest::CRecordingGame&)>& a_Factories)
    : CRealEngineLevel("Test.bsp", a_Rooms + a_Entities,
                       [&a_Factories](gametest::CRecordingGame& a_Game) {
                           Prepare(a_Game);
                           if (a_Factories)
                               a_Factories(a_Game);
                       })
{
    // If the level did not come up, the screen size is left unread.
    if (!m_Ready)
        return;
    m_Width = CKovoEngine::Instance().GetScreenWidth();
    m_Height = CKovoEngine::Instance().GetScreenHeight();
}

Start::~Start()
{
    // The sub-level leaves while the player's box is still there to ask.
    if (m_SubLevel.IsNotNull())
        m_SubLevel->Exit();
    // The link is uninstalled only after the sub-level has exited and been released, so the
    // player's box can still be asked for while it leaves.
    m_SubLevel.Release();
    CKovoWorldMechanismsLink::Install(nullptr);
}

// Builds a transform from a yaw about Y and the given position, and makes it the current camera's
// transform.
void Start::Look(float a_X, float a_Y, float a_Z, float a_Yaw)
{
    Xform look;
    Xform_SetYRotation(&look, a_Yaw);
    Xform_Translate(&look, a_X, a_Y, a_Z);
    CKovoEngine::Instance().GetCurrentCamera()->SetTransform(look);
}

// Renders the sub-level in one engine frame and reads back the shown picture. On a failed read the
// EXPECT records a failure, and whatever pixels holds is still returned.
std::vector<uint32_t> Start::RenderFrame()
{
    CKovoEngine& engine = CKovoEngine::Instance();
    engine.BeginFrame();
    EXPECT_TRUE(engine.RenderSubLevel(CNaloRCPointer<IKovoEngineSubLevel>(m_SubLevel.Get())));
    engine.EndFrame();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(enginetest::ReadShownPicture(pixels, m_Width, m_Height));
    return pixels;
}

// Runs a_Count steps of a_Step each, every step followed by the sub-level's OnRender and a full
// frame; a count of 0 does nothing.
void Start::Run(int a_Count, int32_t a_Step)
{
    for (int i = 0; i < a_Count; ++i)
    {
        Step(a_Step);
        m_SubLevel->OnRender();
        RenderFrame();
    }
}

// The recording object is added to the sub-level before being made its player.
gametest::CRecordingGO* Start::AddPlayer(const Vec3d& a_Position)
{
    auto* player = new gametest::CRecordingGO("Player#0", a_Position);
    m_SubLevel->AddGameObject(player);
    m_SubLevel->SetPlayer(player);
    return player;
}

void CChildTest::RunInChild(const std::function<void()>& a_Body)
{
    PutDrivers(enginetest::SOFTWARE);
    // Software drivers are chosen before the child starts. Any exception in the body becomes a
    // failure followed by each collected report, and a nonzero child result fails the test.
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [&] {
                                       try
                                       {
                                           a_Body();
                                       }
                                       catch (const std::exception& e)
                                       {
                                           ADD_FAILURE() << "exception: " << e.what();
                                           for (const std::string& report : kovotest::g_Reports)
                                               ADD_FAILURE() << "report: " << report;
                                       }
                                   }),
              0);
}

// Sums the three 8-bit channels of a packed pixel, giving 0 to 765; for example, 0xFFFF00 gives
// 255 + 255 + 0 = 510.
int Brightness(uint32_t a_Pixel)
{
    return static_cast<int>(((a_Pixel >> 16) & 0xFF) + ((a_Pixel >> 8) & 0xFF) + (a_Pixel & 0xFF));
}
} // namespace effectstest
