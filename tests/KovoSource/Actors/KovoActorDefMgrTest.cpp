// Actor definitions loaded once by name (with case) from the actors folder,
// files that are missing or unreadable, the check at the end that nobody
// still holds one, and nested timed load steps.
#include "KovoActorDefMgr.h"
#include "KovoDebugSwitches.h"
#include "KovoLoadUpdater.h"

#include <stdexcept>

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include "NaloDataError.h"
#include "NaloFileSystem.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "ActorWriter/DemoActors.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
std::vector<std::string> g_Trace;
void Collect(const char* a_Text)
{
    std::string line = a_Text != nullptr ? a_Text : "";
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    g_Trace.push_back(line);
}
int g_ScreenUpdates = 0;

class KovoActorDefMgr : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        kovotest::TempFolderTest::SetUp();
        SetNaloAssertHandler(kovotest::RecordingHandler);
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        std::filesystem::create_directories("Actors");
        ActorWriter::BuildBoxActor().WriteToPath("Actors/tree.act");
        kovotest::WriteFile("Actors/junk.act", "not an actor");
        g_Trace.clear();
        AddTraceSink(Collect);
    }
    void TearDown() override
    {
        RemoveTraceSink(Collect);
        GET_GLOBAL_SETTING_DebugLoading().SetValue("0");
        SetKovoUpdateLoadingScreenHook(nullptr);
        SetNaloAssertHandler(DefaultNaloAssertHandler);
        kovotest::TempFolderTest::TearDown();
    }
};
} // namespace

TEST_F(KovoActorDefMgr, LoadsEachNameOnceAndKeepsUnreadableFilesApart)
{
    auto manager = std::make_unique<CKovoActorDefMgr>();
    CNaloRCPointer<CKovoActorDef> tree = manager->FindActorDef("tree.act");
    ASSERT_TRUE(tree.IsNotNull());
    EXPECT_NE(tree->GetDefinition(), nullptr);
    EXPECT_EQ(manager->FindActorDef("tree.act").Get(), tree.Get());
    EXPECT_EQ(manager->GetNumActorDefs(), 1);
    // Names compare with case: a second definition from the same file.
    CNaloRCPointer<CKovoActorDef> upper = manager->FindActorDef("Tree.act");
    ASSERT_TRUE(upper.IsNotNull());
    EXPECT_NE(upper.Get(), tree.Get());
    EXPECT_EQ(manager->GetNumActorDefs(), 2);

    EXPECT_TRUE(manager->FindActorDef("missing.act").IsNull());
    EXPECT_FALSE(manager->HasActorDef("missing.act"));
    EXPECT_THROW(manager->GetActorDef("missing.act"), CNaloDataError);
    // Opens, but the engine cannot read it: a definition without engine part.
    CNaloRCPointer<CKovoActorDef> junk = manager->FindActorDef("junk.act");
    ASSERT_TRUE(junk.IsNotNull());
    EXPECT_FALSE(junk->HasDefinition());
    EXPECT_ASSERTION(junk->GetDefinition(), "m_Definition");
    // Whoever must have it gets an error that names the file, not a failed check.
    try
    {
        manager->GetActorDef("junk.act");
        ADD_FAILURE() << "no error for a damaged actor";
    }
    catch (const CNaloDataError& e)
    {
        EXPECT_EQ(e.m_Message, "Actor junk.act cannot be loaded: the file is damaged");
    }

    // Still held at the end: reported per definition, and the manager ends.
    junk.Release();
    upper.Release();
    kovotest::g_LastExpression.clear();
    manager.reset();
    EXPECT_EQ(kovotest::g_LastExpression, "m_ActorDefs[ i ]->GetUseCount()==1");
    EXPECT_EQ(kovotest::g_LastMessage, "actor-definition tree.act is still in use");
}

TEST_F(KovoActorDefMgr, RemovingTheUnusedKeepsWhatIsHeldAndReadsTheRestAgain)
{
    CKovoActorDefMgr manager;
    CNaloRCPointer<CKovoActorDef> held = manager.FindActorDef("tree.act");
    const CKovoActorDef* junk = manager.FindActorDef("junk.act").Get();
    ASSERT_NE(junk, nullptr);
    ActorWriter::BuildBoxActor().WriteToPath("Actors/junk.act"); // now readable
    EXPECT_EQ(manager.RemoveUnused(), 1);
    EXPECT_EQ(manager.GetNumActorDefs(), 1);
    EXPECT_EQ(manager.FindActorDef("tree.act").Get(), held.Get());
    // The file is read anew, not the old definition served.
    CNaloRCPointer<CKovoActorDef> again = manager.FindActorDef("junk.act");
    ASSERT_TRUE(again.IsNotNull());
    EXPECT_TRUE(again->HasDefinition());
    again.Release();
    held.Release();
    EXPECT_EQ(manager.RemoveUnused(), 2);
    EXPECT_EQ(manager.GetNumActorDefs(), 0);
}

