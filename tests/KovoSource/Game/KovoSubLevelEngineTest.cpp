// A sub-level loaded onto the running engine wrapper with SoftDrv: the world
// file to objects, preloaded actor files and a rendered frame, then leaving;
// the empty world. Each run is a child process, as the wrapper lives once
// per run.
#include "WorldTestSupport.h"

#include "KovoActorDefMgr.h"
#include "KovoActorPreloadSettings.h"
#include "KovoEngine.h"
#include "KovoPreLoadedActor.h"
#include "KovoSubLevel.h"
#include "KovoBitmapMgr.h"
#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"

#include "EngineTestSupport.h"

#include "NaloFileSystem.h"
#include "NaloMainWindow.h"
#include "NaloPath.h"

#include "AssertTestSupport.h"

#include "ActorWriter/DemoActors.h"
#include "Camera.h"
#include "Engine/Engine.h"
#include "Engine/EngineWorld.h"
#include "Engine/Xform.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace gametest;
using namespace worldtest;

namespace
{
class RealActorParts : public enginetest::TestParts
{
public:
    // Gives the engine the real actor definition manager instead of the test parts' own, so
    // preloaded actor files are actually read.
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override { return std::make_unique<CKovoActorDefMgr>(); }
};

// box asks for itself, walker for itself with box as its particle type,
// ghost names a file that is not there; plain.act asks for nothing.
bool PreloadSettings(const std::string& a_ActorName, CKovoActorPreloadSettings& a_Settings)
{
    std::string name;
    // Only the name part is compared, so "plain" matches however the file's path and extension are
    // written.
    SplitPath(a_ActorName, nullptr, nullptr, &name, nullptr);
    if (name == "plain")
        return true;
    a_Settings.m_Preload = true;
    // ghost asks for missing.act, which has no file, so its preload must fail by name; box and
    // walker each ask for their own file.
    a_Settings.m_ActorDefName = name == "ghost" ? "missing.act" : name + ".act";
    if (name == "walker")
    {
        // The second particle type names a file that is never written, giving the expected
        // ParticleType2 error.
        a_Settings.m_ParticleTypeActorDefNames = {"box.act", "nothere.act"};
        // As the actor's own particle types do: each finds its definition
        // by its own name.
        a_Settings.m_ResolveParticleType = [](size_t a_Index) {
            const char* const names[] = {"box.act", "nothere.act"};
            dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr())->FindActorDef(names[a_Index]);
        };
    }
    return true;
}

// A world bitmap of the test's own with an alpha map and a colour key,
// registered beside the game's.
const CKovoAlphaBitmapFileName c_WallAlpha("wall_a.bmp");
// c_WallAlpha is defined above it, so in this file it is constructed first.
const CKovo3DBitmapFileName c_Wall("wall.bmp", &c_WallAlpha, true, 0x404040, false);

// The registered world bitmaps that are not alpha maps.
std::vector<const CKovo3DBitmapFileName*> WorldBitmapNames()
{
    // Walks every registered file name. A name that casts to the 3D type and also to the alpha
    // type is skipped, so c_Wall is kept and c_WallAlpha left out.
    std::vector<const CKovo3DBitmapFileName*> names;
    for (int i = 0; i < CNaloFileSystem::Instance()->GetFileNameCount(); ++i)
    {
        const auto* name = dynamic_cast<const CKovo3DBitmapFileName*>(CNaloFileSystem::Instance()->GetFileName(i));
        if (name != nullptr && dynamic_cast<const CKovoAlphaBitmapFileName*>(name) == nullptr)
            names.push_back(name);
    }
    return names;
}

