// The hero's cut scene in a generated level on the running engine at
// 640 x 480: the bars fading over the picture, subtitles for as long as
// their voices play, the display mode and the controls taken and given
// back, the settings of section "CUT Scene", and bad lines and voices.
#include "CharAnimActor.h"
#include "MKPlayer.h"
#include "MkCutScene.h"
#include "MkHUD.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoBitMapResource.h"
#include "KovoBitmapMgr.h"
#include "KovoDriverDialog.h"
#include "KovoEngine.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerMechanismsLink.h"

#include "RealEngineTestSupport.h"

#include "NaloException.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "ActorWriter/DemoActors.h"
#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"
#include "Window/PlatformDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace gametest;
using namespace worldtest;

namespace
{
// The picture under the bars: white, so their darkness shows.
const CKovo3DBitmapFileName g_White("cutscene_white.bmp");

// Every trace line since the last clear. The level registers CollectTrace as a sink, and tests
// clear this vector before the call they check.
std::vector<std::string> g_Traces;
void CollectTrace(const char* a_Text)
{
    // A null text is stored as an empty entry, so no string is ever built from a null pointer.
    g_Traces.emplace_back(a_Text != nullptr ? a_Text : "");
}
// True when any collected trace contains a_Text as a substring, so a check can name just the start
// of a longer message.
bool Traced(const std::string& a_Text)
{
    return std::any_of(g_Traces.begin(), g_Traces.end(),
                       [&](const std::string& t) { return t.find(a_Text) != std::string::npos; });
}
// The same substring search, over the reports that kovotest::CollectReport gathers once the level
// installs it as the report hook.
bool Reported(const std::string& a_Text)
{
    return std::any_of(kovotest::g_Reports.begin(), kovotest::g_Reports.end(),
                       [&](const std::string& t) { return t.find(a_Text) != std::string::npos; });
}

// No application here: the test's game link makes the hero as the game does.
class CHeroGame : public CKovoPlayerGameLink
{
public:
    // The hero is made as a CMKPlayer, which the dynamic_cast in the level's constructor relies on
    // to find it.
    CKovoPlayer* CreatePlayer() override { return new CMKPlayer(); }
    // Requests for another sub-level are ignored, so every test stays in the one generated room.
    void RequestSubLevel(const std::string&) override {}
};

// The generated level's text, handed to CRealEngineLevel together with the world name Cut.bsp.
const char* const c_Room = "room 0 0 0 1024 256 1024\n"
                           "start 512 0 512 0\n";

// Global because the capture-free lambda given to SetCurrentSubLevelFunc must reach it. It is set
// in the constructor and released near the end of the destructor.
CNaloRCPointer<IKovoEngineSubLevel> g_SubLevel;

// Half a second of voice at the null sink's rate.
constexpr DWORD c_VoiceFrames = PLATFORM_SOUND_NULL_RATE / 2;

// A frame read back from the screen, stored row by row with m_Width pixels per row.
struct Picture
{
    int Grey(int a_X, int a_Y) const
    {
        // Row-major index: row a_Y starts a_Y * m_Width pixels in. Callers keep the coordinates
        // inside the picture.
        const uint32_t p = m_Pixels[static_cast<size_t>(a_Y) * static_cast<size_t>(m_Width) + static_cast<size_t>(a_X)];
        // The mean of the three colour bytes of a 0x00RRGGBB pixel: 0xFFFFFF gives 255 and
        // 0x7F7F7F gives 127.
        return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
    }
    // Pixels brighter than 200 inside the rows and columns.
    int Bright(int a_Left, int a_Right, int a_Top, int a_Bottom) const
    {
        // The ranges are half-open, so Bright(160, 480, 300, 348) looks at 320 × 48 = 15360
        // pixels.
        int count = 0;
        for (int y = a_Top; y < a_Bottom; ++y)
            for (int x = a_Left; x < a_Right; ++x)
                count += Grey(x, y) > 200 ? 1 : 0;
        return count;
    }
    std::vector<uint32_t> m_Pixels;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// The level with the hero made from its start, the white picture in it.
struct CutSceneLevel
{
    CutSceneLevel()
    {
        // The driver dialog appears because Computer.ini turns automatic selection off. This
        // script picks two list entries and confirms, and Run then checks that the screen is 640
        // wide.
        PlatformSetDialogScript([](HWND a_Dialog) {
            PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
            PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 5);
            PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
        });
        SetNaloReportErrorAtHook(kovotest::CollectReport);
        AddTraceSink(CollectTrace);
        m_Level = std::make_unique<CRealEngineLevel>("Cut.bsp", c_Room, [](CRecordingGame&) {});
        // On failure the constructor stops here with m_Hero null, so Ready() is false and Run's
        // assertion ends the test.
        if (!m_Level->m_Ready)
            return;
        g_SubLevel = CNaloRCPointer<IKovoEngineSubLevel>(m_Level->m_SubLevel.Get());
        // Set before the white picture is created, so that bitmap resources can find the current
        // sub-level through g_SubLevel.
        CKovoBitMapResource::SetCurrentSubLevelFunc([] { return g_SubLevel; });
        CKovoPlayerGameLink::Install(&m_Game);
        CKovoPlayerMechanismsLink::Install(&m_Mechanisms);
        CKovoGO* player = m_Mechanisms.CreatePlayer(m_Level->m_SubLevel);
        if (player == nullptr)
            return;
        m_Level->m_SubLevel->AddGameObject(player);
        m_Level->m_SubLevel->SetPlayer(player);
        // Null when the player is not a CMKPlayer. Ready() checks this before any test touches the
        // hero.
        m_Hero = dynamic_cast<CMKPlayer*>(player);
        m_White = CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(g_White);
        // Added only when the sub-level does not already hold the picture, so it is never added
        // twice.
        if (m_White.IsNotNull() && !m_Level->m_SubLevel->GetBitmapHasBeenAdded(m_White))
            m_Level->m_SubLevel->AddBitmap(m_White);
        // Five default steps settle the level before a test starts counting its own time.
        for (int i = 0; i < 5; ++i)
            m_Level->Step();
    }
    ~CutSceneLevel()
    {
        // Teardown runs in reverse order: the picture goes before the level that holds it, and the
        // sub-level function is cleared before g_SubLevel is released.
        m_White.Release();
        m_Level.reset();
        CKovoPlayerMechanismsLink::Uninstall();
        CKovoPlayerGameLink::Install(nullptr);
        CKovoBitMapResource::SetCurrentSubLevelFunc(nullptr);
        g_SubLevel.Release();
        RemoveTraceSink(CollectTrace);
        SetNaloReportErrorAtHook(nullptr);
    }
    // m_Level is always set by the constructor, so only its readiness, the hero and the picture
    // need checking.
    bool Ready() const { return m_Level->m_Ready && m_Hero != nullptr && m_White.IsNotNull(); }
    CMkCutScene& Cut() { return m_Hero->GetMkCutScene(); }
    // a_Ms of play in hero frames of 20 ms.
    void Play(int a_Ms)
    {
        // Rounds up to whole 20 ms steps: Play(260) runs 13 steps (t = 0 … 240), and Play(30) runs
        // 2 steps, that is 40 ms.
        for (int t = 0; t < a_Ms; t += 20)
            m_Level->Step(20);
    }
    // One picture: white (or black) under the cut scene.
    Picture Frame(bool a_White = true)
    {
        CKovoEngine& engine = CKovoEngine::Instance();
        EXPECT_TRUE(engine.BeginFrame());
        // With a_White the whole screen (0..1 on both axes) is painted white first. Without it the
        // background stays dark, so only subtitle letters count as bright.
        if (a_White)
            engine.DrawBitmapScaled(m_White, 0.0f, 1.0f, 0.0f, 1.0f, nullptr, 255.0f, nullptr);
        Cut().Draw(engine);
        EXPECT_TRUE(engine.EndFrame());
        Picture picture;
        EXPECT_TRUE(enginetest::ReadShownPicture(picture.m_Pixels, picture.m_Width, picture.m_Height));
        return picture;
    }
    // Mixes a_Frames frames on the current sound device, which moves a voice forward without real
    // time passing.
    static void Mix(DWORD a_Frames) { PlatformSoundMix(PlatformSoundCurrentDevice(), a_Frames, nullptr); }

