// Level sounds on the real sound system with its null sink: a random repeat
// plays within its delays and is heard, loops, bad entity values, the
// commands, the fades, and "disable" before anything plays.
#include "EffectsTestSupport.h"

#include "KovoEffectSound.h"

#include "NSDataItem.h"

#include <cmath>

using namespace effectstest;

namespace
{
// Each test step is 20 ms of game time and the same 20 ms of mixed audio, so a 0.1 s sound fills
// exactly 5 steps.
constexpr int c_Step = 20;
// The rate is multiplied by 20 before the integer division by 1000, so the frame count per step is
// not truncated early.
constexpr DWORD c_FramesPerStep = PLATFORM_SOUND_NULL_RATE * c_Step / 1000;

// The `{}` initialiser leaves Repeat, the delays, Positional and the fades at zero, so each test
// switches on only what it sets. The names "Drip" and "water" are the ones the first test reads
// back through GetNaloName and GetExtraName.
KovoEffectSoundEntity MakeEntity(const char* a_File)
{
    KovoEffectSoundEntity entity{};
    entity.Origin = {256.0f, 40.0f, 200.0f};
    entity.NaloName = "Drip";
    entity.Text = "water";
    entity.SoundFileName = a_File;
    entity.Enabled = 1;
    return entity;
}

// The entity is taken by non-const reference because CreateFromEntity writes corrected values back
// into it, such as the 1 to 5 s delays or an empty file name, and the tests check those fields
// afterwards.
CKovoEffectSound* Add(Start& a_Start, KovoEffectSoundEntity& a_Entity)
{
    auto* sound = static_cast<CKovoEffectSound*>(CKovoEffectSound::CreateFromEntity(&a_Entity));
    a_Start.m_SubLevel->AddGameObject(sound);
    return sound;
}

// One 20 ms step of game time and of the mixer; the loudest sample heard.
int Step(Start& a_Start)
{
    // Loudness reads only the frames mixed in this step, so a value of 0 means nothing was heard
    // during these 20 ms.
    a_Start.Run(c_Step);
    return Loudness(c_FramesPerStep);
}

// The fixture adds nothing to EffectsTest, whose WriteWav and Run the tests use.
class KovoEffectSound : public EffectsTest
{
};
} // namespace

TEST_F(KovoEffectSound, ARandomRepeatPlaysAfterEachPauseWithinItsDelaysAndIsHeard)
{
    // A 0.1 s sound is loud for 5 steps of 20 ms, which ends well before the shortest 0.3 s pause.
    WriteWav("drip.wav", 0.1);
    Run([] {
        Start start;
        ASSERT_TRUE(start.m_Ready);
        KovoEffectSoundEntity entity = MakeEntity("drip.wav");
        entity.Repeat = 1;
        entity.MinDelay = 0.3f;
        entity.MaxDelay = 0.6f;
        CKovoEffectSound* sound = Add(start, entity);
        EXPECT_EQ(sound->GetNaloName(), "Drip");
        EXPECT_EQ(sound->GetExtraName(), "water");
        // With valid delays and Repeat set, the object repeats rather than loops; the next test
        // gets a loop from invalid delays.
        EXPECT_FALSE(sound->GetLoop());
        EXPECT_TRUE(start.m_Application.m_Errors.empty());

        // These vectors hold, for each play, its start time, the loudness in that step and the
        // loudness in the step before it.
        std::vector<int> starts;
        std::vector<int> heard;
        std::vector<int> before;
        int previous = 0;
        // 6000 ms is 300 steps. Each cycle is at most 640 ms, so about 6000 / 640 = 9.4 gaps plus
        // the first play gives at least 10 starts.
        for (int t = 0; t < 6000; t += c_Step)
        {
            const int loudness = Step(start);
            // Each play draws a new pause, whose end is fixed at the next frame.
            if (sound->GetRepeatTimer().GetEndTime() == KOVOTIME_NONE)
            {
                starts.push_back(t);
                heard.push_back(loudness);
                before.push_back(previous);
            }
            previous = loudness;
        }
        ASSERT_GE(starts.size(), 10u);
        EXPECT_EQ(starts.front(), 0) << "the first frame plays";
        for (size_t i = 1; i < starts.size(); ++i)
        {
            // The pause counts from the frame after the start; it ends in the
            // first frame past its end.
            EXPECT_GE(starts[i] - starts[i - 1], 300 + c_Step) << i;
            // The longest gap is 600 ms plus up to one step for each of the two rounding points:
            // 640 ms.
            EXPECT_LE(starts[i] - starts[i - 1], 600 + 2 * c_Step) << i;
        }
        // Each play is already heard in the step in which its pause is redrawn.
        for (int loudness : heard)
            EXPECT_GT(loudness, 10000);
        // Between plays the 0.1 s sound has ended and nothing is heard.
        for (size_t i = 1; i < before.size(); ++i)
            EXPECT_EQ(before[i], 0) << i;
    });
}

