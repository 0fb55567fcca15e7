// The framework actor on the running engine wrapper with SoftDrv, in a
// child process each (the wrapper lives once per run): an actor made from
// nothing but its actor file gets its settings file, enters the world with
// its flags, stands lit in the room, plays its motions, answers commands and
// dies of damage into the level script.
#include "WorldTestSupport.h"

#include "KovoActor.h"
#include "KovoActorDefMgr.h"
#include "KovoBoundingBox.h"
#include "KovoEngine.h"
#include "KovoObjectReference.h"
#include "KovoSubLevel.h"

#include "EngineTestSupport.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"
#include "NaloSetting.h"

#include "AssertTestSupport.h"

#include "ActorWriter/DemoActors.h"
#include "Actor/ActorDef.h"
#include "Camera.h"
#include "Engine/Engine.h"
#include "Engine/Xform.h"
#include "Library/PlatformLibrary.h"
#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"
#include "World/TraceWorld.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace gametest;
using namespace worldtest;

namespace
{
// Hands the engine the real CKovoActorDefMgr, so actor files are read from the Actors folder;
// Definitions() relies on this for its cast.
class RealActorParts : public enginetest::TestParts
{
public:
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<CKovoActorDefMgr>(); }
};

// Counts the calls of the script's native Record. One destruction must raise it by exactly 1.
int g_Destroyed = 0;
// Registered in the script environment as "Record"; LoadScript compiles an AfterDestroyCommand
// handler that calls it.
CNSVnt Record(const CNSArgList&)
{
    ++g_Destroyed;
    return CNSVnt();
}

// The data folder holds the level and crate.act only; the suns shine bright.
class Start
{
public:
    // The links, base folder, factories and parts are all set before Init, so the engine starts
    // with the recording application and game and the real definition manager.
    Start()
    {
        SetNaloAssertHandler(kovotest::RecordingHandler);
        CKovoApplicationLink::Install(&m_Application);
        CKovoGameLink::Install(&m_Game);
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        InstallFactories(m_Game);
        CKovoEngine::SetParts(&m_Parts);
        m_Window = &CNaloMainWindow::CreateInstance();
        m_Window->Create(nullptr, "Mirkel", 400, 300, false);
        bool userAbort = false;
        // m_Ready holds Init's result, and each test asserts it before going on.
        m_Ready = CKovoEngine::Instance().Init(nullptr, *m_Window, userAbort);
        enginetest::WriteRegisteredWorldBitmaps();
        std::string level = c_Level;
        // Each "Brightness=1 " (13 characters) becomes "Brightness=200 " (15 characters). The
        // search resumes after the new text, so a replacement is never found again.
        for (size_t at = level.find("Brightness=1 "); at != std::string::npos; at = level.find("Brightness=1 ", at))
            level.replace(at, 13, "Brightness=200 "), at += 15;
        WriteLevel("Test.bsp", level);
        std::filesystem::create_directories("Actors");
        // crate.act is the only actor file. Both "crate" and "lamp" actors end up reading it.
        ActorWriter::BuildBoxActor().WriteToPath("Actors/crate.act");
        m_Game.m_ScriptEnv.SetNil(NSHandle{0});
        m_Game.m_ScriptEnv.AddFunction("Record", Record);
        // The sub level is held by a counted pointer; End exits and releases it before the engine
        // is freed.
        m_SubLevel = new CKovoSubLevel("SubLevel1_1", "Test.bsp");
        m_SubLevel->Load();
    }
    // Undoes the constructor in reverse order, and must be called at the end of each child's
    // lambda.
    void End()
    {
        m_SubLevel->Exit();
        m_SubLevel.Release();
        CKovoActorSettings::DeleteAll();
        CKovoEngine::FreeInstance(CKovoEngine::Instance());
        CKovoEngine::SetParts(nullptr);
        CKovoGameLink::Install(nullptr);
        CKovoApplicationLink::Install(nullptr);
    }
    // Matches by substring against every error the recording application collected, so a test can
    // check just the start of a message.
    bool HasError(const std::string& a_Text) const
    {
        for (const std::string& error : m_Application.m_Errors)
            if (error.find(a_Text) != std::string::npos)
                return true;
        return false;
    }
    // A level script whose AfterDestroyCommand handler calls Record.
    void LoadScript()
    {
        using namespace UnitBuilder;
        // Builds a unit with a class CKovoScriptGameObject whose AfterDestroyCommand handler body
        // calls the native Record.
        CUnitBuilder builder;
        CNSClass* object = builder.AddClass("CKovoScriptGameObject");
        CNSNativeFunction* record = builder.AddNativeFunction("Record", NST_VOID, {});
        CNSEventHandler* destroyed = builder.AddEventHandler(object, "AfterDestroyCommand", NST_VOID);
        builder.SetBody(destroyed, Body(Eval(Call(record))));
        // An assertion failure here returns from LoadScript only, not from the test lambda.
        ASSERT_TRUE(builder.Finish());
        // The object bytes are stored in m_Script, so they last as long as Start.
        m_Script = builder.ObjectFile();
        auto unit = std::make_unique<CNSUnit>();
        unit->OpenObjectData(m_Script.data(), m_Script.size(), m_Game.m_ScriptEnv);
        m_SubLevel->SetNSUnit(std::move(unit));
    }
    CKovoActorDefMgr& Definitions()
    {
        // Works only because RealActorParts made the engine's manager a CKovoActorDefMgr.
        return *dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr());
    }

    CRecordingApplication m_Application;
    CRecordingGame m_Game;
    RealActorParts m_Parts;
    CNaloMainWindow* m_Window = nullptr;
    bool m_Ready = false;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    std::vector<uint8_t> m_Script;
};

