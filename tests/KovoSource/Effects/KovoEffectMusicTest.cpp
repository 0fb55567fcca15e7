// The music effect on the real sound system, measured in the null sink's
// mixer: fades, switches, jingles played once, commands and their checks.
#include "KovoEffectMusic.h"

#include "GameTestSupport.h"
#include "SoundTestSupport.h"

#include <memory>

using soundtest::Mix;

namespace
{
constexpr int c_Ambient = 20000;
constexpr int c_Action = 10000;
constexpr int c_Shock = 16000;

class KovoEffectMusicTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        WriteWav("Sounds/ambient.wav", c_Ambient);
        WriteWav("Sounds/action.wav", c_Action);
        // A fifth of a second: the jingle.
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / "Sounds/shock.wav").string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  PLATFORM_SOUND_NULL_RATE / 5, c_Shock)));
    }

    // The object over a started sound system, stepped 20 ms per frame.
    class Music
    {
    public:
        explicit Music(int32_t a_Enabled = 1, const char* a_Ambient = "ambient.wav")
        {
            CKovoApplicationLink::Install(&m_Application);
            EXPECT_TRUE(m_System.Init(nullptr));
            CKovoEffectMusic::UseSoundSystem(&m_System);
            m_Entity.NaloName = "muziek";
            m_Entity.AmbientMusic = a_Ambient;
            m_Entity.ActionMusic = "action.wav";
            m_Entity.ShockMusic = "shock.wav";
            m_Entity.Enabled = a_Enabled;
            m_Entity.FadeInTime = 0.5f;
            m_Entity.FadeOutTime = 1.0f;
            m_Object.reset(CKovoEffectMusic::CreateFromEntity(&m_Entity));
        }
        ~Music()
        {
            m_Object.reset();
            CKovoEffectMusic::UseSoundSystem(nullptr);
            CKovoApplicationLink::Install(nullptr);
        }
        CKovoEffectMusic& operator*() { return dynamic_cast<CKovoEffectMusic&>(*m_Object); }
        CKovoEffectMusic* operator->() { return &**this; }
        void Frame()
        {
            m_Now += 20;
            m_Object->OnFrameCall(m_Now, 20);
        }
        // Frames until the state is reached (at most a_Most); their count.
        int FramesUntil(int32_t a_State, int a_Most = 200)
        {
            int frames = 0;
            while ((*this)->GetState() != a_State && frames < a_Most)
            {
                Frame();
                ++frames;
            }
            return frames;
        }
        bool Command(const std::string& a_Name, const CNSArgList& a_Arguments = CNSArgList())
        {
            return m_Object->OnCommand(a_Name, nullptr, a_Arguments);
        }
        std::string CurrentFile()
        {
            CKovoEffectMusic::Channel& current = (*this)->GetCurrentChannel();
            return current.Sound.IsNotNull() ? current.Sound->GetSoundDef()->GetFileName() : std::string();
        }
        bool HasError(const std::string& a_Text) const
        {
            for (const std::string& error : m_Application.m_Errors)
                if (error.find(a_Text) != std::string::npos)
                    return true;
            return false;
        }

        gametest::CRecordingApplication m_Application;
        CKovoSoundSystem m_System;
        KovoEffectMusicEntity m_Entity{};
        std::unique_ptr<CKovoGO> m_Object;
        int32_t m_Now = 1000;
    };
};

using State = CKovoEffectMusic::MusicState;
} // namespace

TEST_F(KovoEffectMusicTest, PlayActionFadesTheAmbientOutOverItsTimeThenStartsTheActionAtFullLevel)
{
    Run([] {
        Music music;
        EXPECT_EQ(music->GetPreloads().size(), 3u);
        // The first frames switch to the first channel and fade the ambient in.
        music.Frame();
        EXPECT_EQ(music->GetState(), State::MS_START);
        music.Frame();
        EXPECT_EQ(music->GetState(), State::MS_FADE_IN);
        EXPECT_EQ(music.CurrentFile(), "ambient.wav");
        EXPECT_EQ(music.FramesUntil(State::MS_PLAYING), 25);
        // The level reached in the last fade-in step is not applied: 0.96.
        const int full = Mix().Left;
        EXPECT_NEAR(full, c_Ambient * 0.96, c_Ambient * 0.03);

        EXPECT_TRUE(music.Command("PlayAction"));
        music.Frame();
        EXPECT_EQ(music->GetState(), State::MS_FADE_OUT);
        for (int i = 0; i < 25; ++i)
            music.Frame();
        const int half = Mix().Left;
        EXPECT_LT(half, full * 9 / 10);
        EXPECT_GT(half, 0);
        EXPECT_EQ(music.CurrentFile(), "ambient.wav");
        // One second of fade-out in all, then both stop and the action starts.
        EXPECT_NEAR(music.FramesUntil(State::MS_STOPPED), 25, 1);
        music.Frame();
        EXPECT_EQ(music->GetState(), State::MS_START);
        music.Frame();
        EXPECT_EQ(music->GetState(), State::MS_PLAYING);
        EXPECT_EQ(music.CurrentFile(), "action.wav");
        EXPECT_EQ(music->GetCurrentChannel().Level, 1.0f);
        EXPECT_NEAR(Mix().Left, c_Action, c_Action * 0.03);
        EXPECT_EQ(music->GetNextChannel().Sound.IsNull(), true);
    });
}