TEST_F(KovoEffectSound, ALoopPlaysOnAndOnePlayWithoutRepeatEndsForGood)
{
    WriteWav("hum.wav", 0.1);
    Run([] {
        Start start;
        KovoEffectSoundEntity looped = MakeEntity("hum.wav");
        looped.Repeat = 1;
        // Min 2 is greater than Max 0, so this delay range is invalid.
        looped.MinDelay = 2.0f;
        looped.MaxDelay = 0.0f;
        looped.NaloName = "Hum";
        CKovoEffectSound* loop = Add(start, looped);
        // The bad delays are reported and corrected, but the loop was chosen
        // from the record as it came.
        EXPECT_TRUE(start.HasError("CKovoEffectSound::CreateFromEntity() : Invalid Min/Max delay values"));
        // The corrected range is written back into the entity record itself.
        EXPECT_EQ(looped.MinDelay, 1.0f);
        EXPECT_EQ(looped.MaxDelay, 5.0f);
        // The object is a loop even though the corrected 1 to 5 s delays would make it a repeat.
        EXPECT_TRUE(loop->GetLoop());
        // 50 steps are 1 s, ten times the sound's length, so a sound that is still playing here
        // shows that it loops.
        for (int i = 0; i < 50; ++i)
            Step(start);
        ASSERT_TRUE(loop->GetSound().IsNotNull());
        EXPECT_TRUE(loop->GetSound()->IsPlaying());
        // Without a fade, "disable" deactivates the object and releases its sound at once, with no
        // further frame.
        loop->OnCommand("disable", nullptr, CNSArgList());
        EXPECT_FALSE(loop->IsActive());
        EXPECT_TRUE(loop->GetSound().IsNull());

        // Repeat stays 0 from MakeEntity, so this sound plays a single time.
        KovoEffectSoundEntity once = MakeEntity("hum.wav");
        once.NaloName = "Once";
        CKovoEffectSound* single = Add(start, once);
        int heard = 0;
        // 100 steps cover 2 s. The 0.1 s sound is loud in 5 of them and silent afterwards.
        for (int i = 0; i < 100; ++i)
            if (Step(start) > 0)
                ++heard;
        EXPECT_EQ(heard, 5) << "0.1 s heard once";
        EXPECT_EQ(Loudness(), 0);
        // "enable" starts it again on its next frame.
        single->OnCommand("ENABLE", nullptr, CNSArgList());
        EXPECT_GT(Step(start), 10000);
    });
}

TEST_F(KovoEffectSound, BadNamesAreReportedAndANameOutsideTheSoundsFolderIsRefused)
{
    WriteWav("drip.wav", 0.1);
    // The file really exists before the escaping name is used, so the refusal at preload does not
    // come from a missing file.
    std::filesystem::create_directories(m_Folder / "Secret");
    WriteWav("../Secret/outside.wav", 0.1);
    Run([] {
        Start start;
        // Both names are null. The object name becomes "", and the file name is rewritten to "" in
        // the record, with errors from creation, from preload and later from the frame call.
        KovoEffectSoundEntity nameless = MakeEntity(nullptr);
        nameless.NaloName = nullptr;
        CKovoEffectSound* silent = Add(start, nameless);
        EXPECT_EQ(silent->GetNaloName(), "");
        EXPECT_TRUE(start.HasError("CKovoEffectSound::CreateFromEntity() : Invalid (empty) soundfilename ''"));
        EXPECT_TRUE(start.HasError("Cannot preload sound ''"));
        EXPECT_STREQ(nameless.SoundFileName, "");
        Step(start);
        // The frame call reports the empty name again, even though creation had already reported
        // it.
        EXPECT_TRUE(start.HasError("CKovoEffectSound::DoOnFrameCall() : Invalid soundfilename "));

        // The name uses backslashes and a ".." part to reach the Secret folder.
        KovoEffectSoundEntity escape = MakeEntity("..\\Secret\\outside.wav");
        escape.NaloName = "Escape";
        CKovoEffectSound* outside = Add(start, escape);
        EXPECT_TRUE(outside->GetSoundDef().IsNull());
        EXPECT_TRUE(start.HasError("Cannot preload sound '..\\Secret\\outside.wav'"));
        Step(start);
        EXPECT_TRUE(outside->GetSound().IsNull());
        // With no sound definition, the frame call makes no sound, so nothing is mixed.
        EXPECT_EQ(Loudness(), 0);
    });
}