    CHeroGame m_Game;
    CKovoPlayerMechanismsLink m_Mechanisms;
    std::unique_ptr<CRealEngineLevel> m_Level;
    CMKPlayer* m_Hero = nullptr;
    CNaloRCPointer<CKovoBitmap> m_White;
};

// Words enough for many lines: more than a box of 48 holds.
std::string LongLine()
{
    // 80 × "word " is 400 characters, and "end" makes 403.
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "word ";
    return text + "end";
}

// Builds each test's engine folder: the software driver, the hero's actor, two 8 × 8 pictures, the
// lines and their voices.
class MkCutSceneEngine : public enginetest::EngineFolder
{
protected:
    void SetUp() override
    {
        EngineFolder::SetUp();
        PutDrivers(enginetest::SOFTWARE);
        std::filesystem::create_directories(m_Folder / "Actors");
        std::filesystem::create_directories(m_Folder / "Settings");
        std::filesystem::create_directories(m_Folder / "VoiceNL");
        Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
        ActorWriter::BuildHeroActor(std::string()).WriteToPath((m_Folder / "Actors" / "Mirkel.act").string());
        enginetest::WriteBitmap(m_Folder, "HUDBlack.bmp", 8, 8, 0x000000);
        enginetest::WriteBitmap(m_Folder, "cutscene_white.bmp", 8, 8, 0xFFFFFF);
        // Silent has text but no wav file, and Broken gets a cut-off file below, so both exercise
        // a failed voice load.
        Write("Settings/LanguageEN.ini", "[CUT Scene]\r\nLine1=Hello there\r\nLine2=Who goes\r\nSilent=No voice\r\n"
                                         "Broken=Bad voice\r\nLong=" + LongLine() + "\r\n");
        // Each of these voices is c_VoiceFrames long, half a second, at a constant level of 20000.
        for (const char* name : {"Line1.wav", "Line2.wav", "Long.wav"})
            ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "VoiceNL" / name).string(),
                                             WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16, c_VoiceFrames,
                                                                      20000)));
        // Only a RIFF header and a few bytes: a file that exists but is not a usable sound.
        std::ofstream((m_Folder / "VoiceNL" / "Broken.wav").string(), std::ios::binary) << "RIFF\x10\0\0\0WAVEjunk";
    }
    void WriteGameIni(const std::string& a_CutScene)
    {
        // Language=EN picks LanguageEN.ini for the lines. a_CutScene becomes the body of section
        // CUT Scene, and an empty string keeps the defaults.
        Write("Settings/GAME.INI", "[General]\r\nLanguage=EN\r\n[CUT Scene]\r\n" + a_CutScene);
    }
    void Run(const std::function<void(CutSceneLevel&)>& a_Body)
    {
        // The body runs through kovotest::RunInChild, whose result must be 0. The level is built
        // and destroyed inside it.
        ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                       [&] {
                                           try
                                           {
                                               CutSceneLevel level;
                                               ASSERT_TRUE(level.Ready());
                                               ASSERT_EQ(CKovoEngine::Instance().GetScreenWidth(), 640);
                                               a_Body(level);
                                           }
                                           catch (const CNaloException& e)
                                           {
                                               // An engine exception becomes a test failure
                                               // carrying the last recorded message.
                                               ADD_FAILURE() << e.what() << " " << kovotest::g_LastMessage;
                                           }
                                       }),
                  0);
    }
};
} // namespace