// The program's start inside the child: the links, the main window, the
// engine wrapper with SoftDrv, and the data files.
class Start
{
public:
    // Links, hooks, factories and the engine's parts are set before Init, and the data files are
    // written after it. m_Ready keeps Init's result, and each test asserts it before going on.
    Start()
    {
        SetNaloAssertHandler(kovotest::RecordingHandler);
        CKovoApplicationLink::Install(&m_Application);
        CKovoGameLink::Install(&m_Game);
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        InstallFactories(m_Game);
        SetKovoActorPreloadSettingsHook(PreloadSettings);
        CKovoPreLoadedActor::InstallFactory();
        CKovoEngine::SetParts(&m_Parts);
        m_Window = &CNaloMainWindow::CreateInstance();
        m_Window->Create(nullptr, "Mirkel", 400, 300, false);
        bool userAbort = false;
        m_Ready = CKovoEngine::Instance().Init(nullptr, *m_Window, userAbort);
        // Writes a file for each registered world bitmap; the load test expects every one of them
        // added to the sub-level.
        enginetest::WriteRegisteredWorldBitmaps();
        WriteLevel("Test.bsp", c_Level);
        std::filesystem::create_directories("Actors");
        ActorWriter::BuildBoxActor().WriteToPath("Actors/box.act");
        ActorWriter::BuildWalkerActor().WriteToPath("Actors/walker.act");
        // ghost.act is written from the box actor, but ghost's settings ask for missing.act, so
        // this file is not preloaded under ghost's settings.
        ActorWriter::BuildBoxActor().WriteToPath("Actors/ghost.act");
        ActorWriter::BuildBoxActor().WriteToPath("Actors/plain.act");
    }
    void End()
    {
        // The engine is freed while its parts, hooks and links are still set; those are cleared
        // after it.
        CKovoEngine::FreeInstance(CKovoEngine::Instance());
        CKovoEngine::SetParts(nullptr);
        SetKovoActorPreloadSettingsHook(nullptr);
        SetKovoPreLoadedActorFactory(nullptr);
        CKovoActorSettings::DeleteAll();
        CKovoGameLink::Install(nullptr);
        CKovoApplicationLink::Install(nullptr);
    }
    // True if any recorded error contains the text as a substring.
    bool HasError(const std::string& a_Text) const
    {
        for (const std::string& error : m_Application.m_Errors)
            if (error.find(a_Text) != std::string::npos)
                return true;
        return false;
    }

    CRecordingApplication m_Application;
    CRecordingGame m_Game;
    RealActorParts m_Parts;
    CNaloMainWindow* m_Window = nullptr;
    bool m_Ready = false;
};

// The fixture supplies m_Folder for the child and PutDrivers for choosing the engine drivers.
class KovoSubLevelEngine : public enginetest::EngineFolder
{
};
} // namespace

