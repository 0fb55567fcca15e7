// The game's sub-level change through the program's own start-up
// (KovoWinMain with the game's application) on the demo data: an over-long
// world name is refused and play goes on; "nextsave" at the end of the
// demo level runs the results page with the example's counts, books the
// bonus in game type 0, loads SubLevel1_2 behind the loading page at half
// clock speed and plays it, with no intro page; in game type 1 the run ends
// after the results, the profile's total unchanged. At 0 lives the retry
// question stands over the game: a step left and Fire load the sub-level
// again without results, a step right and Fire end the run.
//
// The test drives the clock: every reading of the time moves it 4 ms on,
// and that reading is also where the test acts, as a player would, between
// frames (it presses Fire on the results page and F12 to quit).
#include "MKApplication.h"
#include "MKGame.h"
#include "MKPlayer.h"
#include "MkGStateRESULTS.h"
#include "MkPlayerProperties.h"

#include "KovoApplication.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoKeyName.h"
#include "KovoSubLevel.h"
#include "KovoWinMain.h"

#include "KovoBitmapFileName.h"
#include "KovoSoundFileName.h"

#include "NaloFileSystem.h"
#include "NaloFolderName.h"
#include "NaloMainWindow.h"
#include "NaloTrace.h"

#include "BmpWriter/BmpWriter.h"
#include "WavWriter/WavWriter.h"

#include "Runtime/PlatformProfile.h"
#include "Window/PlatformWindowTesting.h"

#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Lines;
bool g_InSink = false;
DWORD g_Now = 1000;
int g_Step = 0; // 0 start, 1 long name asked, 2 nextsave asked, 3 Fire pressed, 4 quit pressed
DWORD g_FireAt = 0;
// The retry runs: 0 none, 1 answer Yes (a step left), 2 answer No (right).
int g_Retry = 0;
bool g_RetryShown = false;

struct Seen
{
    std::string m_SubLevel;
    float m_ClockSpeed = 0.0f;
    int m_Bonus[4] = {0, 0, 0, 0};
    int m_BonusSum = 0;
    int m_ShownTotal = 0;
    int m_NewTotal = 0;
    int m_HeroTotal = 0;
    int m_PlayStarts = 0;
    DWORD m_PlayAt = 0;
};
Seen g_Seen;

CMKGame& Game()
{
    return *GetMKGame();
}

CMkPlayerProperties* HeroProperties()
{
    const CNaloRCPointer<CKovoSubLevel> subLevel = Game().GetCurrentSubLevel();
    auto* hero = subLevel.IsNotNull() ? dynamic_cast<CMKPlayer*>(subLevel->GetPlayer()) : nullptr;
    return hero != nullptr ? dynamic_cast<CMkPlayerProperties*>(hero->GetGameProperties()) : nullptr;
}

void PressKey(const char* a_Name)
{
    int code = 0;
    if (FindKeyCode(a_Name, code) && CNaloMainWindow::Instance() != nullptr)
        PlatformInjectKey(CNaloMainWindow::Instance()->GetWindowHandle(), code, true);
}

