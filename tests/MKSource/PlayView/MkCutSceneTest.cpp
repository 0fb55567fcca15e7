// The hero's cut scene in a generated level on the running engine at
// 640 x 480: the bars fading over the picture, subtitles for as long as
// their voices play, the display mode and the controls taken and given
// back, the settings of section "CUT Scene", and bad lines and voices.
#include "CutSceneTestSupport.h"

#include "KovoSoundSystem.h"

using namespace cutscenetest;

TEST_F(MkCutSceneEngine, BarsFadeInOverTheStartsTimeAndTheHerosFrameRunsThem)
{
    WriteGameIni("");
    Run([](CutSceneLevel& level) {
        CMkCutScene& cut = level.Cut();
        EXPECT_EQ(cut.GetDefaultFadeTime(), 2000);
        // Idle: nothing over the picture.
        Picture idle = level.Frame();
        EXPECT_GT(idle.Grey(320, 10), 240);

        level.m_Hero->GetCutScene()->Start(0.5f);
        level.Play(260);
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_FADING_IN);
        const Picture half = level.Frame();
        for (int y : {2, 32, 62, 418, 448, 478})
            EXPECT_NEAR(half.Grey(320, y), 122, 35) << y;
        EXPECT_GT(half.Grey(320, 66), 240);
        EXPECT_GT(half.Grey(320, 240), 240);
        EXPECT_GT(half.Grey(320, 413), 240);

        level.Play(240);
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_SHOWN);
        const Picture full = level.Frame();
        for (int y : {2, 62, 418, 478})
            for (int x : {0, 320, 639})
                EXPECT_LT(full.Grey(x, y), 12) << x << "," << y;
        EXPECT_GT(full.Grey(320, 240), 240);

        // Out again over the default 2 s.
        cut.Stop(0.0f);
        EXPECT_EQ(cut.GetEffectiveFadeTime(), 2000);
        level.Play(1000);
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
        EXPECT_EQ(subtitle(), 0);

        cut.Say("Line1");
        EXPECT_EQ(cut.GetText(), "Hello there");
        ASSERT_TRUE(cut.GetVoice().IsNotNull());
        EXPECT_GT(subtitle(), 20);
        EXPECT_EQ(level.Frame(false).Bright(0, 640, 0, 290), 0) << "nothing beside the box";
        CutSceneLevel::Mix(c_VoiceFrames / 2);
        EXPECT_GT(subtitle(), 20);

        // A second line stops the first voice.
        CNaloRCPointer<CKovoSound> first = cut.GetVoice();
        cut.Say("Line2");
        EXPECT_FALSE(first->IsPlaying());
        first.Release();
        EXPECT_EQ(cut.GetText(), "Who goes");
        EXPECT_GT(subtitle(), 20);

        // The voice ends: the subtitle goes, the scene stays.
        CutSceneLevel::Mix(c_VoiceFrames + 1000);
        EXPECT_EQ(subtitle(), 0);
        EXPECT_EQ(cut.GetText(), "");
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_SHOWN);

        // No subtitle while the bars still fade in.
        cut.Start(0.5f);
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
        hud->SetDisplayMode(3);

        cut.Start(0.5f);
        EXPECT_EQ(hud->GetDisplayMode(), 0);
        EXPECT_FALSE(hero.IsInputEnabled());
        // The hero's own frames keep the controls away while the scene runs.
        level.Play(600);
        EXPECT_FALSE(hero.IsInputEnabled());
        // A second start keeps the mode the first put aside.
        cut.Start(0.5f);
        level.Play(600);
        cut.Stop(0.5f);
        level.Play(200);
        EXPECT_FALSE(hero.IsInputEnabled());
        EXPECT_EQ(hud->GetDisplayMode(), 0);
        level.Play(300);
        EXPECT_EQ(cut.GetState(), CMkCutScene::STATE_IDLE);
        EXPECT_EQ(hud->GetDisplayMode(), 3);
        EXPECT_TRUE(hero.IsInputEnabled());

        // A stop without a start leaves the display's mode as it is.
        hud->SetDisplayMode(2);
        cut.Stop(0.5f);
        EXPECT_NEAR(level.Frame().Grey(320, 10), 0, 12) << "fades out from full bars";
        level.Play(500);
        EXPECT_EQ(hud->GetDisplayMode(), 2);
        EXPECT_TRUE(hero.IsInputEnabled());
    });
}

TEST_F(MkCutSceneEngine, SettingsOfTheSection)
{
    // Whole seconds of fade; no bars of height 0, the subtitles all the same;
    // values outside their range clamped with the setting's report.
    WriteGameIni("FadeTime=2.7\r\nBoxHeight=0\r\nFontSize=100\r\nTextWidth=-5\r\n");
    Run([](CutSceneLevel& level) {
        CMkCutScene& cut = level.Cut();
        EXPECT_EQ(cut.GetDefaultFadeTime(), 2000);
        EXPECT_FLOAT_EQ(cut.GetBoxHeight(), 0.0f);
        EXPECT_FLOAT_EQ(cut.GetFontSize(), 64.0f);
        EXPECT_TRUE(Reported("FontSize"));
        EXPECT_TRUE(Reported("TextWidth"));
        cut.Start(0.0f);
        EXPECT_EQ(cut.GetEffectiveFadeTime(), 2000);
        level.Play(2000);
        ASSERT_EQ(cut.GetState(), CMkCutScene::STATE_SHOWN);
        const Picture picture = level.Frame();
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
            kovotest::g_Reports.clear();
            cut.Say(key);
            EXPECT_TRUE(Reported("is no line of a cut scene")) << key;
            EXPECT_EQ(cut.GetText(), "Hello there") << key;
        }

        // A missing or broken voice: the trace, and no subtitle on screen.
        for (const char* key : {"Silent", "Broken"})
        {
            g_Traces.clear();
            cut.Say(key);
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
        EXPECT_LT(cut.GetTextLayout().size(), LongLine().size());
        EXPECT_GT(level.Frame(false).Bright(160, 480, 300, 348), 20);
        EXPECT_EQ(level.Frame(false).Bright(0, 640, 352, 480), 0) << "nothing below the box";

        // Sound switched off: the line's text stays off the screen.
        CKovoSoundSystem::SetSoundAllowed(false);
        g_Traces.clear();
        cut.Say("Line2");
        EXPECT_TRUE(Traced("Soundsystem not available"));
        EXPECT_EQ(level.Frame(false).Bright(160, 480, 300, 348), 0);
        CKovoSoundSystem::SetSoundAllowed(true);
    });
}