TEST_F(KovoSubLevelEngine, ALevelLoadsOntoTheEngineRendersAndLeavesNothingBehind)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       Start start;
                                       ASSERT_TRUE(start.m_Ready);
                                       // "*.act" matches the four actor files; "*.nothing" matches
                                       // none and must give an error.
                                       start.m_Game.m_PreloadActorFiles = {"*.act", "*.nothing"};
                                       CKovoEngine& engine = CKovoEngine::Instance();
                                       CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1", "Test.bsp"));
                                       subLevel->Load();
                                       EXPECT_TRUE(engine.HasSubLevel(subLevel.Get()));
                                       // One load must bind the scripts once and load the fade
                                       // bitmaps once.
                                       EXPECT_EQ(start.m_Game.m_ScriptBindings, 1);
                                       EXPECT_EQ(start.m_Game.m_FadeBitmaps, 1);
                                       // Every registered world bitmap, alpha maps only inside their
                                       // bitmaps; the wall with its alpha map and colour key.
                                       const std::vector<const CKovo3DBitmapFileName*> names = WorldBitmapNames();
                                       EXPECT_GE(names.size(), 3u); // the wall, "hidefog.bmp" and the game's own
                                       // The sub-level's bitmap count equals the number of
                                       // registered non-alpha world bitmaps, so it holds no extra
                                       // bitmaps.
                                       EXPECT_EQ(subLevel->GetBitmapCount(), static_cast<int>(names.size()));
                                       for (const CKovo3DBitmapFileName* name : names)
                                           EXPECT_TRUE(subLevel->GetBitmapHasBeenAdded(
                                               engine.GetBitmapMgr()->FindBitmapByFileName(*name)))
                                               << name->GetName();
                                       const CNaloRCPointer<CKovoBitmap> wallAlpha =
                                           engine.GetBitmapMgr()->FindBitmapByFileName(c_WallAlpha);
                                       // The alpha map is either absent from the manager or
                                       // present but not added to the sub-level as a bitmap of its
                                       // own.
                                       EXPECT_TRUE(wallAlpha.IsNull() || !subLevel->GetBitmapHasBeenAdded(wallAlpha));
                                       const CNaloRCPointer<CKovoBitmap> wall = engine.GetBitmapMgr()->FindBitmap("wall.bmp");
                                       ASSERT_TRUE(wall.IsNotNull());
                                       EXPECT_NE(geBitmap_GetAlpha(wall->GetEngineBitmap()), nullptr);
                                       geBitmap_Info wallInfo{};
                                       geBitmap_GetInfo(wall->GetEngineBitmap(), &wallInfo, nullptr);
                                       EXPECT_TRUE(wallInfo.HasColorKey);
                                       EXPECT_EQ(g_Created.size(), 5u);

                                       // Every actor file once, wherever it was asked for.
                                       std::map<std::string, int> placeholders;
                                       // Each preloaded actor is a placeholder object named
                                       // "preloaded-" plus its file name with the extension
                                       // upper-cased, and each sits at y 9999.
                                       for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
                                           if (auto* actor = dynamic_cast<CKovoPreLoadedActor*>(it.Get()))
                                           {
                                               ++placeholders[actor->GetName()];
                                               EXPECT_FLOAT_EQ(actor->GetPosition().y, 9999.0f);
                                           }
                                       // box is asked for both by itself and as walker's particle
                                       // type, yet appears once. ghost fails and plain asks for
                                       // nothing, so neither has a placeholder.
                                       EXPECT_EQ(placeholders, (std::map<std::string, int>{{"preloaded-box.ACT", 1},
                                                                                           {"preloaded-walker.ACT", 1}}));
                                       EXPECT_TRUE(start.HasError("SubLevel 'SubLevel1_1': error: PreLoadActorByFileName( missing.act ) fails (specified by INI file ghost.INI, section ActorDefName)"));
                                       EXPECT_TRUE(start.HasError("PreLoadActorByFileName( nothere.act ) fails (specified by INI for actor walker.ACT, section ParticleType2)"));
                                       // The walker's particles find box.act loaded under the name they
                                       // ask for, not only as the preloaded "box.ACT".
                                       EXPECT_TRUE(dynamic_cast<CKovoActorDefMgr*>(engine.GetActorDefMgr())->HasActorDef("box.act"));
                                       EXPECT_TRUE(start.HasError("No files matched '*.nothing'"));
                                       // Exactly two warnings; only the second, naming plain, is
                                       // checked.
                                       ASSERT_EQ(start.m_Application.m_Warnings.size(), 2u);
                                       EXPECT_NE(start.m_Application.m_Warnings[1].find("file 'plain' specifies NO preloading"), std::string::npos);

                                       // The world renders through SoftDrv.
                                       const geRect rect{0, engine.GetScreenWidth() - 1, 0, engine.GetScreenHeight() - 1};
                                       geCamera* camera = geCamera_Create(2.0f, &rect);
                                       Xform look;
                                       Xform_SetIdentity(&look);
                                       Xform_SetTranslation(&look, 128.0f, 64.0f, 200.0f);
                                       geCamera_SetWorldSpaceXForm(camera, &look);
                                       World_ClearStatistics(subLevel->GetEngineWorld());
                                       ASSERT_TRUE(geEngine_BeginFrame(engine.GetEngine(), camera, 1));
                                       EXPECT_TRUE(geEngine_RenderWorld(engine.GetEngine(), subLevel->GetEngineWorld(), camera));
                                       EXPECT_TRUE(geEngine_EndFrame(engine.GetEngine()));
                                       int32_t counters[6] = {};
                                       World_GetStatistics(subLevel->GetEngineWorld(), counters);
                                       // The world's statistics are cleared before the frame, so a
                                       // positive sum of the first four counters comes from this
                                       // render.
                                       EXPECT_GT(counters[0] + counters[1] + counters[2] + counters[3], 0);
                                       geCamera_Destroy(&camera);

                                       // Exit must undo everything Load did. The engine no longer
                                       // holds the sub-level, its objects, bitmaps, world and NS
                                       // unit are gone, and subLevel is its only remaining user.
                                       subLevel->Exit();
                                       EXPECT_FALSE(engine.HasSubLevel(subLevel.Get()));
                                       EXPECT_FALSE(subLevel->GetGameObjectList().IsValid());
                                       EXPECT_EQ(subLevel->GetBitmapCount(), 0);
                                       EXPECT_EQ(subLevel->FindEngineWorld(), nullptr);
                                       EXPECT_EQ(subLevel->GetNSUnit(), nullptr);
                                       EXPECT_EQ(subLevel->GetUseCount(), 1);

                                       // Loaded again, the placeholders come back.
                                       subLevel->Load();
                                       // The placeholders are made again on each load rather than
                                       // kept from the first.
                                       EXPECT_NE(subLevel->FindGameObjectByName("preloaded-box.ACT"), nullptr);
                                       subLevel->Exit();
                                       start.End();
                                   }),
              0);
}