// Between frames: once the long name was refused, the hero of the usual
// example (3 potions, 2 money bags, 10 kills, 1 of 1 secret, score 500,
// total 1000) asks for "nextsave"; on the results page Fire goes on.
DWORD Tick()
{
    g_Now += 4;
    if (!CKovoApplication::InstanceExists() || g_InSink)
        return g_Now;
    g_InSink = true;
    CKovoGame& game = CKovoApplication::Instance().GetGame();
    if (g_Retry != 0)
    {
        // The hero at 0 lives asks for the question; once it stands, a step
        // and Fire answer it.
        if (g_Step == 1 && game.GetPendingSubLevelChange().empty() && game.GetCurrentState() == GS_GAME)
        {
            game.SetRestartRequested(true);
            g_Step = 2;
        }
        else if (g_Step == 2 && game.GetGameState(GS_RESTART)->GetEntered())
        {
            g_RetryShown = true;
            PressKey(g_Retry == 1 ? "Left" : "Right");
            PressKey("Control");
            g_Step = 3;
        }
        g_InSink = false;
        return g_Now;
    }
    if (g_Step == 1 && game.GetPendingSubLevelChange().empty() && game.GetCurrentState() == GS_GAME)
    {
        if (CMkPlayerProperties* properties = HeroProperties())
        {
            properties->AddPotions(3);
            properties->AddMoneyBags(2);
            properties->AddKills(10);
            properties->AddScore(500);
            properties->AddTotalScore(1000);
            game.GetCurrentSubLevel()->IncNrSecrets();
            game.GetCurrentSubLevel()->IncSecretsFound();
            game.SetPendingSubLevelChange("nextsave");
            g_Step = 2;
        }
    }
    else if (g_Step == 2 && game.GetCurrentState() == GS_RESULTS)
    {
        auto* results = dynamic_cast<CMkGStateRESULTS*>(game.GetGameState(GS_RESULTS));
        if (results != nullptr && results->GetPhase() == 3)
        {
            PressKey("Control");
            g_FireAt = g_Now;
            g_Step = 3;
        }
    }
    g_InSink = false;
    return g_Now;
}

void LookAtPlay()
{
    ++g_Seen.m_PlayStarts;
    g_Seen.m_PlayAt = g_Now;
    CKovoGame& game = Game();
    g_Seen.m_SubLevel = game.GetCurrentSubLevel().IsNotNull() ? game.GetCurrentSubLevel()->GetName() : "";
    g_Seen.m_ClockSpeed = MODULE_Clock.GetClockSpeed();
    auto* results = dynamic_cast<CMkGStateRESULTS*>(game.GetGameState(GS_RESULTS));
    if (results != nullptr)
    {
        for (int r = 0; r < 4; ++r)
            g_Seen.m_Bonus[r] = results->GetBonus(r);
        g_Seen.m_BonusSum = results->GetBonusSum();
        g_Seen.m_ShownTotal = results->GetOldTotal() + results->GetScore();
        g_Seen.m_NewTotal = results->GetNewTotal();
    }
    if (CMkPlayerProperties* properties = HeroProperties())
        g_Seen.m_HeroTotal = properties->GetTotalScore();
}

void Watch(const char* a_Text)
{
    if (g_InSink)
        return;
    g_InSink = true;
    std::string line = a_Text != nullptr ? a_Text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    g_Lines.push_back(line);
    if (line.find("SetCurrentState( GS_GAME )") != std::string::npos)
    {
        if (g_Step == 0)
        {
            // A world name from a trigger, script or console of 260 characters.
            Game().SetPendingSubLevelChange(std::string(300, 'w'));
            g_Step = 1;
        }
        else
        {
            LookAtPlay();
            PressKey("F12");
            g_Step = 4;
        }
    }
    g_InSink = false;
}

// The demo data writes the registered files of the demo program, which
// does not make the game yet: the game's own registered pictures and sounds
// are written here, as stand-ins, where they are missing.
void WriteMissingGameFiles()
{
    CNaloFileSystem* system = CNaloFileSystem::Instance();
    for (int i = 0; i < system->GetFileNameCount(); ++i)
    {
        const CNaloFileName& file = *system->GetFileName(i);
        std::string folder = file.GetFolder().GetName();
        if (folder.rfind(".\\", 0) == 0)
            folder = folder.substr(2);
        const std::filesystem::path path = std::filesystem::path(folder) / file.GetName();
        if (std::filesystem::exists(path))
            continue;
        if (dynamic_cast<const CKovoBitmapFileName*>(&file) != nullptr)
            BmpWriter::WriteFile(path.string(), BmpWriter::Solid24(8, 8, 0x808080));
        else if (dynamic_cast<const CKovoSoundFileName*>(&file) != nullptr)
        {
            WavWriter::WriteFile(path.string(), WavWriter::Tone(1, 22050, 16, 440.0, 0.1, 0.25));
            WavWriter::WriteFile((std::filesystem::path("SoundsLow") / file.GetName()).string(),
                                 WavWriter::Tone(1, 11025, 8, 440.0, 0.1, 0.25));
        }
    }
}

