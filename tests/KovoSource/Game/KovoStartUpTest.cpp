// The game's start-up steps: the level structure from GAME.INI with its
// start sub-level, the ad-hoc level of a level file and the clock's speed;
// preloading the registered bitmaps, which names every missing file.
#include "GameTestSupport.h"

#include "Kovo2DBitmapFileName.h"
#include "KovoBitmapFileName.h"
#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoGameResources.h"
#include "KovoLevelNames.h"
#include "KovoLevelStructure.h"
#include "KovoMultimediaFiles.h"

#include "NaloDataError.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"
#include "NaloSetting.h"

#include "BmpWriter/BmpWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Stands in for the ad-hoc path. It builds one level named "AdHoc" that holds one sub-level
    // whose world file is the given file name, and hands both back through the reference
    // parameters. That is how Build's out arguments end up naming it when Build is given a level
    // file.
    void AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>& a_Level, CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                          const std::string& a_FileName) override
    {
        // m_AdHoc holds its own reference, so the level stays alive after the call; TearDown
        // releases it.
        m_AdHoc = new CKovoLevel("AdHoc");
        m_AdHoc->AddSubLevel(CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("AdHocSubLevel", a_FileName)));
        a_Level = m_AdHoc;
        a_SubLevel = m_AdHoc->GetSubLevel(0);
    }
    // Logs the call and returns a null pointer; the defaults test expects MakeCurrent to ask for
    // it before anything else.
    CNaloRCPointer<CKovoSubLevel> GetEmptySubLevel() override
    {
        m_Calls.push_back("GetEmptySubLevel");
        return CNaloRCPointer<CKovoSubLevel>();
    }
    void SetCurrentLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override
    {
        // The level's name goes into the log, so an expected list can show which level was made
        // current, e.g. "SetCurrentLevel Level1".
        m_Calls.push_back("SetCurrentLevel " + a_Level->GetName());
    }
    void SetCurrentSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override
    {
        m_Calls.push_back("SetCurrentSubLevel " + a_SubLevel->GetName());
    }
    // The state is logged as its number; the defaults test expects MakeCurrent to pass 1.
    void SetCurrentState(int a_State) override { m_Calls.push_back("SetCurrentState " + std::to_string(a_State)); }
    void HandleCurrentState() override { m_Calls.push_back("HandleCurrentState"); }

    // Levels in the order Build adds them, so index 0 is Level1; SubLevelsOf reads from here, and
    // tests that build more than once clear it between builds.
    std::vector<CNaloRCPointer<CKovoLevel>> m_Levels;
    CNaloRCPointer<CKovoLevel> m_AdHoc;
    // One entry per overridden call that logs, in call order; AddLevel and AddAdHocSubLevel do not
    // log.
    std::vector<std::string> m_Calls;
};

// Installs CStartGame as the game link for each test and restores the previous link afterwards, so
// the level structure reports to the recorder.
class KovoStartUp : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Install returns the link it replaces; it is kept so TearDown can put it back.
        m_Previous = CKovoGameLink::Install(&m_StartGame);
    }
    // Every reference the test holds on levels is dropped before the link is restored. The clock
    // speed goes back to 1.0 because Build sets the shared clock from the settings (2.5 in one
    // test), which would otherwise carry into the next test.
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
    // With an empty file name the structure comes from the settings. With a file name it takes the
    // ad-hoc path and gives the AdHoc level. Either way Build fills m_Level and m_SubLevel with
    // the start level and sub-level.
    void Build(const std::string& a_LevelFile = std::string())
    {
        CKovoLevelStructure::Build(a_LevelFile, m_Level, m_SubLevel);
    }
    // Lists each sub-level of the level at the 0-based index as "name worldfile", e.g. index 4
    // gives "SubLevel5_1 Level5_1.bsp" first. Sub-sub-levels show up as further entries of the
    // same level.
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
    // Sub-sub-level 1 takes no letter; 2 gives 'b' up to 26 giving 'z', so the letter scheme
    // starts at the second part.
    EXPECT_EQ(MakeLevelName(3), "Level3");
    EXPECT_EQ(MakeSubLevelName(2, 1, 1), "SubLevel2_1");
    EXPECT_EQ(MakeSubLevelName(2, 1, 2), "SubLevel2_1b");
    EXPECT_EQ(MakeSubLevelName(2, 1, 26), "SubLevel2_1z");
    EXPECT_EQ(MakeWorldFileName(2, 1, 1), "Level2_1.bsp");
    EXPECT_EQ(MakeWorldFileName(2, 1, 3), "Level2_1c.bsp");
}