// The picture SoftDrv showed last.
std::vector<uint32_t> Picture(int32_t& a_Width, int32_t& a_Height)
{
    // Loads SoftDrv.so to call its SoftDrv_GetFramebuffer. If the library, the symbol or the call
    // fails, the result is empty, which the tests catch as an empty picture.
    HMODULE library = LoadLibraryA("./SoftDrv.so");
    using GetFramebuffer = int (*)(const uint32_t**, int32_t*, int32_t*);
    auto get = library != nullptr ? reinterpret_cast<GetFramebuffer>(GetProcAddress(library, "SoftDrv_GetFramebuffer"))
                                  : nullptr;
    const uint32_t* pixels = nullptr;
    std::vector<uint32_t> result;
    if (get != nullptr && get(&pixels, &a_Width, &a_Height))
        result.assign(pixels, pixels + static_cast<size_t>(a_Width) * static_cast<size_t>(a_Height));
    if (library != nullptr)
        FreeLibrary(library);
    return result;
}

std::vector<uint32_t> RenderFrame(CKovoSubLevel& a_SubLevel, int32_t& a_Width, int32_t& a_Height)
{
    CKovoEngine& engine = CKovoEngine::Instance();
    // The rectangle spans the whole screen, e.g. 0 to 399 by 0 to 299 for the 400 x 300 window.
    const geRect rect{0, engine.GetScreenWidth() - 1, 0, engine.GetScreenHeight() - 1};
    geCamera* camera = geCamera_Create(2.0f, &rect);
    Xform look;
    Xform_SetIdentity(&look);
    // The camera sits at (128, 40, 230), 30 units above and 102 along z from where the crate is
    // placed at (128, 10, 128).
    Xform_SetTranslation(&look, 128.0f, 40.0f, 230.0f);
    geCamera_SetWorldSpaceXForm(camera, &look);
    EXPECT_TRUE(geEngine_BeginFrame(engine.GetEngine(), camera, 1));
    EXPECT_TRUE(geEngine_RenderWorld(engine.GetEngine(), a_SubLevel.GetEngineWorld(), camera));
    EXPECT_TRUE(geEngine_EndFrame(engine.GetEngine()));
    geCamera_Destroy(&camera);
    // The framebuffer is read after EndFrame, so it holds the frame just rendered.
    return Picture(a_Width, a_Height);
}

