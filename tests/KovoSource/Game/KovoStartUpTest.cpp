// The game's start-up steps: the level structure from GAME.INI with its
// start sub-level, the ad-hoc level of a level file and the clock's speed;
// preloading the registered bitmaps, which names every missing file.
#include "GameTestSupport.h"

#include "Kovo2DBitmapFileName.h"
#include "KovoBitmapFileName.h"
#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoLevelNames.h"
#include "KovoLevelStructure.h"
#include "KovoMultimediaFiles.h"

#include "NaloFileSystem.h"

#include "BmpWriter/BmpWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gametest;
using kovotest::RunInChild;
using kovotest::WriteFile;

namespace
{
class CStartGame : public CRecordingGame
{
public:
    void AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override { m_Levels.push_back(a_Level); }
    void AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>& a_Level, CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                          const std::string& a_FileName) override
    {
        m_AdHoc = new CKovoLevel("AdHoc");
        m_AdHoc->AddSubLevel(CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("AdHocSubLevel", a_FileName)));
        a_Level = m_AdHoc;
        a_SubLevel = m_AdHoc->GetSubLevel(0);
    }
    CNaloRCPointer<CKovoSubLevel> GetEmptySubLevel() override
    {
        m_Calls.push_back("GetEmptySubLevel");
        return CNaloRCPointer<CKovoSubLevel>();
    }
    void SetCurrentLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override
    {
        m_Calls.push_back("SetCurrentLevel " + a_Level->GetName());
    }
    void SetCurrentSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override
    {
        m_Calls.push_back("SetCurrentSubLevel " + a_SubLevel->GetName());
    }
    void SetCurrentState(int a_State) override { m_Calls.push_back("SetCurrentState " + std::to_string(a_State)); }
    void HandleCurrentState() override { m_Calls.push_back("HandleCurrentState"); }

    std::vector<CNaloRCPointer<CKovoLevel>> m_Levels;
    CNaloRCPointer<CKovoLevel> m_AdHoc;
    std::vector<std::string> m_Calls;
};

class KovoStartUp : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_Previous = CKovoGameLink::Install(&m_StartGame);
    }
    void TearDown() override
    {
        m_Level.Release();
        m_SubLevel.Release();
        m_StartGame.m_Levels.clear();
        m_StartGame.m_AdHoc.Release();
        MODULE_Clock.SetClockSpeed(1.0f);
        CKovoGameLink::Install(m_Previous);
        GameTest::TearDown();
    }
    void Build(const std::string& a_LevelFile = std::string())
    {
        CKovoLevelStructure::Build(a_LevelFile, m_Level, m_SubLevel);
    }
    std::vector<std::string> SubLevelsOf(int a_Index) const
    {
        std::vector<std::string> names;
        const CNaloRCPointer<CKovoLevel>& level = m_StartGame.m_Levels[static_cast<size_t>(a_Index)];
        for (int i = 0; i < level->GetNrOfSubLevels(); ++i)
            names.push_back(level->GetSubLevel(i)->GetName() + " " + level->GetSubLevel(i)->GetWorldFileName());
        return names;
    }

    CStartGame m_StartGame;
    CKovoGameLink* m_Previous = nullptr;
    CNaloRCPointer<CKovoLevel> m_Level;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
};
} // namespace

TEST(KovoLevelNames, NumbersBecomeNamesWithLettersForSubSubLevels)
{
    EXPECT_EQ(MakeLevelName(3), "Level3");
    EXPECT_EQ(MakeSubLevelName(2, 1, 1), "SubLevel2_1");
    EXPECT_EQ(MakeSubLevelName(2, 1, 2), "SubLevel2_1b");
    EXPECT_EQ(MakeSubLevelName(2, 1, 26), "SubLevel2_1z");
    EXPECT_EQ(MakeWorldFileName(2, 1, 1), "Level2_1.bsp");
    EXPECT_EQ(MakeWorldFileName(2, 1, 3), "Level2_1c.bsp");
}

TEST_F(KovoStartUp, DefaultsBuildFiveLevelsOfFourAndStartInTheFirst)
{
    Build();
    ASSERT_EQ(m_StartGame.m_Levels.size(), 5u);
    EXPECT_EQ(m_StartGame.m_Levels[4]->GetName(), "Level5");
    EXPECT_EQ(SubLevelsOf(4), (std::vector<std::string>{"SubLevel5_1 Level5_1.bsp", "SubLevel5_2 Level5_2.bsp",
                                                           "SubLevel5_3 Level5_3.bsp", "SubLevel5_4 Level5_4.bsp"}));
    EXPECT_EQ(m_Level->GetName(), "Level1");
    EXPECT_EQ(m_SubLevel->GetName(), "SubLevel1_1");
    EXPECT_FALSE(m_Level->GetGameType());
    EXPECT_EQ(MODULE_Clock.GetClockSpeed(), 1.0f);

    CKovoLevelStructure::MakeCurrent(m_Level, m_SubLevel);
    EXPECT_EQ(m_StartGame.m_Calls,
              (std::vector<std::string>{"GetEmptySubLevel", "SetCurrentLevel Level1", "SetCurrentSubLevel SubLevel1_1",
                                        "SetCurrentState 1", "HandleCurrentState"}));
}

