// The game's pages on the software driver at 640 x 480 with the demo's
// layouts, pictures and wording: the results page's counts, bonuses and
// booking by game type, its start delay and wait; the loading page's bar;
// the retry question's selection and answer; the intro and the menu's
// guard; and layouts that break the rules.
//
// The states run over the recording game of the states' tests (the game's
// side of the states), with a sub-level of the framework whose player has
// the game's player properties: the pages read no more of the game than
// that. The game's input is a scripted CMkInput put in through the pages'
// input source, because the application that owns the real one is not made
// here.
#include "MKGame.h"
#include "MkGStateINTRO.h"
#include "MkGStateLOADING.h"
#include "MkGStateMENU.h"
#include "MkGStateRESTART.h"
#include "MkGStateRESULTS.h"
#include "MkInput.h"
#include "MkPlayerProperties.h"
#include "MkScreenLayout.h"
#include "MkSubLevelSettings.h"

#include "KovoGame.h"
#include "KovoLanguage.h"

#include "DemoScreens.h"
#include "GameStateTestSupport.h"
#include "PlayerTestSupport.h"

#include "AssertTestSupport.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Runtime/PlatformProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace statetest;

namespace
{
class CScriptedInput : public CMkInput
{
public:
    Vec3d GetMovement(bool& a_Moving) override
    {
        a_Moving = m_X != 0.0f;
        return Vec3d{m_X, 0.0f, 0.0f};
    }
    bool IsFirePressed() override { return m_Fire; }
    bool IsJumpPressed() override { return m_Jump; }
    float m_X = 0.0f;
    bool m_Fire = false;
    bool m_Jump = false;
};
CScriptedInput* g_Input = nullptr;
CMkInput* ScriptedInput()
{
    return g_Input;
}

// The sub-levels' settings are the game's.
class CMkObjectGame : public gametest::CRecordingGame
{
public:
    std::unique_ptr<CKovoSubLevelSettings> CreateSubLevelSettings(const std::string& a_Name) override
    {
        return std::make_unique<CMkSubLevelSettings>(a_Name);
    }
};

// A framework player with the game's properties.
class CPropertiesPlayer : public playertest::CTestPlayer
{
public:
    std::unique_ptr<CKovoPlayerGameProperties> CreatePlayerProperties() override
    {
        return std::make_unique<CMkPlayerProperties>(this);
    }
    CMkPlayerProperties& MkProperties() { return *static_cast<CMkPlayerProperties*>(GetGameProperties()); }
};

std::vector<std::string> g_Traces;
void CollectTrace(const char* a_Text)
{
    g_Traces.emplace_back(a_Text != nullptr ? a_Text : "");
}
int CountTraces(const std::string& a_Text)
{
    return static_cast<int>(std::count_if(g_Traces.begin(), g_Traces.end(), [&](const std::string& t) {
        return t.find(a_Text) != std::string::npos;
    }));
}
bool Reported(const std::string& a_Text)
{
    return std::any_of(kovotest::g_Reports.begin(), kovotest::g_Reports.end(),
                       [&](const std::string& t) { return t.find(a_Text) != std::string::npos; });
}

// Near a colour: the driver keeps 5 or 6 bits a channel.
::testing::AssertionResult Near(const Picture& a_Picture, int a_X, int a_Y, uint32_t a_Colour)
{
    const int r = static_cast<int>((a_Colour >> 16) & 0xFF), g = static_cast<int>((a_Colour >> 8) & 0xFF),
              b = static_cast<int>(a_Colour & 0xFF);
    if (std::abs(a_Picture.Red(a_X, a_Y) - r) <= 12 && std::abs(a_Picture.Green(a_X, a_Y) - g) <= 12 &&
        std::abs(a_Picture.Blue(a_X, a_Y) - b) <= 12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << a_X << "," << a_Y << " is " << std::hex
                                         << a_Picture.Pixel(a_X, a_Y) << ", not " << a_Colour;
}

// Reference units to pixels at 640 x 480.
int Px(int a_X)
{
    return a_X;
}

// The logo drawn at a_Place shows its language row a_Row: the row's colour
// plain beside the title, and the title's letters on it (the first
// letter's stem), each at the middle of its source pixel.
::testing::AssertionResult LogoShows(const Picture& a_Picture, const int (&a_Place)[4], int a_Row)
{
    auto x = [&](int a_Source) { return Px(a_Place[0] + (2 * a_Source + 1) * a_Place[2] / (2 * DemoScreens::LOGO_WIDTH)); };
    auto y = [&](int a_Source) { return a_Place[1] + (2 * a_Source + 1) * a_Place[3] / (2 * DemoScreens::LOGO_ROW_HEIGHT); };
    const int middle = DemoScreens::LOGO_TEXT[1] + 3;
    if (auto plain = Near(a_Picture, x(DemoScreens::LOGO_TEXT[0] / 2), y(middle), DemoScreens::LOGO_ROWS[a_Row]); !plain)
        return plain << " (the logo's row)";
    if (auto letter = Near(a_Picture, x(DemoScreens::LOGO_TEXT[0]), y(middle), DemoScreens::LOGO_LETTERS); !letter)
        return letter << " (the title's first letter)";
    return ::testing::AssertionSuccess();
}

// The results page's stage: the played sub-level with the player of the
// usual example (3 potions, 2 money bags, 10 kills, 1 secret, score 500,
// total 1000) and the scripted input.
struct ResultsStage
{
    explicit ResultsStage(Stage& a_Stage) : m_Stage(a_Stage)
    {
        CKovoGameLink::Install(&m_ObjectGame);
        g_Input = &m_Input;
        SetMkScreenInputSource(ScriptedInput);
        SetCurrentLanguage(0);
        m_SubLevel = CNaloRCPointer<CKovoSubLevel>(new CKovoSubLevel("SubLevel1_1"));
        m_Player = new CPropertiesPlayer();
        m_Player->DoInit(Vec3d{0.0f, 0.0f, 0.0f}, 0.0f);
        m_SubLevel->AddGameObject(m_Player);
        m_SubLevel->SetPlayer(m_Player);
        // As at the results: the sub-level holds two secrets, one found,
        // and is marked completed by the change.
        m_SubLevel->IncNrSecrets();
        m_SubLevel->IncNrSecrets();
        m_SubLevel->IncSecretsFound();
        m_SubLevel->GetSubLevelSettings().SetCompleted(true);
        CMkPlayerProperties& properties = m_Player->MkProperties();
        properties.AddPotions(3);
        properties.AddMoneyBags(2);
        properties.AddKills(10);
        properties.AddScore(500);
        properties.AddTotalScore(1000);
        a_Stage.m_Game.m_SubLevel = m_SubLevel;
    }
    ~ResultsStage()
    {
        for (auto& state : m_Stage.m_Game.m_States)
            state.reset();
        m_Stage.m_Game.m_SubLevel.Release();
        m_SubLevel.Release();
        SetMkScreenInputSource(nullptr);
        g_Input = nullptr;
        CKovoGameLink::Install(nullptr);
    }
    CMkPlayerProperties& Properties() { return m_Player->MkProperties(); }

    Stage& m_Stage;
    CMkObjectGame m_ObjectGame;
    CScriptedInput m_Input;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    CPropertiesPlayer* m_Player = nullptr;
};

class MkScreensTest : public StatesTest
{
protected:
    void SetUp() override
    {
        StatesTest::SetUp();
        ASSERT_TRUE(DemoScreens::WriteLayouts(m_Folder));
        ASSERT_TRUE(DemoScreens::WritePictures(m_Folder));
        ASSERT_TRUE(DemoScreens::WriteTexts(m_Folder));
        Key("Settings/GAME.INI", "General", "Language", "EN");
        // What the sub-level holds for the results page.
        for (auto [key, value] : {std::pair{"NrPotions", "5"}, std::pair{"NrMoneyBags", "4"},
                                  std::pair{"NrEnemies", "12"}, std::pair{"NrSecrets", "2"}})
            Key("Settings/GAME.INI", "SubLevel1_1", key, value);
    }
    void Key(const char* a_File, const char* a_Section, const char* a_Key, const std::string& a_Value)
    {
        ASSERT_TRUE(WritePrivateProfileStringA(a_Section, a_Key, a_Value.c_str(), (m_Folder / a_File).string().c_str()));
    }
    // On a stage with the reports and traces collected.
    void OnScreens(const std::function<void(Stage&)>& a_Body)
    {
        OnStage([&](Stage& a_Stage) {
            SetNaloReportErrorAtHook(kovotest::CollectReport);
            AddTraceSink(CollectTrace);
            a_Body(a_Stage);
            RemoveTraceSink(CollectTrace);
            SetNaloReportErrorAtHook(nullptr);
        });
    }
    // Frames of the page until a_Phase, a_Step ms apart; the frames run.
    static int RunTo(CMkGStateRESULTS& a_Results, int a_Phase, int a_Step, int a_Limit = 200)
    {
        int frames = 0;
        while (a_Results.GetPhase() != a_Phase && frames < a_Limit)
        {
            Advance(a_Step);
            a_Results.Handle();
            ++frames;
        }
        return frames;
    }
};
} // namespace

TEST_F(MkScreensTest, TheResultsPageCountsBooksByGameTypeAndShowsTheTable)
{
    for (const int gameType : {0, 1})
    {
        SCOPED_TRACE(gameType);
        Key("Settings/Player1.ini", "General", "GameType", std::to_string(gameType));
        OnScreens([gameType](Stage& a_Stage) {
            ResultsStage played(a_Stage);
            auto& results = a_Stage.m_Game.Make<CMkGStateRESULTS>(GS_RESULTS);
            EXPECT_EQ(results.GetFadeInTime(), 200);
            results.Enter();
            results.SetFadeState(CKovoGameState::FS_FADING_IN);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 0);
            const int found[4] = {3, 2, 10, 1};
            const int held[4] = {5, 4, 12, 2};
            for (int r = 0; r < 4; ++r)
            {
                EXPECT_EQ(results.GetFound(r), found[r]);
                EXPECT_EQ(results.GetHeld(r), held[r]);
            }
            // The delay shows no bonus; the third frame from the one in
            // which the delay ran out does.
            Advance(900);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 0);
            EXPECT_EQ(results.GetBonus(2), 0);
            EXPECT_EQ(results.GetNewTotal(), 0);
            Advance(200);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 2);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 1);
            EXPECT_EQ(results.GetBonusSum(), 0);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 3);
            const int bonus[4] = {45, 30, 150, 15};
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(results.GetBonus(r), bonus[r]);
            EXPECT_EQ(results.GetBonusSum(), 240);
            EXPECT_EQ(results.GetNewTotal(), 1740);
            EXPECT_EQ(played.Properties().GetTotalScore(), gameType == 0 ? 1740 : 1000);

            // The table in the Score font (the last made), the continue
            // text only while waiting.
            results.Handle();
            const std::vector<std::string>& printed = a_Stage.m_Texts.m_Font->m_Printed;
            for (const char* text : {"Potions", "45", "30", "150", "15", "240", "1500", "1740", "Bonus", "Total score",
                                     "New total score", "/", "12"})
                EXPECT_NE(std::find(printed.begin(), printed.end(), text), printed.end()) << text;
            EXPECT_EQ(a_Stage.m_Texts.m_Families.size(), 3u);

            // The picture: background, English logo row, the four row icons.
            const Picture picture = Stage::Shown();
            EXPECT_TRUE(Near(picture, 4, 470, DemoScreens::BACKGROUND));
            EXPECT_TRUE(LogoShows(picture, DemoScreens::LOGO, 0));
            for (int r = 0; r < 4; ++r)
                EXPECT_TRUE(Near(picture, Px(DemoScreens::TABLE_X + 12),
                                 DemoScreens::TABLE_Y + r * DemoScreens::TABLE_PITCH + 12, DemoScreens::ROW_ICONS[r]))
                    << r;
            EXPECT_FALSE(results.IsFinished());

            // Fire goes on; jumping would too.
            played.m_Input.m_Fire = true;
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 4);
            EXPECT_TRUE(results.IsFinished());
            results.Leave();
        });
    }
}