int Brightness(uint32_t a_Pixel)
{
    // Sums the three 8-bit channels of 0xRRGGBB, so the range is 0 to 765. Example: 0x00FF8000
    // gives 255 + 128 + 0 = 383.
    return static_cast<int>(((a_Pixel >> 16) & 0xFF) + ((a_Pixel >> 8) & 0xFF) + (a_Pixel & 0xFF));
}

bool FindActorEntry(geWorld* a_World, geActor* a_Actor, uint32_t& a_Flags, uint32_t& a_UserFlags)
{
    // Walks the world's trace actors and returns true at the entry for a_Actor, with that entry's
    // flags in the outputs; false means the actor is not in the world.
    for (int32_t i = 0; i < World_GetTraceActorCount(a_World); ++i)
        if (World_GetTraceActor(a_World, i, &a_Flags, &a_UserFlags) == a_Actor)
            return true;
    return false;
}

std::string ReadSettingsFile()
{
    // Searches every folder below the current one, because the test does not fix where the
    // settings file is written. It returns an empty string if no crate.ini exists, which makes the
    // later find checks fail.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        if (entry.path().filename() == "crate.ini")
        {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }
    return std::string();
}

class KovoActorEngine : public enginetest::EngineFolder
{
};
} // namespace

TEST_F(KovoActorEngine, ACrateEntersTheWorldStandsLitAndDiesIntoTheLevelScript)
{
    // The software driver is placed in the folder before the child starts, so the engine's Init
    // can find it.
    PutDrivers(enginetest::SOFTWARE);
    // The lambda runs in a child process. Any failed check there makes the exit code nonzero and
    // fails this assertion.
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       Start start;
                                       ASSERT_TRUE(start.m_Ready);
                                       CKovoSubLevel& subLevel = *start.m_SubLevel;
                                       geWorld* world = subLevel.GetEngineWorld();
                                       int32_t width = 0, height = 0;
                                       // This frame of the room without the crate is the baseline:
                                       // any pixel that differs from it later counts as covered by
                                       // the crate.
                                       const std::vector<uint32_t> empty = RenderFrame(subLevel, width, height);
                                       ASSERT_FALSE(empty.empty());

                                       // Made from the bare name "crate". Making it writes
                                       // crate.ini, which names crate.act.
                                       auto* crate = new CKovoActor("crate#0", "crate");
                                       // The settings file is new and complete; the actor file is read once.
                                       const std::string ini = ReadSettingsFile();
                                       EXPECT_NE(ini.find("ActorDefName=crate.act"), std::string::npos);
                                       EXPECT_NE(ini.find("ParticleAirFriction=1"), std::string::npos);
                                       // "crate.act" reaches the same definition and settings as
                                       // "crate", so the manager still holds 1 definition.
                                       auto* second = new CKovoActor("crate#1", "crate.act");
                                       EXPECT_EQ(start.Definitions().GetNumActorDefs(), 1);
                                       EXPECT_EQ(second->GetActorDef().Get(), crate->GetActorDef().Get());
                                       EXPECT_EQ(second->GetSettings(), crate->GetSettings());
                                       delete second;
                                       EXPECT_FLOAT_EQ(crate->GetMaxDamage(), 100.0f);
                                       // The default x angle is -pi/2, so the RotateX(pi/2) below
                                       // brings it to 0.
                                       EXPECT_NEAR(crate->GetAngles().x, -1.5707963f, 1e-5f);

                                       // Stood upright (the file's models lie along z) in the middle of the room.
                                       crate->RotateX(1.5707963f);
                                       crate->SetPosition(Vec3d{128.0f, 10.0f, 128.0f});
                                       crate->SetNaloName("Crate");
                                       // Kept so the test can check that destruction takes the
                                       // world back to exactly this many trace actors.
                                       const int32_t before = World_GetTraceActorCount(world);
                                       start.m_SubLevel->AddGameObject(crate);
                                       crate->SetActive(true);
                                       uint32_t flags = 0, userFlags = 0;
                                       ASSERT_TRUE(FindActorEntry(world, crate->GetActor(), flags, userFlags));
                                       // Entering gives flags 9. SetRenderAlways below adds the
                                       // bit of value 4, giving 13. The user flags are the four
                                       // bits 1, 2, 4 and 8, i.e. 15.
                                       EXPECT_EQ(flags, 9u);
                                       EXPECT_EQ(userFlags, 1u + 2u + 4u + 8u);
                                       EXPECT_EQ(KovoGameObjectFromEngineActor(crate->GetActor()), crate);
                                       // A height over 40 confirms the rotation stood the models
                                       // upright.
                                       EXPECT_GT(crate->GetExtBox().Max.y - crate->GetExtBox().Min.y, 40.0f);
                                       crate->SetRenderAlways(true);
                                       ASSERT_TRUE(FindActorEntry(world, crate->GetActor(), flags, userFlags));
                                       EXPECT_EQ(flags, 13u);
                                       EXPECT_EQ(GetActorOfReference(crate->GetReference()), crate);

                                       // Lighting: the sun is searched once while the crate stands still.
                                       crate->OnFrameCall(1000, 20);
                                       // Two frames at one position need one sun search; moving 2
                                       // units up makes the next frame search again.
                                       crate->OnFrameCall(1020, 20);
                                       EXPECT_EQ(crate->GetFindSunCalls(), 1);
                                       ASSERT_NE(crate->GetSun(), nullptr);
                                       CKovoActorLightingOptions options;
                                       crate->GetLightingOptions(options);
                                       EXPECT_EQ(options.m_UseFillLight, 1);
                                       EXPECT_GT(options.m_FillLightRed, 0.0f);
                                       EXPECT_EQ(options.m_MaxDynamicLights, 2);
                                       EXPECT_EQ(options.m_AmbientFromFloor, 1);
                                       crate->SetPosition(Vec3d{128.0f, 12.0f, 128.0f});
                                       crate->OnFrameCall(1040, 20);
                                       EXPECT_EQ(crate->GetFindSunCalls(), 2);

                                       // Swept down from just above it, the crate stands on the floor.
                                       const Vec3d floor = crate->FindFloor(Vec3d{128.0f, 40.0f, 128.0f}, 0);
                                       // Swept down from y 40 the floor is at about 0 with x
                                       // unchanged. From a point outside the room the start comes
                                       // back unchanged, so nowhere.y stays 5000.
                                       EXPECT_NEAR(floor.y, 0.0f, 0.5f);
                                       EXPECT_FLOAT_EQ(floor.x, 128.0f);
                                       const Vec3d nowhere = crate->FindFloor(Vec3d{5000.0f, 5000.0f, 5000.0f}, 0);
                                       EXPECT_FLOAT_EQ(nowhere.y, 5000.0f);
                                       EXPECT_TRUE(crate->GetAllowActorCollision());

                                       // Drawn, it covers part of the room in colours that are not black.
                                       crate->OnRender();
                                       const std::vector<uint32_t> shown = RenderFrame(subLevel, width, height);
                                       ASSERT_EQ(shown.size(), empty.size());
                                       // The same frame with every light of the crate off.
                                       CKovoActorLightingOptions dark;
                                       crate->SetLightingOptions(dark);
                                       const std::vector<uint32_t> unlit = RenderFrame(subLevel, width, height);
                                       crate->ApplyLightingSettings();
                                       crate->UpdateLighting();
                                       int covered = 0;
                                       long litSum = 0, darkSum = 0;
                                       // Only pixels that differ from the empty room are counted.
                                       // There the lit sum must exceed twice the unlit sum, and
                                       // the mean brightness must exceed 40 of 765.
                                       for (size_t i = 0; i < shown.size(); ++i)
                                           if (shown[i] != empty[i])
                                           {
                                               ++covered;
                                               litSum += Brightness(shown[i]);
                                               darkSum += Brightness(unlit[i]);
                                           }
                                       EXPECT_GT(covered, 1000);
                                       EXPECT_GT(litSum, 2 * darkSum);
                                       EXPECT_GT(litSum / covered, 40);

                                       // Damage of exactly its budget leaves it standing; more kills it.
                                       start.LoadScript();
                                       g_Destroyed = 0;
                                       // 100 damage equals the maximum of 100 and leaves the crate
                                       // standing. The next 0.5 passes the maximum, destroys it,
                                       // calls Record once and removes it from the world.
                                       crate->OnDamage(100.0f, nullptr, nullptr);
                                       EXPECT_FALSE(crate->IsDestroyed());
                                       EXPECT_EQ(g_Destroyed, 0);
                                       crate->OnDamage(0.5f, nullptr, nullptr);
                                       EXPECT_TRUE(crate->IsDestroyed());
                                       EXPECT_EQ(g_Destroyed, 1);
                                       EXPECT_FALSE(crate->IsAddedToWorld());
                                       EXPECT_EQ(World_GetTraceActorCount(world), before);
                                       // After destruction, further damage and a second OnDestroy
                                       // change nothing: the damage taken stays 100.5 and Record
                                       // is not called again.
                                       crate->OnDamage(5.0f, nullptr, nullptr);
                                       crate->OnDestroy(nullptr, nullptr);
                                       EXPECT_FLOAT_EQ(crate->GetDamageTaken(), 100.5f);
                                       EXPECT_EQ(g_Destroyed, 1);
                                       start.End();
                                   }),
              0);
}