// With no GAME.INI written, the defaults give five levels of four sub-levels each, a start in
// Level1 and SubLevel1_1, game type false and clock speed 1.0.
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

    // MakeCurrent must issue exactly these five calls in this order.
    CKovoLevelStructure::MakeCurrent(m_Level, m_SubLevel);
    EXPECT_EQ(m_StartGame.m_Calls,
              (std::vector<std::string>{"GetEmptySubLevel", "SetCurrentLevel Level1", "SetCurrentSubLevel SubLevel1_1",
                                        "SetCurrentState 1", "HandleCurrentState"}));
}

TEST_F(KovoStartUp, SubSubLevelsWorldFilesGameTypeAndClockSpeedComeFromTheFiles)
{
    // Two levels; Level2 has one sub-level of three parts. The second part names its own world
    // file and the third sets the clock. Starting at level 2, sub-sub-level 3 gives SubLevel2_1c,
    // whose ClockSpeed of 2.5 reaches the clock.
    WriteFile("Settings/GAME.INI", "[General]\nNrLevels=2\n[Run]\nStartLevelNumber=2\nStartSubSubLevelNumber=3\n"
                                   "[Level2]\nNrSubLevels=1\n[SubLevel2_1]\nNrSubSubLevels=3\n"
                                   "[SubLevel2_1b]\nLevelFileName=Other.bsp\n[SubLevel2_1c]\nClockSpeed=2.5\n");
    // GameType=1 shows on the start level only; Level1, checked next, stays false.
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
    // The first start number out of reach is named with its file and what
    // it is measured against.
    const struct
    {
        const char* m_Run;
        const char* m_Fault;
    } cases[] = {
        {"StartLevelNumber=9", "StartLevelNumber=9 of section [Run] in @ names no level to start in: the game has 5 "
                               "(NrLevels of section [General])"},
        {"StartSubLevelNumber=7", "StartSubLevelNumber=7 of section [Run] in @ names no sub-level to start in: "
                                  "Level1 has 4 (NrSubLevels of section [Level1])"},
        {"StartSubSubLevelNumber=0", "StartSubSubLevelNumber=0 of section [Run] in @ names no part of the sub-level "
                                     "to start in: SubLevel1_1 has 1 (NrSubSubLevels of section [SubLevel1_1])"},
        // Numbers no name can be made of.
        {"StartLevelNumber=0", "StartLevelNumber=0 of section [Run] in @ names no level to start in: the game has 5 "
                               "(NrLevels of section [General])"},
        {"StartLevelNumber=101", "StartLevelNumber=101 of section [Run] in @ names no level to start in: the game "
                                 "has 5 (NrLevels of section [General])"},
        {"StartSubLevelNumber=-2147483648", "StartSubLevelNumber=-2147483648 of section [Run] in @ names no "
                                            "sub-level to start in: Level1 has 4 (NrSubLevels of section [Level1])"},
        {"StartSubLevelNumber=2147483647", "StartSubLevelNumber=2147483647 of section [Run] in @ names no sub-level "
                                           "to start in: Level1 has 4 (NrSubLevels of section [Level1])"},
        {"StartSubSubLevelNumber=-2147483648", "StartSubSubLevelNumber=-2147483648 of section [Run] in @ names no "
                                               "part of the sub-level to start in: SubLevel1_1 has 1 "
                                               "(NrSubSubLevels of section [SubLevel1_1])"},
    };
    // Each case writes only a [Run] key, so the structure keeps its defaults: 5 levels of 4
    // sub-levels, each of 1 part. If Build throws nothing, failure stays empty and the comparison
    // fails. Levels are cleared because each Build adds its own.
    for (const auto& c : cases)
    {
        WriteFile("Settings/GAME.INI", std::string("[Run]\n") + c.m_Run + "\n");
        std::string fault = std::string("Setting ") + c.m_Fault;
        // Only the first '@' is replaced by GAME.INI's full path; each expected text holds exactly
        // one.
        fault.replace(fault.find('@'), 1, NaloIniFullPath(GetGameIniFileName()));
        std::string failure;
        try
        {
            Build();
        }
        catch (const CNaloDataError& e)
        {
            failure = e.m_Message;
        }
        EXPECT_EQ(failure, fault);
        m_StartGame.m_Levels.clear();
    }

    // GAME.INI still holds the last case's StartSubSubLevelNumber=-2147483648, yet with a level
    // file Build succeeds and starts in the AdHoc level.
    Build("Levels\\Mine.bsp");
    EXPECT_EQ(m_Level->GetName(), "AdHoc");
    EXPECT_EQ(m_SubLevel->GetWorldFileName(), "Levels\\Mine.bsp");
}