TEST_F(MkScreensTest, TheResultsPageWaitsItsDelayAndAtMostNinetySeconds)
{
    // 0 counts as a second, 75 is clamped to 10 (and reported).
    for (const auto& [delay, wait] : {std::pair{"0", 1000}, std::pair{"75", 10000}, std::pair{"2.5", 2500}})
    {
        SCOPED_TRACE(delay);
        Key("Settings/Debriefing.ini", "General", "StartDelay", delay);
        OnScreens([wait = wait](Stage& a_Stage) {
            ResultsStage played(a_Stage);
            auto& results = a_Stage.m_Game.Make<CMkGStateRESULTS>(GS_RESULTS);
            results.Enter();
            results.Handle();
            Advance(wait);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 0);
            Advance(1);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 2);
            RunTo(results, 3, 1);
            ASSERT_EQ(results.GetPhase(), 3);
            // The delay and the count never wait for a key; the standing page
            // waits at each frame, and its time ends it though none came.
            CTestApplication& application = a_Stage.m_Application;
            EXPECT_EQ(application.m_Waits, 0);
            application.m_NoInput = true;
            // No key: the page ends 90 s after the bonus appeared.
            Advance(CMkGStateRESULTS::WAIT_TIME - 10);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 3);
            Advance(20);
            results.Handle();
            EXPECT_EQ(results.GetPhase(), 4);
            EXPECT_TRUE(results.IsFinished());
            EXPECT_EQ(application.m_Waits, 2);
            results.Leave();
        });
    }
}