TEST_F(KovoStartUp, SubSubLevelsWorldFilesGameTypeAndClockSpeedComeFromTheFiles)
{
    WriteFile("Settings/GAME.INI", "[General]\nNrLevels=2\n[Run]\nStartLevelNumber=2\nStartSubSubLevelNumber=3\n"
                                   "[Level2]\nNrSubLevels=1\n[SubLevel2_1]\nNrSubSubLevels=3\n"
                                   "[SubLevel2_1b]\nLevelFileName=Other.bsp\n[SubLevel2_1c]\nClockSpeed=2.5\n");
    WriteFile("Settings/Player1.ini", "[General]\nGameType=1\n");
    Build();
    EXPECT_EQ(SubLevelsOf(1), (std::vector<std::string>{"SubLevel2_1 Level2_1.bsp", "SubLevel2_1b Other.bsp",
                                                           "SubLevel2_1c Level2_1c.bsp"}));
    EXPECT_EQ(m_SubLevel->GetName(), "SubLevel2_1c");
    EXPECT_TRUE(m_Level->GetGameType());
    EXPECT_FALSE(m_StartGame.m_Levels[0]->GetGameType());
    EXPECT_EQ(MODULE_Clock.GetClockSpeed(), 2.5f);
}

TEST_F(KovoStartUp, StartNumbersOutsideTheStructureFailUnlessALevelFileIsGiven)
{
    WriteFile("Settings/GAME.INI", "[Run]\nStartLevelNumber=9\n");
    EXPECT_EQ(FailedCheck([&] { Build(); }), "currentLevel.IsNotNull()");
    m_StartGame.m_Levels.clear();

    Build("Levels\\Mine.bsp");
    EXPECT_EQ(m_Level->GetName(), "AdHoc");
    EXPECT_EQ(m_SubLevel->GetWorldFileName(), "Levels\\Mine.bsp");
}

TEST_F(KovoStartUp, HugeCountsInTheFileAreCutBack)
{
    WriteFile("Settings/GAME.INI", "[General]\nNrLevels=1\n[Level1]\nNrSubLevels=1\n"
                                   "[SubLevel1_1]\nNrSubSubLevels=2000000000\n");
    Build();
    EXPECT_EQ(m_StartGame.m_Levels[0]->GetNrOfSubLevels(), KOVO_MAX_SUB_SUB_LEVELS);
    bool reported = false;
    for (const std::string& line : ErrorLogLines())
        reported = reported || line.find("NrSubSubLevels of section SubLevel1_1 is 2000000000") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(KovoStartUp, EveryMissingBitmapIsReportedAndCountedOnce)
{
    const std::filesystem::path folder = std::filesystem::current_path();
    ASSERT_EQ(RunInChild(folder,
                         [] {
                             CNaloFileSystem::Instance()->SetBaseFolder(".");
                             std::filesystem::create_directories("Bitmaps");
                             ASSERT_TRUE(BmpWriter::WriteFile("Bitmaps/here.bmp", BmpWriter::Solid24(8, 8, 0xFF0000)));
                             const CKovo2DBitmapFileName here("here.bmp");
                             const CKovoBitmapFileName gone1("gone1.bmp");
                             const CKovo2DBitmapFileName gone2("gone2.bmp");
                             CKovoBitmapMgr bitmaps;
                             bitmaps.Init();
                             std::vector<std::string> added;
                             const std::string failed = FailedCheck([&] {
                                 CKovoMultimediaFiles::Initialize(
                                     nullptr, bitmaps,
                                     [&](const CNaloRCPointer<CKovoBitmap>& a_Bitmap) {
                                         added.push_back(a_Bitmap->GetName());
                                         a_Bitmap->SetIsAddedToEngine(true);
                                         return true;
                                     },
                                     {&here, &gone1, &gone2});
                             });
                             EXPECT_EQ(failed, "errors==0 | CKovoApplication::InitializeMultimediaFiles(void): 2 file(s) were missing.");
                             EXPECT_EQ(added, (std::vector<std::string>{"here.bmp"}));
                             EXPECT_EQ(bitmaps.GetCount(), 1);
                             bitmaps.GetBitmap(0)->SetIsAddedToEngine(false);
                             bitmaps.Exit();
                         }),
              0);
    int reports = 0;
    for (const std::string& line : ErrorLogLines())
        reports += line.find("Error loading bitmapfile gone") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 2);
}