TEST_F(KovoSubLevelEngine, TheEmptyWorldHoldsTheHideFogBitmap)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       Start start;
                                       ASSERT_TRUE(start.m_Ready);
                                       CKovoEngine& engine = CKovoEngine::Instance();
                                       CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("Empty"));
                                       // CreateEmptyWorld registers the sub-level with the engine
                                       // and adds the hide-fog bitmap without any world file.
                                       subLevel->CreateEmptyWorld();
                                       EXPECT_TRUE(engine.HasSubLevel(subLevel.Get()));
                                       EXPECT_TRUE(subLevel->GetBitmapHasBeenAdded(engine.GetHideFogBitmapHandle()));
                                       EXPECT_EQ(subLevel->GetEngineFrameRate().GetName(), "EngineFrameRate for empty world");
                                       // Adding the hide-fog bitmap a second time asserts; the
                                       // handler installed by Start records the assertion so the
                                       // test can check its text.
                                       EXPECT_ASSERTION(subLevel->AddBitmap(engine.GetHideFogBitmapHandle()),
                                                        "! GetBitmapHasBeenAdded( a_Bitmap )");
                                       // Load asserts on a sub-level that already has a world.
                                       EXPECT_ASSERTION(subLevel->Load(), "m_EngineWorld==0");
                                       // Exit removes the sub-level from the engine and drops its
                                       // hold on the hide-fog bitmap.
                                       subLevel->Exit();
                                       EXPECT_FALSE(engine.HasSubLevel(subLevel.Get()));
                                       EXPECT_FALSE(subLevel->GetBitmapHasBeenAdded(engine.GetHideFogBitmapHandle()));
                                       start.End();
                                   }),
              0);
}

// An actor file the engine cannot read is not held loaded: its preload fails
// by name, as for a missing file, and the rest of the level loads.
TEST_F(KovoSubLevelEngine, ABrokenActorFileIsReportedNotPreloaded)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       Start start;
                                       ASSERT_TRUE(start.m_Ready);
                                       // box.act is overwritten with text after Start has written
                                       // it and before the level loads.
                                       kovotest::WriteFile(std::filesystem::path("Actors") / "box.act",
                                                           "not an actor file");
                                       start.m_Game.m_PreloadActorFiles = {"*.act"};
                                       CNaloRCPointer<CKovoSubLevel> subLevel(new CKovoSubLevel("SubLevel1_1", "Test.bsp"));
                                       subLevel->Load();
                                       // Its preload fails both for box's own settings and as
                                       // walker's ParticleType1, and neither failure keeps a box
                                       // placeholder, while walker still preloads.
                                       EXPECT_EQ(subLevel->FindGameObjectByName("preloaded-box.ACT"), nullptr);
                                       EXPECT_NE(subLevel->FindGameObjectByName("preloaded-walker.ACT"), nullptr);
                                       EXPECT_TRUE(start.HasError("PreLoadActorByFileName( box.act ) fails (specified by INI file box.INI, section ActorDefName)"));
                                       EXPECT_TRUE(start.HasError("PreLoadActorByFileName( box.act ) fails (specified by INI for actor walker.ACT, section ParticleType1)"));
                                       subLevel->Exit();
                                       start.End();
                                   }),
              0);
}

// The manager keeps every actor definition of the run; a later sub-level
// that holds none of an earlier one's actors preloads none of their
// particle types either.
TEST_F(KovoSubLevelEngine, ALaterSubLevelPreloadsNoParticleTypesOfAnEarlierOnesActors)
{
    PutDrivers(enginetest::SOFTWARE);
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       Start start;
                                       ASSERT_TRUE(start.m_Ready);
                                       start.m_Game.m_PreloadActorFiles = {"walker.act"};
                                       CNaloRCPointer<CKovoSubLevel> first(new CKovoSubLevel("SubLevel1_1", "Test.bsp"));
                                       // Preloading walker alone also preloads box, its particle
                                       // type.
                                       first->Load();
                                       EXPECT_NE(first->FindGameObjectByName("preloaded-walker.ACT"), nullptr);
                                       EXPECT_NE(first->FindGameObjectByName("preloaded-box.ACT"), nullptr);
                                       first->Exit();
                                       // With no preload files, the second sub-level must get
                                       // neither placeholder, although the manager still holds
                                       // both definitions from the first.
                                       start.m_Game.m_PreloadActorFiles = {};
                                       CNaloRCPointer<CKovoSubLevel> second(new CKovoSubLevel("SubLevel1_2", "Test.bsp"));
                                       second->Load();
                                       EXPECT_EQ(second->FindGameObjectByName("preloaded-walker.ACT"), nullptr);
                                       EXPECT_EQ(second->FindGameObjectByName("preloaded-box.ACT"), nullptr);
                                       second->Exit();
                                       start.End();
                                   }),
              0);
}