TEST_F(KovoStartUp, AClockSpeedOfZeroWouldStopTheSubLevelAndIsReportedOnce)
{
    // The only sub-level asks for a clock speed of 0.
    WriteFile("Settings/GAME.INI", "[General]\nNrLevels=1\n[Level1]\nNrSubLevels=1\n[SubLevel1_1]\nClockSpeed=0\n");
    for (int twice = 0; twice < 2; ++twice)
    {
        // Setting 3.0 before each build shows that Build writes 1.0 instead of leaving the clock
        // as it was.
        MODULE_Clock.SetClockSpeed(3.0f);
        Build();
        EXPECT_EQ(MODULE_Clock.GetClockSpeed(), 1.0f);
        m_StartGame.m_Levels.clear();
    }
    const std::vector<std::string> lines = ErrorLogLines();
    const std::string report = "Setting ClockSpeed=0 of section [SubLevel1_1] in " +
                               NaloIniFullPath(GetGameIniFileName()) + " would stop the sub-level's clock: 1.0 is used";
    // Two builds must leave exactly one log line with the report, not one per build.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& a_Line) { return a_Line.find(report) != std::string::npos; }),
              1);
}

// A level the game's settings name lies in the data folder, or in the
// levels folder the default settings place: the program writes the level's
// caches and logs beside it. The path is taken as the loader takes it (a
// bare name in the levels folder, a path from the data folder), so a ".."
// that comes back inside is fine.
TEST_F(KovoStartUp, ALevelTheSettingsNameLiesInTheDataFolders)
{
    // data is the current folder and elsewhere a sibling of it. inside climbs to the parent and
    // comes back in by the folder's own name; for a data folder "run" it is
    // "..\run\Levels\Mine.bsp".
    const std::filesystem::path data = std::filesystem::current_path();
    const std::string elsewhere = (data.parent_path() / "elsewhere").string();
    const std::string inside = "..\\" + data.filename().string() + "\\Levels\\Mine.bsp";
    const struct
    {
        std::string m_LevelFile;
        std::string m_LevelsFolder; // [Folders] LevelsFolder, or none
        // True when Build must throw the message checked below; false when it must succeed and
        // keep the file name exactly as written.
        bool m_Outside;
    } cases[] = {
        {"..\\outside\\Evil.bsp", "", true},
        {"Levels/../../outside/Evil.bsp", "", true},
        {elsewhere + "/Evil.bsp", "", true},
        {"Mine.bsp", "", false},
        {"Levels\\..\\Levels\\Mine.bsp", "", false},
        {inside, "", false},
        {(data / "Levels" / "Mine.bsp").string(), "", false},
        {elsewhere + "/Mine.bsp", elsewhere, false},
        {"Mine.bsp", elsewhere, false},
        {elsewhere + "2/Evil.bsp", elsewhere, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_LevelFile + " with the levels in " + c.m_LevelsFolder);
        // An empty DAREVED.INI names no levels folder. Otherwise the sibling folder becomes the
        // levels folder, so files in it count as inside, while "elsewhere2", which only shares the
        // prefix, stays outside.
        WriteFile("DAREVED.INI", c.m_LevelsFolder.empty() ? "" : "[Folders]\nLevelsFolder=" + c.m_LevelsFolder + "\n");
        // Sub-level 1_2 carries the file under test; sub-level 1_1 keeps its default world file.
        WriteFile("Settings/GAME.INI", "[General]\nNrLevels=1\n[Level1]\nNrSubLevels=2\n[SubLevel1_2]\nLevelFileName=" +
                                           c.m_LevelFile + "\n");
        // Clearing before each build drops the previous case's levels, so index 0 below is this
        // build's Level1.
        m_StartGame.m_Levels.clear();
        std::string error;
        try
        {
            Build();
        }
        catch (const CNaloDataError& e)
        {
            // This message uses a relative path ".\Settings\GAME.INI" and a section name without
            // brackets, unlike the start-number messages.
            error = e.what();
        }
        EXPECT_EQ(error, c.m_Outside ? "LevelFileName '" + c.m_LevelFile +
                                           "' of section SubLevel1_2 in .\\Settings\\GAME.INI lies outside the data folder"
                                     : std::string());
        if (!c.m_Outside)
        {
            // Index 1 is SubLevel1_2, whose world file must be the given text unchanged, ".."
            // parts included.
            EXPECT_EQ(SubLevelsOf(0)[1], "SubLevel1_2 " + c.m_LevelFile);
        }
    }
}