int LineIndex(const std::string& a_Text, int a_From = 0)
{
    for (size_t i = static_cast<size_t>(a_From); i < g_Lines.size(); ++i)
        if (g_Lines[i].find(a_Text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

class MkSubLevelChangeTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        const char* source = std::getenv("KOVO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::filesystem::copy(std::filesystem::path(source) / "Data", m_Folder,
                              std::filesystem::copy_options::recursive);
        const std::string command = std::string(KOVO_DEMODATA) + " '" + m_Folder.string() + "' >demodata.out 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << kovotest::ReadFile(m_Folder / "demodata.out");
        // The route's script plays its own events; this test plays the change alone.
        std::filesystem::remove(m_Folder / "Levels" / "Demo.nso");
        Key("DAREVED.INI", "Debug", "DebugGameState", "1");
        // The demo level holds what the example's hero did not all find.
        for (auto [key, value] : {std::pair{"NrPotions", "5"}, std::pair{"NrMoneyBags", "4"},
                                  std::pair{"NrEnemies", "12"}})
            Key("Settings/GAME.INI", "SubLevel1_1", key, value);
    }
    void Key(const char* a_File, const char* a_Section, const char* a_Key, const std::string& a_Value)
    {
        ASSERT_TRUE(WritePrivateProfileStringA(a_Section, a_Key, a_Value.c_str(), (m_Folder / a_File).string().c_str()));
    }
    std::string Profile(const char* a_Section, const char* a_Key)
    {
        char value[64] = {};
        GetPrivateProfileStringA(a_Section, a_Key, "", value, sizeof value,
                                 (m_Folder / "Settings" / "Player1.ini").string().c_str());
        return value;
    }
    // The run in a child; a_Check looks at what it saw there.
    void Run(const std::function<void()>& a_Check, int a_Retry = 0)
    {
        const int status = kovotest::RunInChild(m_Folder, [&] {
            g_Retry = a_Retry;
            WriteMissingGameFiles();
            CKovoEngine::SetDriverFolder(KOVO_SOFTDRV_FOLDER);
            SetKovoCreateApplication(CreateApplication);
            CKovoClock::SetTimeSource(Tick);
            AddTraceSink(Watch);
            EXPECT_EQ(KovoWinMain(nullptr, "-game"), 0);
            RemoveTraceSink(Watch);
            std::string tail;
            for (size_t i = g_Lines.size() > 60 ? g_Lines.size() - 60 : 0; i < g_Lines.size(); ++i)
                tail += g_Lines[i] + "\n";
            SCOPED_TRACE(tail);
            const std::string errors = kovotest::ReadFile(GetErrorLogFileName());
            EXPECT_NE(errors.find("world name of 300 characters refused"), std::string::npos) << errors;
            EXPECT_EQ(LineIndex("caught"), -1) << "an exception reached the start-up";
            a_Check();
        });
        EXPECT_EQ(status, 0);
    }
};
} // namespace