TEST_F(KovoEffectSound, CommandsChangeFrequencyAndVolumeWithinZeroToOneAndRefuseBadArguments)
{
    // A 5 s sound keeps playing for the whole test, so the frequency and volume can still be read
    // at its end.
    WriteWav("hum.wav", 5.0);
    Run([] {
        Start start;
        KovoEffectSoundEntity entity = MakeEntity("hum.wav");
        // Positional makes the created sound positioned, which GetIsPositioned confirms after the
        // first frame.
        entity.Positional = 1;
        CKovoEffectSound* sound = Add(start, entity);
        // No sound yet: the commands do nothing, but are handled.
        EXPECT_TRUE(sound->OnCommand("AddFrequency", nullptr, CNSArgList(CNSVnt(0.5))));
        Step(start);
        ASSERT_TRUE(sound->GetSound().IsNotNull());
        EXPECT_TRUE(sound->GetSound()->GetIsPositioned());
        // Starting the frequency at 0.8 makes the later AddFrequency(0.5) overshoot 1.
        sound->GetSound()->SetFrequency(0.8f);

        // Handled is the expected return value of OnCommand. Error is a substring of the expected
        // report, or null when no report is checked.
        struct Case
        {
            const char* Command;
            CNSArgList Arguments;
            bool Handled;
            const char* Error;
        };
        // These cases are refused with a report naming the operation: no argument, an int32
        // instead of a double, NaN, a negative factor and two arguments. The lower-case
        // "addfrequency" is still matched, since its report names AddFrequency.
        const Case cases[] = {
            {"AddFrequency", CNSArgList(CNSVnt(0.5)), true, nullptr},
            {"addfrequency", CNSArgList(), false, "AddFrequency(  ): invalid value for 'add'"},
            {"AddFrequency", CNSArgList(CNSVnt(int32_t{1})), false, "invalid value for 'add'"},
            {"AddFrequency", CNSArgList(CNSVnt(std::nan(""))), false, "invalid value for 'add'"},
            {"MultiplyVolume", CNSArgList(CNSVnt(0.5)), true, nullptr},
            {"MultiplyVolume", CNSArgList(CNSVnt(-1.0)), false, "invalid value for 'multiply'"},
            {"MultiplyVolume", CNSArgList(CNSVnt(0.5), CNSVnt(0.5)), false, "invalid value for 'multiply'"},
        };
        for (const Case& c : cases)
        {
            // The errors are cleared before each case, so HasError only sees the report of that
            // case.
            start.m_Application.m_Errors.clear();
            EXPECT_EQ(sound->OnCommand(c.Command, nullptr, c.Arguments), c.Handled) << c.Command;
            if (c.Error != nullptr)
            {
                EXPECT_TRUE(start.HasError(c.Error)) << c.Command;
            }
        }
        EXPECT_EQ(sound->GetSound()->GetFrequency(), 1.0f) << "0.8 + 0.5 is kept at 1";
        // The volume reads 0.5 after the one accepted MultiplyVolume(0.5); the refused cases left
        // it unchanged.
        EXPECT_EQ(sound->GetSound()->GetVolume(), 0.5f);
        // 0.5 × 4 = 2 is kept at 1, just as the frequency was.
        EXPECT_TRUE(sound->OnCommand("MultiplyVolume", nullptr, CNSArgList(CNSVnt(4.0))));
        EXPECT_EQ(sound->GetSound()->GetVolume(), 1.0f);
    });
}