TEST_F(MkCutSceneEngine, BarsFadeInOverTheStartsTimeAndTheHerosFrameRunsThem)
{
    WriteGameIni("");
    Run([](CutSceneLevel& level) {
        CMkCutScene& cut = level.Cut();
        EXPECT_EQ(cut.GetDefaultFadeTime(), 2000);
        // Idle: nothing over the picture.
        Picture idle = level.Frame();
        EXPECT_GT(idle.Grey(320, 10), 240);

        // A half-second fade in, so after 260 ms about 52 % of the darkness has arrived.
        level.m_Hero->GetCutScene()->Start(0.5f);
        level.Play(260);
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_FADING_IN);
        const Picture half = level.Frame();
        // These rows lie in the top and bottom bars. White gives 255 × (1 − 260/500) ≈ 122, with
        // 35 of slack.
        for (int y : {2, 32, 62, 418, 448, 478})
            EXPECT_NEAR(half.Grey(320, y), 122, 35) << y;
        // Rows 66, 240 and 413 lie outside the bars and stay white.
        EXPECT_GT(half.Grey(320, 66), 240);
        EXPECT_GT(half.Grey(320, 240), 240);
        EXPECT_GT(half.Grey(320, 413), 240);

        // 260 + 240 = 500 ms, the whole fade, so the bars are at full darkness.
        level.Play(240);
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_SHOWN);
        const Picture full = level.Frame();
        for (int y : {2, 62, 418, 478})
            for (int x : {0, 320, 639})
                EXPECT_LT(full.Grey(x, y), 12) << x << "," << y;
        EXPECT_GT(full.Grey(320, 240), 240);

        // Out again over the default 2 s.
        cut.Stop(0.0f);
        // Stop with 0 falls back to the default of 2000 ms.
        EXPECT_EQ(cut.GetEffectiveFadeTime(), 2000);
        level.Play(1000);
        // Halfway through the 2 s fade out: 255 × 0.5 ≈ 127.
        EXPECT_NEAR(level.Frame().Grey(320, 10), 127, 35);
        level.Play(1000);
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_IDLE);
        EXPECT_GT(level.Frame().Grey(320, 10), 240);
    });
}