TEST_F(KovoStartUp, HugeCountsInTheFileAreCutBack)
{
    // A count of 2000000000 must not make that many entries.
    WriteFile("Settings/GAME.INI", "[General]\nNrLevels=1\n[Level1]\nNrSubLevels=1\n"
                                   "[SubLevel1_1]\nNrSubSubLevels=2000000000\n");
    Build();
    // The count is cut to KOVO_MAX_SUB_SUB_LEVELS, and Level1's single sub-level then lists that
    // many entries.
    EXPECT_EQ(m_StartGame.m_Levels[0]->GetNrOfSubLevels(), KOVO_MAX_SUB_SUB_LEVELS);
    bool reported = false;
    for (const std::string& line : ErrorLogLines())
        reported = reported || line.find("NrSubSubLevels of section SubLevel1_1 is 2000000000") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(KovoStartUp, TheStructureReachesTheNamingSchemesEnds)
{
    // 100 levels, the last of 100 sub-levels whose last has 26 sub-sub-levels;
    // level 101, sub-level 101 and sub-sub-level 27 lie beyond the scheme
    // and are cut with a report. Every key is in the file, so none is
    // written back.
    std::string ini = "[General]\nNrLevels=101\n[Run]\nStartLevelNumber=100\nStartSubLevelNumber=100\n"
                      "StartSubSubLevelNumber=26\n";
    // Writes one section per part, up to 26 because the letters end at 'z'. Only the first section
    // carries the count, which may exceed 26, and every section names its world file. E.g. (100,
    // 100, 27) writes SubLevel100_100 with NrSubSubLevels=27, then SubLevel100_100b to
    // SubLevel100_100z.
    const auto subLevel = [&ini](int a_Level, int a_SubLevel, int a_SubSubLevels) {
        for (int subSub = 1; subSub <= std::min(a_SubSubLevels, 26); ++subSub)
            ini += "[" + MakeSubLevelName(a_Level, a_SubLevel, subSub) + "]\n" +
                   (subSub == 1 ? "NrSubSubLevels=" + std::to_string(a_SubSubLevels) + "\n" : std::string()) +
                   "LevelFileName=" + MakeWorldFileName(a_Level, a_SubLevel, subSub) + "\n";
    };
    for (int level = 1; level <= 99; ++level)
    {
        ini += "[" + MakeLevelName(level) + "]\nNrSubLevels=1\n";
        subLevel(level, 1, 1);
    }
    // Level100 claims 101 sub-levels, but only 100 get sections.
    ini += "[Level100]\nNrSubLevels=101\n";
    for (int sub = 1; sub <= 100; ++sub)
        subLevel(100, sub, sub == 100 ? 27 : 1);
    // The start part also gets its ClockSpeed key.
    ini += "[SubLevel100_100z]\nClockSpeed=1.0\n";
    WriteFile("Settings/GAME.INI", ini);
    WriteFile("Settings/Player1.ini", "[General]\nGameType=0\n");
    Build();
    ASSERT_EQ(m_StartGame.m_Levels.size(), 100u);
    // 99 one-part sub-levels plus 26 parts of sub-level 100 after the cut from 27 make 125
    // entries.
    EXPECT_EQ(m_StartGame.m_Levels[99]->GetNrOfSubLevels(), 99 + 26);
    EXPECT_EQ(m_SubLevel->GetName(), "SubLevel100_100z");
    EXPECT_EQ(m_SubLevel->GetWorldFileName(), "Level100_100z.bsp");
    int reports = 0;
    for (const std::string& line : ErrorLogLines())
        for (const char* text : {"NrLevels of section General is 101", "NrSubLevels of section Level100 is 101",
                                 "NrSubSubLevels of section SubLevel100_100 is 27"})
            reports += line.find(text) != std::string::npos ? 1 : 0;
    // One report for each of the three cut counts.
    EXPECT_EQ(reports, 3);
}

TEST_F(KovoStartUp, ThePreloadTakesEveryRegisteredNameNotOnlyTheGamesOwn)
{
    const std::vector<const CNaloFileName*> files = CKovoMultimediaFiles::GetRegisteredFiles();
    // The registered list must match the file system's count of file names one for one. It may
    // hold more than the game's own files, since the check below only asks that each of those is
    // in it.
    EXPECT_EQ(static_cast<int>(files.size()), CNaloFileSystem::Instance()->GetFileNameCount());
    EXPECT_GE(files.size(), GetKovoGameResourceFiles().size());
    for (const CNaloFileName* own : GetKovoGameResourceFiles())
        EXPECT_NE(std::find(files.begin(), files.end(), own), files.end()) << own->GetName();
}

TEST_F(KovoStartUp, EveryMissingBitmapIsReportedAndCountedOnce)
{
    const std::filesystem::path folder = std::filesystem::current_path();
    // The child process runs in the data folder with a file system whose base folder is that
    // folder, and only here.bmp exists on disk.
    ASSERT_EQ(RunInChild(folder,
                         [] {
                             CNaloFileSystem::Instance()->SetBaseFolder(".");
                             std::filesystem::create_directories("Bitmaps");
                             // An 8 by 8 solid bitmap, enough for the manager to load.
                             ASSERT_TRUE(BmpWriter::WriteFile("Bitmaps/here.bmp", BmpWriter::Solid24(8, 8, 0xFF0000)));
                             const CKovo2DBitmapFileName here("here.bmp");
                             const CKovoBitmapFileName gone1("gone1.bmp");
                             const CKovo2DBitmapFileName gone2("gone2.bmp");
                             CKovoBitmapMgr bitmaps;
                             bitmaps.Init();
                             std::vector<std::string> added;
                             // FailedCheck returns the text of the check that failed inside the
                             // call. Here that is "errors==0", whose message gives the count of
                             // missing files, 2.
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
                             // Undoes the callback's mark on the single managed bitmap before the
                             // manager exits.
                             bitmaps.GetBitmap(0)->SetIsAddedToEngine(false);
                             bitmaps.Exit();
                         }),
              0);
    // The parent reads the error log after the child ends; each missing name must give one line,
    // two in all.
    int reports = 0;
    for (const std::string& line : ErrorLogLines())
        reports += line.find("Error loading bitmapfile gone") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 2);
}