TEST_F(KovoEffectSound, FadesRunOnGameTimeAndDisableAlwaysSwitchesTheSoundOff)
{
    WriteWav("hum.wav", 10.0);
    Run([] {
        Start start;
        KovoEffectSoundEntity entity = MakeEntity("hum.wav");
        entity.Repeat = 1;
        // The fade-in takes 1 s and the fade-out 4 s, both counted in game time.
        entity.FadeIn = 1;
        entity.FadeInTime = 1.0f;
        entity.FadeOut = 1;
        entity.FadeOutTime = 4.0f;
        CKovoEffectSound* sound = Add(start, entity);
        // The object is already in its FADE_IN state before its first frame.
        EXPECT_EQ(sound->GetFadeState(), CKovoEffectSound::FADE_IN);
        Step(start);
        ASSERT_TRUE(sound->GetSound().IsNotNull());
        EXPECT_EQ(sound->GetSound()->GetVolume(), 0.0f) << "starts at the volume of its first frame";
        // The count starts at one step, because the step above has already run.
        int fading = c_Step;
        while (sound->GetFadeState() == CKovoEffectSound::FADE_IN && fading < 5000)
        {
            Step(start);
            fading += c_Step;
        }
        // The fade ends within one step of 1000 ms.
        EXPECT_NEAR(fading, 1000, c_Step);
        // This is the object's own volume, which reaches 1 once the fade-in is done.
        EXPECT_EQ(sound->GetVolume(), 1.0f);
        // The loudness over 100 frames at full volume serves as the reference for the half-way
        // check.
        const int full = Loudness(100);

        // With FadeOut set, "disable" starts the fade-out instead of switching off.
        sound->OnCommand("disable", nullptr, CNSArgList());
        EXPECT_TRUE(sound->IsActive()) << "fading out first";
        int t = 0;
        int half = -1;
        // The 10000 ms limit stops the loop if the object never deactivates.
        while (sound->IsActive() && t < 10000)
        {
            const int loudness = Step(start);
            t += c_Step;
            // 2000 ms is half of the 4000 ms fade-out.
            if (t == 2000)
                half = loudness;
        }
        // The object deactivates within one step of 4000 ms, and its sound has then been released.
        EXPECT_NEAR(t, 4000, c_Step);
        EXPECT_LT(half, full);
        EXPECT_GT(half, 0);
        EXPECT_TRUE(sound->GetSound().IsNull());
        EXPECT_EQ(Loudness(), 0);

        // Switched off before its first frame: it stays off and silent.
        KovoEffectSoundEntity other = MakeEntity("hum.wav");
        other.NaloName = "Other";
        // FadeOut is set, but FadeOutTime stays 0. With nothing playing yet, "disable" switches
        // the object off at once.
        other.FadeOut = 1;
        CKovoEffectSound* early = Add(start, other);
        early->OnCommand("disable", nullptr, CNSArgList());
        EXPECT_FALSE(early->IsActive());
        // A frame call does not start a sound for a disabled object.
        Step(start);
        EXPECT_TRUE(early->GetSound().IsNull());
        EXPECT_EQ(Loudness(), 0);
    });
}

TEST_F(KovoEffectSound, DelaysThatAreNoUsableRangeAreReportedAndReplacedByOneToFiveSeconds)
{
    WriteWav("drip.wav", 0.1);
    Run([] {
        Start start;
        const float nan = std::nanf("");
        struct Case
        {
            float Min, Max;
            bool Valid;
        };
        // The valid cases have a minimum of at least 0 and no more than the maximum, with equal
        // values allowed, up to at least 2e6. A greater minimum, a negative value, a NaN and a
        // maximum of 1e30 are each refused.
        const Case cases[] = {
            {0.0f, 0.0f, true},   {2.0f, 2.0f, true},   {0.5f, 2000000.0f, true}, {3.0f, 1.0f, false},
            {-1.0f, 2.0f, false}, {2.0f, nan, false},   {nan, nan, false},        {0.0f, 1e30f, false},
            {0.0f, -0.5f, false},
        };
        for (const Case& c : cases)
        {
            start.m_Application.m_Errors.clear();
            KovoEffectSoundEntity entity = MakeEntity("drip.wav");
            entity.Repeat = 1;
            entity.MinDelay = c.Min;
            entity.MaxDelay = c.Max;
            // The object is never added to a sub-level, so the unique_ptr deletes it at the end of
            // each case.
            std::unique_ptr<CKovoGO> sound(CKovoEffectSound::CreateFromEntity(&entity));
            // Only the shared part of the message is matched, and an error must appear exactly for
            // the invalid cases.
            EXPECT_EQ(start.HasError("Invalid Min/Max delay values"), !c.Valid) << c.Min << " " << c.Max;
            if (!c.Valid)
            {
                EXPECT_EQ(entity.MinDelay, 1.0f);
                EXPECT_EQ(entity.MaxDelay, 5.0f);
            }
        }
    });
}

TEST_F(KovoEffectSound, ASoundLongerThanItsPauseStartsAgainOnlyOnceItHasEnded)
{
    // The 1 s sound is longer than its 0.2 to 0.4 s pause.
    WriteWav("long.wav", 1.0);
    Run([] {
        Start start;
        KovoEffectSoundEntity entity = MakeEntity("long.wav");
        entity.Repeat = 1;
        entity.MinDelay = 0.2f;
        entity.MaxDelay = 0.4f;
        CKovoEffectSound* sound = Add(start, entity);
        std::vector<int> starts;
        for (int t = 0; t < 5000; t += c_Step)
        {
            Step(start);
            if (sound->GetRepeatTimer().GetEndTime() == KOVOTIME_NONE)
                starts.push_back(t);
        }
        // With gaps of 1000 to 1040 ms, starts fall near 0, 1000, 2000, 3000 and 4000 within 5000
        // ms.
        ASSERT_GE(starts.size(), 4u);
        for (size_t i = 1; i < starts.size(); ++i)
        {
            // The next play never starts before the 1 s sound has ended, whatever pause was drawn.
            EXPECT_GE(starts[i] - starts[i - 1], 1000) << i;
            // The next play starts at most two steps after the sound ends.
            EXPECT_LE(starts[i] - starts[i - 1], 1000 + 2 * c_Step) << i;
        }
    });
}