TEST_F(MkCutSceneEngine, ALineShowsWhileItsVoicePlays)
{
    WriteGameIni("");
    Run([](CutSceneLevel& level) {
        CMkCutScene& cut = level.Cut();
        cut.Start(0.5f);
        level.Play(500);
        ASSERT_EQ(cut.GetState(), CMkCutScene::STATE_SHOWN);
        // The box: 320 wide, centred, from 300 down 48.
        auto subtitle = [&] { return level.Frame(false).Bright(160, 480, 300, 348); };
        // subtitle() draws without the white picture, so only letters pass the threshold of 200.
        // Before Say the box is empty.
        EXPECT_EQ(subtitle(), 0);

        cut.Say("Line1");
        EXPECT_EQ(cut.GetText(), "Hello there");
        ASSERT_TRUE(cut.GetVoice().IsNotNull());
        EXPECT_GT(subtitle(), 20);
        // Rows 0 to 290 across the whole width stay dark, so the text appears only in its box.
        EXPECT_EQ(level.Frame(false).Bright(0, 640, 0, 290), 0) << "nothing beside the box";
        // A quarter second into the half-second voice, so the line must still show.
        CutSceneLevel::Mix(c_VoiceFrames / 2);
        EXPECT_GT(subtitle(), 20);

        // A second line stops the first voice.
        CNaloRCPointer<CKovoSound> first = cut.GetVoice();
        cut.Say("Line2");
        EXPECT_FALSE(first->IsPlaying());
        // Released after the check, so the test keeps no reference to the stopped voice.
        first.Release();
        EXPECT_EQ(cut.GetText(), "Who goes");
        EXPECT_GT(subtitle(), 20);

        // The voice ends: the subtitle goes, the scene stays.
        CutSceneLevel::Mix(c_VoiceFrames + 1000);
        // Mixing c_VoiceFrames plus 1000 frames passed the end of Line2's voice. The subtitle is
        // gone, but the bars stay.
        EXPECT_EQ(subtitle(), 0);
        EXPECT_EQ(cut.GetText(), "");
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_SHOWN);

        // No subtitle while the bars still fade in.
        cut.Start(0.5f);
        // The Start just before restarted the fade in, and no Play has run since, so this line's
        // text is not drawn yet.
        cut.Say("Line1");
        EXPECT_EQ(subtitle(), 0);
    });
}

TEST_F(MkCutSceneEngine, TheSceneTakesDisplayAndControlsAndGivesThemBack)
{
    WriteGameIni("");
    Run([](CutSceneLevel& level) {
        CMKPlayer& hero = *level.m_Hero;
        CMkHUD* hud = hero.GetGameHUD();
        ASSERT_NE(hud, nullptr);
        CMkCutScene& cut = level.Cut();
        // A mode other than 0, so the test can see the scene put it aside and restore it.
        hud->SetDisplayMode(3);

        cut.Start(0.5f);
        EXPECT_EQ(hud->GetDisplayMode(), 0);
        EXPECT_FALSE(hero.IsInputEnabled());
        // The hero's own frames keep the controls away while the scene runs.
        level.Play(600);
        EXPECT_FALSE(hero.IsInputEnabled());
        // A second start keeps the mode the first put aside.
        cut.Start(0.5f);
        // The second Start came while the scene ran. The mode it keeps must still be 3, not the 0
        // the first Start set.
        level.Play(600);
        cut.Stop(0.5f);
        // 200 of the 500 ms fade out: still fading, so the controls stay off and the mode stays 0.
        level.Play(200);
        EXPECT_FALSE(hero.IsInputEnabled());
        EXPECT_EQ(hud->GetDisplayMode(), 0);
        // 200 + 300 = 500 ms: idle, with mode 3 and the input back.
        level.Play(300);
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_IDLE);
        EXPECT_EQ(hud->GetDisplayMode(), 3);
        EXPECT_TRUE(hero.IsInputEnabled());

        // A stop without a start leaves the display's mode as it is.
        hud->SetDisplayMode(2);
        // With no scene running, Stop fades out from full bars, so row 10 reads near 0.
        cut.Stop(0.5f);
        EXPECT_NEAR(level.Frame().Grey(320, 10), 0, 12) << "fades out from full bars";
        level.Play(500);
        // The mode set while idle, 2, is left as it is when the fade ends.
        EXPECT_EQ(hud->GetDisplayMode(), 2);
        EXPECT_TRUE(hero.IsInputEnabled());
    });
}