TEST_F(KovoActorEngine, MotionsLoopFadeAndStopAndCommandsCheckTheirArguments)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       Start start;
                                       ASSERT_TRUE(start.m_Ready);
                                       // Added to the sub level without being activated or placed,
                                       // which is enough for the motion player.
                                       auto* crate = new CKovoActor("crate#0", "crate");
                                       start.m_SubLevel->AddGameObject(crate);
                                       CKovoActorMotion& motion = crate->GetMotionPlayer();
                                       EXPECT_FLOAT_EQ(motion.GetPart(), 0.0f);

                                       // "Walk" runs from 0 to 1 s.
                                       motion.SetMotion("Walk");
                                       ASSERT_TRUE(motion.IsInitialized());
                                       // Walk lasts 1000 ms and loops. Advancing 1500 from 0 gives
                                       // 500, another 500 gives 1000 (the end is kept, not
                                       // wrapped), then 1 more gives 1. OnFrameCall below advances
                                       // by its delta: 1 + 1499 = 1500, which wraps to 500.
                                       motion.Advance(1500);
                                       EXPECT_EQ(motion.GetTime(), 500);
                                       motion.Advance(500);
                                       EXPECT_EQ(motion.GetTime(), 1000);
                                       motion.Advance(1);
                                       EXPECT_EQ(motion.GetTime(), 1);
                                       crate->OnFrameCall(10, 1499);
                                       EXPECT_EQ(motion.GetTime(), 500);

                                       // A to B, then 100 ms later to C: A goes on fading out, B is dropped.
                                       geMotion* walk = motion.GetMotion();
                                       // A switch starts the fade at 1.0, and it loses 0.4 per 100
                                       // ms. Switching again at 0.6 keeps Walk fading and drops
                                       // Idle. 200 ms more would give 0.6 - 0.8, which is clamped
                                       // to 0.
                                       motion.SetMotion("Idle");
                                       EXPECT_FLOAT_EQ(motion.GetFadeAmount(), 1.0f);
                                       motion.Advance(100);
                                       EXPECT_NEAR(motion.GetFadeAmount(), 0.6f, 1e-5f);
                                       motion.SetMotion("Turn");
                                       EXPECT_EQ(motion.GetPreviousMotion(), walk);
                                       EXPECT_NEAR(motion.GetFadeAmount(), 0.6f, 1e-5f);
                                       motion.Advance(200);
                                       EXPECT_FLOAT_EQ(motion.GetFadeAmount(), 0.0f);

                                       // Not looping: stops at the end; the same name starts it again.
                                       motion.Play("Walk", false, 1.0f);
                                       // Not looping, 5000 ms stops at the end, 1000. Playing
                                       // looped at -2 from 0 runs back 200 ms and wraps to 800.
                                       motion.Advance(5000);
                                       EXPECT_EQ(motion.GetTime(), 1000);
                                       EXPECT_TRUE(motion.IsFinished());
                                       motion.Play("Walk", false, 1.0f);
                                       EXPECT_EQ(motion.GetTime(), 0);
                                       EXPECT_FALSE(motion.IsFinished());
                                       motion.Play("Walk", true, -2.0f);
                                       motion.Advance(100);
                                       EXPECT_EQ(motion.GetTime(), 800);
                                       // Part 1.5 is clamped to 1.0, i.e. time 1000, and an error
                                       // is reported. A negative time factor is stored as its
                                       // size, 3, and a blend of 1.5 is clamped to 1.
                                       motion.SetToPart(1.5f);
                                       EXPECT_EQ(motion.GetTime(), 1000);
                                       EXPECT_TRUE(start.HasError("Setting motion to part > 1.0f"));
                                       motion.SetTimeFactor(-3.0f);
                                       EXPECT_FLOAT_EQ(motion.GetTimeFactor(), 3.0f);
                                       motion.SetBlendAmount(1.5f);
                                       EXPECT_FLOAT_EQ(motion.GetBlendAmount(), 1.0f);
                                       // An unknown motion leaves the player uninitialized and
                                       // reports an error; the Advance after it must still not
                                       // fail.
                                       motion.SetMotion("Fly");
                                       EXPECT_FALSE(motion.IsInitialized());
                                       EXPECT_TRUE(start.HasError("Actor crate#0 doesn't have motion Fly"));
                                       motion.Advance(100);

                                       // Moving every frame with a throttle of 100 ms: at most one search per 100 ms.
                                       crate->m_LightingInterval = 100;
                                       const int searches = crate->GetFindSunCalls();
                                       for (int now = 100; now <= 600; now += 20)
                                       {
                                           crate->SetPosition(Vec3d{128.0f, 10.0f + static_cast<float>(now) * 0.01f, 128.0f});
                                           crate->OnFrameCall(now, 20);
                                       }
                                       EXPECT_GE(crate->GetFindSunCalls() - searches, 3);
                                       EXPECT_LE(crate->GetFindSunCalls() - searches, 6);

                                       // The default sun only: never a search, the fill light from the normalised direction.
                                       std::ofstream("Actors/lamp.ini") << "[Actor]\nActorDefName=crate.act\n[ActorLighting]\n"
                                                                           "ActorLightingUseSun=0\nActorLightingUseDefaultSunOnly=1\n"
                                                                           "ActorLightingDefaultSunNormalX=1\nActorLightingDefaultSunNormalY=1\n";
                                       auto* lamp = new CKovoActor("lamp#0", "lamp");
                                       start.m_SubLevel->AddGameObject(lamp);
                                       lamp->OnFrameCall(700, 20);
                                       lamp->SetPosition(Vec3d{100.0f, 10.0f, 100.0f});
                                       lamp->OnFrameCall(720, 20);
                                       lamp->OnFrameCall(740, 20);
                                       EXPECT_EQ(lamp->GetFindSunCalls(), 0);
                                       CKovoActorLightingOptions options;
                                       lamp->GetLightingOptions(options);
                                       EXPECT_EQ(options.m_UseFillLight, 1);
                                       // The default sun normal (1, 1) is normalised to about
                                       // (0.7071, 0.7071), and the lamp never searches for a sun,
                                       // even after moving.
                                       EXPECT_NEAR(options.m_FillLightNormal.x, 0.70710678f, 1e-5f);
                                       EXPECT_NEAR(options.m_FillLightNormal.y, 0.70710678f, 1e-5f);
                                       EXPECT_FLOAT_EQ(options.m_FillLightRed, 155.0f);

                                       // The debug drawing of boxes and the sun line in each box mode.
                                       {
                                           // The setting is changed inside its own block, before
                                           // the box drawing below.
                                           CNaloSetting boxes("RenderBoundingBoxes", "Application", 0);
                                           boxes.SetValue("1");
                                       }
                                       int32_t width = 0, height = 0;
                                       // Each mode draws the crate alone inside its own frame with
                                       // an unplaced camera; NextBoundingBoxRenderMode then moves
                                       // on to the next mode.
                                       for (int mode = 0; mode < 3; ++mode)
                                       {
                                           CKovoEngine& engine = CKovoEngine::Instance();
                                           const geRect rect{0, engine.GetScreenWidth() - 1, 0, engine.GetScreenHeight() - 1};
                                           geCamera* camera = geCamera_Create(2.0f, &rect);
                                           ASSERT_TRUE(geEngine_BeginFrame(engine.GetEngine(), camera, 1));
                                           crate->OnRender();
                                           EXPECT_TRUE(geEngine_EndFrame(engine.GetEngine()));
                                           geCamera_Destroy(&camera);
                                           NextBoundingBoxRenderMode();
                                       }
                                       EXPECT_FALSE(RenderFrame(*start.m_SubLevel, width, height).empty());

                                       // Commands take exactly one Double in range.
                                       const struct
                                       {
                                           const char* m_Command;
                                           CNSArgList m_Arguments;
                                           bool m_Handled;
                                       } cases[] = {
                                           {"RotateX", CNSArgList(CNSVnt(720.0)), true},
                                           {"rotatey", CNSArgList(CNSVnt(-720.0)), true},
                                           {"RotateZ", CNSArgList(CNSVnt(720.5)), false},
                                           {"RotateX", CNSArgList(CNSVnt(int32_t{5})), false},
                                           {"SetMotionSpeed", CNSArgList(), false},
                                           {"SetMotionSpeed", CNSArgList(CNSVnt(1.0), CNSVnt(2.0)), false},
                                           {"SetMotionSpeed", CNSArgList(CNSVnt(int32_t{2})), false},
                                           {"SetMotionSpeed", CNSArgList(CNSVnt("fast")), false},
                                           {"SetMotionSpeed", CNSArgList(CNSVnt(-1.0)), false},
                                           {"SetMotionSpeed", CNSArgList(CNSVnt(2.0)), true},
                                           {"MultiplyMotionSpeed", CNSArgList(CNSVnt(1.5)), true},
                                           {"EnableShadow", CNSArgList(), true},
                                           {"DisableShadow", CNSArgList(), true},
                                       };
                                       for (const auto& c : cases)
                                           EXPECT_EQ(crate->OnCommand(c.m_Command, nullptr, c.m_Arguments), c.m_Handled)
                                               << c.m_Command;
                                       // SetMotionSpeed(2.0) and then MultiplyMotionSpeed(1.5)
                                       // give 2 x 1.5 = 3.
                                       EXPECT_FLOAT_EQ(motion.GetTimeFactor(), 3.0f);
                                       // DisableShadow came after EnableShadow, so the shadow is
                                       // off.
                                       EXPECT_FALSE(crate->GetShadow());
                                       // Rejected commands report errors that quote the command
                                       // and its argument.
                                       EXPECT_TRUE(start.HasError("RotateZ( '720"));
                                       EXPECT_TRUE(start.HasError("RotateX( '5' ): invalid, missing or multiple angle-value"));
                                       EXPECT_TRUE(start.HasError("SetMotionSpeed(  ): invalid value for 'motionspeed'"));
                                       start.End();
                                   }),
              0);
}