TEST_F(KovoActorDefMgr, LoadStepsNestAndKeepTheLoadingScreenMoving)
{
    GET_GLOBAL_SETTING_DebugLoading().SetValue("1");
    g_ScreenUpdates = 0;
    SetKovoUpdateLoadingScreenHook([] { ++g_ScreenUpdates; });
    EXPECT_EQ(CKovoLoadUpdater::GetCurrentDescription(), "No Description");
    {
        CKovoLoadUpdater outer("CKovoSubLevel::CreateWorld( 'Test.bsp')");
        CKovoActorDefMgr manager;
        manager.FindActorDef("tree.act");
        EXPECT_EQ(CKovoLoadUpdater::GetCurrentDescription(), "CKovoSubLevel::CreateWorld( 'Test.bsp')");
    }
    EXPECT_EQ(CKovoLoadUpdater::GetDepth(), 0);
    EXPECT_EQ(g_ScreenUpdates, 4);
    const std::vector<std::string> steps = [] {
        std::vector<std::string> lines;
        for (const std::string& line : g_Trace)
            if (line.rfind("CKovoLoadUpdater", 0) == 0)
                lines.push_back(line.find(" took ") != std::string::npos ? line.substr(0, line.find(" took ")) : line);
        return lines;
    }();
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "CKovoLoadUpdater >> CKovoSubLevel::CreateWorld( 'Test.bsp')",
                         "CKovoLoadUpdater >> CKovoActorDefMgr::AddActorDefFromFile( tree.act )",
                         "CKovoLoadUpdater: 'CKovoActorDefMgr::AddActorDefFromFile( tree.act )'",
                         "CKovoLoadUpdater << CKovoSubLevel::CreateWorld( 'Test.bsp')",
                         "CKovoLoadUpdater: 'CKovoSubLevel::CreateWorld( 'Test.bsp')'",
                         "CKovoLoadUpdater << No Description",
                     }));
}

// The loading screen's update throws when a quit was asked for: the end of a
// load step keeps that inside (a destructor cannot pass it on), a step that
// ends while a throw unwinds does not start the screen's loop again, and only
// the outermost step's start passes the quit on.
TEST_F(KovoActorDefMgr, OnlyTheOutermostLoadStepsStartPassesOnAQuitFromTheScreen)
{
    g_ScreenUpdates = 0;
    static bool s_Quit = false;
    s_Quit = false;
    SetKovoUpdateLoadingScreenHook([] {
        ++g_ScreenUpdates;
        if (s_Quit)
            throw std::runtime_error("quit");
    });
    {
        CKovoLoadUpdater step("step");
        s_Quit = true;
    }
    EXPECT_EQ(g_ScreenUpdates, 2);
    EXPECT_EQ(CKovoLoadUpdater::GetDepth(), 0);

    s_Quit = false;
    g_ScreenUpdates = 0;
    EXPECT_THROW(
        {
            CKovoLoadUpdater step("step");
            throw std::runtime_error("load failed");
        },
        std::runtime_error);
    EXPECT_EQ(g_ScreenUpdates, 1);
    EXPECT_EQ(CKovoLoadUpdater::GetDepth(), 0);

    // The start of a nested step keeps it inside too: it runs inside the
    // making of something the throw would leave half made. The outermost
    // step's start passes it on, its step taken back.
    s_Quit = true;
    g_ScreenUpdates = 0;
    EXPECT_THROW(
        {
            CKovoLoadUpdater outer("outer");
            ADD_FAILURE() << "the outermost step's start passed on no quit";
        },
        std::runtime_error);
    EXPECT_EQ(CKovoLoadUpdater::GetDepth(), 0);
    s_Quit = false;
    {
        CKovoLoadUpdater outer("outer");
        s_Quit = true;
        EXPECT_NO_THROW({
            CKovoLoadUpdater nested("nested");
            EXPECT_EQ(CKovoLoadUpdater::GetDepth(), 2);
        });
        EXPECT_EQ(CKovoLoadUpdater::GetDepth(), 1);
    }
    EXPECT_EQ(CKovoLoadUpdater::GetDepth(), 0);
}