TEST_F(MkCutSceneEngine, SettingsOfTheSection)
{
    // Whole seconds of fade; no bars of height 0, the subtitles all the same;
    // values outside their range clamped with the setting's report.
    WriteGameIni("FadeTime=2.7\r\nBoxHeight=0\r\nFontSize=100\r\nTextWidth=-5\r\n");
    // FadeTime 2.7 becomes 2000 ms, BoxHeight 0 gives bars of no height, FontSize 100 is clamped
    // to 64, and TextWidth -5 is reported.
    Run([](CutSceneLevel& level) {
        CMkCutScene& cut = level.Cut();
        EXPECT_EQ(cut.GetDefaultFadeTime(), 2000);
        EXPECT_FLOAT_EQ(cut.GetBoxHeight(), 0.0f);
        EXPECT_FLOAT_EQ(cut.GetFontSize(), 64.0f);
        EXPECT_TRUE(Reported("FontSize"));
        EXPECT_TRUE(Reported("TextWidth"));
        cut.Start(0.0f);
        EXPECT_EQ(cut.GetEffectiveFadeTime(), 2000);
        // 2000 ms, the default fade in chosen by Start(0.0f), so the scene is shown.
        level.Play(2000);
        ASSERT_EQ(cut.GetState(), CMkCutScene::STATE_SHOWN);
        const Picture picture = level.Frame();
        // With BoxHeight 0 even the bar rows stay white.
        for (int y : {2, 62, 418, 478})
            EXPECT_GT(picture.Grey(320, y), 240) << y;
        cut.Say("Line1");
        EXPECT_EQ(cut.GetText(), "Hello there");
    });
}

TEST_F(MkCutSceneEngine, BadLinesAndVoices)
{
    WriteGameIni("");
    Run([](CutSceneLevel& level) {
        CMkCutScene& cut = level.Cut();
        cut.Start(0.5f);
        level.Play(500);
        cut.Say("Line1");
        ASSERT_TRUE(cut.GetVoice().IsNotNull());

        // Keys that are no plain names: refused, nothing loaded or played.
        for (const char* key : {"../Sounds/Line1", "..\\Line1", "Line 1", "", "Line1.wav", "/Line1", "Li=ne"})
        {
            // Cleared for each key, so every refusal must make its own report. The keys cover a
            // path, separators, a space, the empty key, an extension and '='.
            kovotest::g_Reports.clear();
            cut.Say(key);
            EXPECT_TRUE(Reported("is no line of a cut scene")) << key;
            // A refused key leaves the previous line's text in place.
            EXPECT_EQ(cut.GetText(), "Hello there") << key;
        }

        // A missing or broken voice: the trace, and no subtitle on screen.
        for (const char* key : {"Silent", "Broken"})
        {
            g_Traces.clear();
            cut.Say(key);
            // Silent has no file and Broken a cut-off one. Both give the load trace and leave no
            // voice and no text.
            EXPECT_TRUE(Traced(std::string("CMkCutScene::LoadSound, Cannot preload sound '") + key + ".wav'")) << key;
            EXPECT_TRUE(cut.GetVoice().IsNull()) << key;
            EXPECT_EQ(level.Frame(false).Bright(160, 480, 300, 348), 0) << key;
            EXPECT_EQ(cut.GetText(), "") << key;
        }

        // Too long for its box: the printer's report and the part that fits.
        kovotest::g_Reports.clear();
        cut.Say("Long");
        EXPECT_TRUE(Reported("Text is too long to fit in area"));
        EXPECT_FALSE(cut.GetTextLayout().empty());
        // The layout holds fewer than LongLine's 403 characters: only the part that fits.
        EXPECT_LT(cut.GetTextLayout().size(), LongLine().size());
        EXPECT_GT(level.Frame(false).Bright(160, 480, 300, 348), 20);
        // Rows 352 to 480 stay dark, so the overflow is not drawn below the box.
        EXPECT_EQ(level.Frame(false).Bright(0, 640, 352, 480), 0) << "nothing below the box";

        // Sound switched off: the line's text stays off the screen.
        CKovoSoundSystem::SetSoundAllowed(false);
        // Sound stays off only for this one Say and is switched back on below.
        g_Traces.clear();
        cut.Say("Line2");
        EXPECT_TRUE(Traced("Soundsystem not available"));
        // Without sound the line's text is not drawn in the box.
        EXPECT_EQ(level.Frame(false).Bright(160, 480, 300, 348), 0);
        CKovoSoundSystem::SetSoundAllowed(true);
    });
}