TEST_F(MkSubLevelChangeTest, NextSaveShowsTheResultsAndPlaysTheSecondSubLevelAtHalfSpeed)
{
    Key("Settings/Player1.ini", "General", "GameType", "0");
    Key("DAREVED.INI", "Debug", "DebugScript", "1");
    Run([] {
        // The second sub-level comes with its own level script.
        const std::string errors = kovotest::ReadFile(GetErrorLogFileName());
        EXPECT_EQ(errors.find("SubLevel1_2.nso"), std::string::npos) << errors;
        int loaded = LineIndex("Loaded script from ");
        while (loaded >= 0 && g_Lines[static_cast<size_t>(loaded)].find("SubLevel1_2.nso") == std::string::npos)
            loaded = LineIndex("Loaded script from ", loaded + 1);
        EXPECT_GE(loaded, 0) << "SubLevel1_2's level script was not loaded";
        ASSERT_EQ(g_Step, 4);
        ASSERT_EQ(g_Seen.m_PlayStarts, 1);
        EXPECT_EQ(g_Seen.m_SubLevel, "SubLevel1_2");
        EXPECT_FLOAT_EQ(g_Seen.m_ClockSpeed, 0.5f);
        const int bonus[4] = {45, 30, 150, 15};
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(g_Seen.m_Bonus[r], bonus[r]) << r;
        EXPECT_EQ(g_Seen.m_BonusSum, 240);
        EXPECT_EQ(g_Seen.m_ShownTotal, 1500);
        EXPECT_EQ(g_Seen.m_NewTotal, 1740);
        EXPECT_EQ(g_Seen.m_HeroTotal, 1740);
        // Fire ended the waiting page, long before its 90 s.
        EXPECT_LT(g_Seen.m_PlayAt - g_FireAt, 20000u);
        // Results, then loading, then the intro, which shows no page: play
        // follows it at once.
        const int results = LineIndex("SetCurrentState( GS_RESULTS )");
        const int loading = LineIndex("SetCurrentState( GS_LOADING )", results);
        const int intro = LineIndex("SetCurrentState( GS_INTRO )", loading);
        const int play = LineIndex("SetCurrentState( GS_GAME )", intro);
        EXPECT_GE(results, 0);
        EXPECT_GT(loading, results);
        EXPECT_GT(intro, loading);
        EXPECT_GT(play, intro);
    });
    EXPECT_EQ(Profile("Player", "TotalScore"), "1740");
}

TEST_F(MkSubLevelChangeTest, InGameTypeOneTheRunEndsAfterTheResults)
{
    Key("Settings/Player1.ini", "General", "GameType", "1");
    Run([] {
        EXPECT_EQ(g_Step, 3);
        EXPECT_EQ(g_Seen.m_PlayStarts, 0);
        const int results = LineIndex("SetCurrentState( GS_RESULTS )");
        EXPECT_GE(results, 0);
        EXPECT_EQ(LineIndex("SetCurrentState( GS_LOADING )", results), -1);
        EXPECT_EQ(LineIndex("SubLevel1_2"), -1);
    });
    EXPECT_EQ(Profile("Player", "TotalScore"), "1000");
}

TEST_F(MkSubLevelChangeTest, TheRetryQuestionRestartsTheSubLevelOrEndsTheRun)
{
    // Left and Fire: the same sub-level again, without the results page.
    Run(
        [] {
            EXPECT_TRUE(g_RetryShown);
            ASSERT_EQ(g_Seen.m_PlayStarts, 1);
            EXPECT_EQ(g_Seen.m_SubLevel, "SubLevel1_1");
            const int retry = LineIndex("DoHandle( GS_RESTART )");
            ASSERT_GE(retry, 0);
            EXPECT_EQ(LineIndex("SetCurrentState( GS_RESULTS )"), -1);
            EXPECT_GE(LineIndex("SetCurrentState( GS_LOADING )", retry), 0);
        },
        1);
}

TEST_F(MkSubLevelChangeTest, NoOnTheRetryQuestionEndsTheRun)
{
    // Right and Fire: the run ends in order.
    Run(
        [] {
            EXPECT_TRUE(g_RetryShown);
            EXPECT_EQ(g_Seen.m_PlayStarts, 0);
            const int retry = LineIndex("DoHandle( GS_RESTART )");
            ASSERT_GE(retry, 0);
            EXPECT_EQ(LineIndex("SetCurrentState( GS_LOADING )", retry), -1);
            EXPECT_GT(LineIndex("End run", retry), retry);
        },
        2);
}