TEST_F(KovoEffectMusicTest, PlayShockActionPlaysTheShockOnceThenTheActionOnALoop)
{
    Run([] {
        Music music;
        music.FramesUntil(State::MS_PLAYING);
        EXPECT_GT(Mix().Left, 0);
        EXPECT_TRUE(music.Command("PlayShockAction"));
        music.Frame();
        music.FramesUntil(State::MS_STOPPED);
        music.FramesUntil(State::MS_PLAYING);
        EXPECT_EQ(music.CurrentFile(), "shock.wav");
        EXPECT_FALSE(music->GetCurrentChannel().Loop);
        EXPECT_NEAR(Mix(2000).Left, c_Shock, c_Shock * 0.03);
        music.Frame();
        EXPECT_EQ(music->GetState(), State::MS_PLAYING);
        // The rest of the fifth of a second: the shock ends by itself.
        Mix(PLATFORM_SOUND_NULL_RATE / 5);
        music.Frame();
        EXPECT_EQ(music->GetState(), State::MS_STOPPED);
        music.FramesUntil(State::MS_PLAYING);
        EXPECT_EQ(music.CurrentFile(), "action.wav");
        EXPECT_TRUE(music->GetCurrentChannel().Loop);
        EXPECT_EQ(music->GetCurrentChannel().Level, 1.0f);
        // Looping: it still plays after more than its second.
        for (int i = 0; i < 30; ++i)
            Mix(2000);
        music.Frame();
        EXPECT_EQ(music->GetState(), State::MS_PLAYING);
        EXPECT_NEAR(Mix().Left, c_Action, c_Action * 0.03);
    });
}

TEST_F(KovoEffectMusicTest, AMusicMadeInactiveStartsWithTheAmbientOnceEnabled)
{
    Run([] {
        Music music(0);
        EXPECT_FALSE(music->IsActive());
        // Play commands of an inactive object are handled and ignored.
        EXPECT_TRUE(music.Command("PlayVictory"));
        EXPECT_EQ(music->GetNextChannel().Type, CKovoEffectMusic::MT_AMBIENT);
        EXPECT_TRUE(music.Command("enable"));
        EXPECT_TRUE(music->IsActive());
        music.FramesUntil(State::MS_PLAYING);
        EXPECT_EQ(music.CurrentFile(), "ambient.wav");

        // disable silences both channels and keeps the state; enable restarts.
        EXPECT_TRUE(music.Command("disable"));
        EXPECT_EQ(Mix().Left, 0);
        EXPECT_EQ(music->GetState(), State::MS_PLAYING);
        EXPECT_TRUE(music.Command("enable"));
        EXPECT_EQ(music->GetState(), State::MS_START);
        music.FramesUntil(State::MS_PLAYING);
        EXPECT_EQ(music.CurrentFile(), "ambient.wav");
    });
}

TEST_F(KovoEffectMusicTest, CommandArgumentsAndFileNamesAreChecked)
{
    Run([] {
        Music music(1, "../Settings/Volume.ini");
        // A name out of the sounds folder is not loaded.
        EXPECT_TRUE(music.HasError("Cannot preload sound '../Settings/Volume.ini'"));
        EXPECT_EQ(music->GetPreloads().size(), 3u);
        EXPECT_TRUE(music->GetPreloads()[1].second.IsNull());

        // The ambient cannot start: reported, the channel counts as ended and
        // the machine goes on to the other channel (action).
        music.FramesUntil(State::MS_PLAYING);
        EXPECT_TRUE(music.HasError("CKovoEffectMusic::DoOnFrameCall() : Invalid soundfilename ../Settings/Volume.ini"));
        music.FramesUntil(State::MS_STOPPED);
        music.FramesUntil(State::MS_PLAYING);
        EXPECT_EQ(music.CurrentFile(), "action.wav");

        CNSArgList negative{CNSVnt(-0.5)};
        CNSArgList text{CNSVnt(std::string("x"))};
        CNSArgList two{CNSVnt(0.1), CNSVnt(0.1)};
        for (const CNSArgList* bad : {&negative, &text, &two})
        {
            EXPECT_FALSE(music.Command("AddFrequency", *bad));
            EXPECT_FALSE(music.Command("MultiplyVolume", *bad));
        }
        EXPECT_TRUE(music.HasError("): invalid value for 'add'"));
        EXPECT_TRUE(music.HasError("MultiplyVolume( x ): invalid value for 'multiply'"));

        CKovoSound& sound = *music->GetCurrentChannel().Sound;
        sound.SetFrequency(0.9f);
        EXPECT_TRUE(music.Command("AddFrequency", CNSArgList{CNSVnt(0.3)}));
        EXPECT_EQ(sound.GetBaseFrequency(), 1.0f);
        const float volume = sound.GetVolume();
        EXPECT_TRUE(music.Command("MultiplyVolume", CNSArgList{CNSVnt(0.5)}));
        EXPECT_FLOAT_EQ(sound.GetVolume(), volume * 0.5f);

        // StopPlaying fades the music out and nothing follows.
        EXPECT_TRUE(music.Command("StopPlaying"));
        music.FramesUntil(State::MS_IDLE);
        EXPECT_EQ(Mix().Left, 0);
        EXPECT_TRUE(music->GetCurrentChannel().Sound.IsNull());
    });
}