TEST_F(MkScreensTest, BonusesComeFromTheMultiplierWithoutUndefinedConversions)
{
    EXPECT_EQ(CMkGStateRESULTS::ComputeBonus(3, 15.0f), 45);
    EXPECT_EQ(CMkGStateRESULTS::ComputeBonus(3, 1.5f), 4);
    EXPECT_EQ(CMkGStateRESULTS::ComputeBonus(10, 1e30f), std::numeric_limits<int>::max());
    EXPECT_EQ(CMkGStateRESULTS::ComputeBonus(10, -1e30f), std::numeric_limits<int>::min());
    EXPECT_EQ(CMkGStateRESULTS::ComputeBonus(10, std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(CMkGStateRESULTS::ComputeBonus(10, std::numeric_limits<float>::quiet_NaN()), 0);

    // Through the page: a layout number stays within a million, so 16 items
    // give 16 million; a text that is no number counts as 0.
    for (const auto& [multiplier, sum] : {std::pair{"1e38", 16000000}, std::pair{"nan", 0},
                                          std::pair{"lots", 0}})
    {
        SCOPED_TRACE(multiplier);
        Key("Settings/Debriefing.ini", "General", "ScoreMultiplier", multiplier);
        OnScreens([sum = sum](Stage& a_Stage) {
            ResultsStage played(a_Stage);
            auto& results = a_Stage.m_Game.Make<CMkGStateRESULTS>(GS_RESULTS);
            results.Enter();
            results.Handle();
            RunTo(results, 3, 600);
            EXPECT_EQ(results.GetBonusSum(), sum);
            results.Leave();
        });
    }
}

TEST_F(MkScreensTest, TheResultsPageShowsNoTotalAboveTheCap)
{
    // The usual run (score 500, bonus 240) on a total of 9800: the totals
    // before (10300) and after (10540) pass the cap of 9999. The page shows
    // the cap, which game type 0 books, and no larger figure.
    for (const int gameType : {0, 1})
    {
        SCOPED_TRACE(gameType);
        Key("Settings/Player1.ini", "General", "GameType", std::to_string(gameType));
        OnScreens([gameType](Stage& a_Stage) {
            ResultsStage played(a_Stage);
            played.Properties().AddTotalScore(8800);
            auto& results = a_Stage.m_Game.Make<CMkGStateRESULTS>(GS_RESULTS);
            results.Enter();
            results.Handle();
            RunTo(results, 3, 600);
            EXPECT_EQ(results.GetTotalBefore(), 9999);
            EXPECT_EQ(results.GetNewTotal(), 9999);
            EXPECT_EQ(played.Properties().GetTotalScore(), gameType == 0 ? 9999 : 9800);
            results.Handle();
            const std::vector<std::string>& printed = a_Stage.m_Texts.m_Font->m_Printed;
            EXPECT_NE(std::find(printed.begin(), printed.end(), "9999"), printed.end());
            for (const char* larger : {"10300", "10540"})
                EXPECT_EQ(std::find(printed.begin(), printed.end(), larger), printed.end()) << larger;
            EXPECT_EQ(CountTraces(std::string("The results page shows a total of 9999 before and 9999 after (score "
                                              "500, bonus 240), ") +
                                  (gameType == 0 ? "booked" : "not booked")),
                      1);
            results.Leave();
        });
    }
}

TEST_F(MkScreensTest, TheLoadingPageDrawsItsBarByProgressAndItsTexts)
{
    // No level is current here: the sub-level counts as number 0.
    Key("Settings/Loading.ini", "General", "ImageLvl0.FileName", "ImageLvl1");
    for (auto [key, value] : {std::pair{"X", "192"}, std::pair{"Y", "100"}, std::pair{"Width", "256"},
                              std::pair{"Height", "192"}, std::pair{"BaseWidth", "32"}, std::pair{"BaseHeight", "24"}})
        Key("Settings/Loading.ini", "General", (std::string("ImageLvl0.") + key).c_str(), value);
    Key("Settings/Player1.ini", "General", "GameType", "1");
    OnScreens([](Stage& a_Stage) {
        SetCurrentLanguage(3);
        auto& loading = a_Stage.m_Game.Make<CMkGStateLOADING>(GS_LOADING);
        EXPECT_EQ(loading.GetFadeInTime(), 200);
        EXPECT_EQ(loading.GetFadeOutTime(), 200);
        loading.Enter();
        loading.Handle();
        EXPECT_EQ(loading.GetTitle().m_Text, "Please wait...");
        EXPECT_EQ(loading.GetMessageText().m_Text, "Loading <No Value>");
        EXPECT_EQ(loading.GetLevelName().m_Text, "One level");
        // Centred titles: the recording font measures 0.2 across.
        EXPECT_FLOAT_EQ(loading.GetTitle().m_Left, 0.4f);

        CKovoEngine& engine = a_Stage.Engine();
        const int barY = DemoScreens::BAR_PLACE[1] + 8;
        for (const int percent : {0, 50})
        {
            SCOPED_TRACE(percent);
            engine.BeginFrame();
            loading.DrawProgressBar(percent);
            engine.EndFrame();
            const Picture picture = Stage::Shown();
            EXPECT_TRUE(Near(picture, 4, 470, DemoScreens::BACKGROUND));
            // French: the logo's fourth row.
            EXPECT_TRUE(LogoShows(picture, DemoScreens::LOGO, 3));
            EXPECT_TRUE(Near(picture, 320, 196, DemoScreens::LEVEL_PICTURES[0]));
            EXPECT_TRUE(Near(picture, 124, barY, percent == 0 ? DemoScreens::BACKGROUND : DemoScreens::BAR));
            EXPECT_TRUE(Near(picture, 314, barY, percent == 0 ? DemoScreens::BACKGROUND : DemoScreens::BAR));
            EXPECT_TRUE(Near(picture, 326, barY, DemoScreens::BACKGROUND));
        }
        loading.Leave();
        EXPECT_TRUE(loading.GetProgress().m_Bitmap.IsNull());
        SetCurrentLanguage(0);
    });
}

TEST_F(MkScreensTest, TheRetryQuestionSelectsByStepsAndAnswersWithFire)
{
    OnScreens([](Stage& a_Stage) {
        ResultsStage played(a_Stage);
        CScriptedInput& input = played.m_Input;
        auto& retry = a_Stage.m_Game.Make<CMkGStateRESTART>(GS_RESTART);
        auto shows = [&](bool a_YesSelected) {
            const Picture picture = Stage::Shown();
            const int y = DemoScreens::YES_PLACE[1] + 24;
            return Near(picture, DemoScreens::YES_PLACE[0] + 64, y, DemoScreens::YES_BUTTON[a_YesSelected ? 1 : 0]) &&
                   Near(picture, DemoScreens::NO_PLACE[0] + 64, y, DemoScreens::NO_BUTTON[a_YesSelected ? 0 : 1]);
        };
        retry.Enter();
        retry.Handle();
        EXPECT_EQ(retry.GetModalCode(), 1);
        EXPECT_TRUE(shows(true));
        // A panel headed by the logo: the game stays in sight around it,
        // the heads-up display's rows at the top too.
        const Picture shown = Stage::Shown();
        EXPECT_TRUE(LogoShows(shown, DemoScreens::RETRY_LOGO, 0));
        EXPECT_TRUE(Near(shown, DemoScreens::RETRY_PANEL[0] + 8, DemoScreens::RETRY_PANEL[1] + 8, DemoScreens::BACKGROUND));
        EXPECT_FALSE(Near(shown, 60, 470, DemoScreens::BACKGROUND));
        int logoAtTop = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < shown.m_Width; ++x)
                logoAtTop += shown.Pixel(x, y) == shown.Pixel(Px(DemoScreens::RETRY_LOGO[0] + 4), DemoScreens::RETRY_LOGO[1] + 4);
        EXPECT_EQ(logoAtTop, 0);

        // A step right selects No; without a message nothing is read.
        input.m_X = 1.0f;
        retry.Handle();
        EXPECT_EQ(retry.GetModalCode(), 1);
        a_Stage.m_Application.Post(false);
        retry.Handle();
        EXPECT_EQ(retry.GetModalCode(), 0);
        EXPECT_TRUE(shows(false));
        // Holding neither keeps it; a step left selects Yes again.
        input.m_X = 0.0f;
        a_Stage.m_Application.Post(false);
        retry.Handle();
        EXPECT_EQ(retry.GetModalCode(), 0);
        input.m_X = -1.0f;
        a_Stage.m_Application.Post(false);
        retry.Handle();
        EXPECT_EQ(retry.GetModalCode(), 1);
        EXPECT_FALSE(retry.IsFinished());

        // Fire answers, once.
        input.m_X = 1.0f;
        input.m_Fire = true;
        a_Stage.m_Application.Post(false);
        retry.Handle();
        EXPECT_EQ(retry.GetModalCode(), 0);
        EXPECT_TRUE(retry.IsFinished());
        EXPECT_FALSE(retry.IsFinished());
        retry.Leave();
        // The four fonts of the question.
        EXPECT_EQ(a_Stage.m_Texts.m_Families.size(), 4u);
    });
}

namespace
{
class CThrowingCursor : public CTestMenuCursor
{
public:
    bool HandleKey(const MSG&) override { throw std::runtime_error("menu item failed"); }
};
} // namespace

TEST_F(MkScreensTest, TheIntroEndsAtOnceAndTheMenuTracesAFailingItemOnceAFrame)
{
    OnScreens([](Stage& a_Stage) {
        auto& intro = a_Stage.m_Game.Make<CMkGStateINTRO>(GS_INTRO);
        EXPECT_TRUE(intro.IsFinished());
        EXPECT_FALSE(intro.UsesFade());
        const int before = a_Stage.m_Application.m_ProcessMessages;
        intro.Enter();
        intro.Handle();
        EXPECT_EQ(a_Stage.m_Application.m_ProcessMessages, before + 1);
        intro.Leave();

        auto& menu = a_Stage.m_Game.Make<CMkGStateMENU>(GS_MENU);
        CThrowingCursor cursor;
        menu.SetMenuCursor(&cursor);
        menu.Enter();
        for (int frame = 1; frame <= 3; ++frame)
        {
            a_Stage.m_Application.Post(false);
            menu.Handle();
            EXPECT_EQ(CountTraces("Exception in CMkGStateMENU::DoHandle"), frame);
            EXPECT_FALSE(a_Stage.Engine().GetInFrame());
        }
        // A frame without keys draws the menu and traces nothing.
        menu.Handle();
        EXPECT_EQ(CountTraces("Exception in CMkGStateMENU::DoHandle"), 3);
        menu.Leave();
    });
}

TEST_F(MkScreensTest, LayoutsThatBreakTheRulesAreReportedAndKeptInBounds)
{
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"Far.FileName", "../Settings/ScreenBgnd"}, {"Abs.FileName", "/etc/passwd"},
        {"Gone.FileName", "NoSuchPicture"},         {"Empty.FileName", ""},
        {"Big.Size", "200"},                        {"Small.Size", "3"},
        {"Twenty.Size", "20"},                      {"Twenty.X", "-1"},
        {"Twenty.Y", "nonsense"},                   {"Wild.X", "inf"},
        {"Wild.Y", "1e39"},                         {"Centred.FileName", "ScreenBar"},
        {"Centred.X", "-1"},                        {"Centred.Width", "200"},
        {"Huge.FileName", "ScreenBar"},             {"Huge.BaseY", "1e30"},
        {"Huge.BaseHeight", "-99999999999"}};
    for (const auto& [key, value] : keys)
        Key("Settings/Bad.ini", "General", key, value);
    OnScreens([](Stage& a_Stage) {
        const CMkScreenLayout layout("Bad.ini", "Test");
        CMkScreenImage image;
        for (const char* entry : {"Far", "Abs", "Gone", "Empty"})
        {
            SCOPED_TRACE(entry);
            kovotest::g_Reports.clear();
            layout.LoadScreenImage(image, entry, true);
            EXPECT_TRUE(image.m_Bitmap.IsNull());
            EXPECT_TRUE(Reported(std::string(entry) + ".FileName") || Reported("cannot be read"));
        }
        EXPECT_TRUE(Reported("cannot be read"));
        // A picture not there is not drawn: the frame goes on.
        a_Stage.Engine().BeginFrame();
        image.Draw();
        a_Stage.Engine().EndFrame();

        layout.LoadScreenImage(image, "Centred", false);
        EXPECT_FLOAT_EQ(image.m_Left, 0.34375f);
        layout.LoadScreenImage(image, "Huge", false);
        geRect source{};
        EXPECT_FALSE(image.GetSource(0, source));
        AddScreenImages(a_Stage.m_Game.GetEmptySubLevel(), {&image});
        a_Stage.Engine().BeginFrame();
        image.Draw(5);
        a_Stage.Engine().EndFrame();

        // Sizes: clamped into 8 .. 64 with a report; 20 gives 20 pixels at 480 lines.
        CMkScreenText text;
        text.m_Text = "words";
        kovotest::g_Reports.clear();
        layout.CreateFontFromIni(text, "Big");
        EXPECT_EQ(a_Stage.m_Texts.m_Sizes.back(), 64);
        EXPECT_TRUE(Reported("Big.Size"));
        layout.CreateFontFromIni(text, "Small");
        EXPECT_EQ(a_Stage.m_Texts.m_Sizes.back(), 8);
        layout.CreateFontFromIni(text, "Twenty");
        EXPECT_EQ(a_Stage.m_Texts.m_Sizes.back(), 20);
        EXPECT_FLOAT_EQ(text.m_Left, 0.4f);
        EXPECT_FLOAT_EQ(text.m_Top, 0.0f);
        layout.CreateFontFromIni(text, "Wild");
        EXPECT_TRUE(std::isfinite(text.m_Left));
        EXPECT_FLOAT_EQ(text.m_Left, 0.0f);
        EXPECT_LE(text.m_Top, 1000000.0f / 480.0f + 1.0f);
    });
}

TEST_F(MkScreensTest, TheGamesChangeRefusesWorldNamesOfTwoHundredSixtyCharacters)
{
    OnScreens([](Stage&) {
        CMKGame game;
        EXPECT_FALSE(game.ChangeToSubLevel(std::string(260, 'w')));
        EXPECT_FALSE(game.ChangeToSubLevel(std::string(5000, 'w') + "/x.bsp"));
        const std::string errors = kovotest::ReadFile(GetErrorLogFileName());
        EXPECT_NE(errors.find("world name of 260 characters refused"), std::string::npos) << errors;
        EXPECT_NE(errors.find("world name of 5006 characters refused"), std::string::npos) << errors;
        EXPECT_FALSE(CKovoGame::IsChangingSubLevel());
    });
}
