// The communicator: configuration and resources, lock ids, say requests, the
// pop-up's states with their slide offsets, drawing checked on the software
// driver's picture, and the voice in the null sink.
#include "KovoCommunicator.h"

#include "KovoCommMessage.h"
#include "KovoCommPortrait.h"
#include "KovoTextHooks.h"

#include "CommTestSupport.h"

using commtest::HasReport;
using commtest::Picture;
using commtest::Program;

namespace
{
// Used as the language hook; every call answers 0.
int English()
{
    return 0;
}

// One frame step of 100 ms on the injected clock.
struct Stepper
{
    CKovoCommunicator& Communicator;
    CKovoClock Clock;
    // The injected clock is advanced before the frame call, so Clock.GetTime() already reads the
    // new time. Step(0) runs a frame without moving time.
    void Step(int a_Ms = 100)
    {
        commtest::g_Millis += static_cast<DWORD>(a_Ms);
        Communicator.DoOnFrameCall(Clock.GetTime(), a_Ms);
    }
};
// Sizes are compared first, so a slide with more or fewer frames fails before any value is
// checked; each value may differ by 1e-3.
void ExpectOffsets(const std::vector<float>& a_Offsets, const std::vector<float>& a_Expected)
{
    ASSERT_EQ(a_Offsets.size(), a_Expected.size());
    for (size_t i = 0; i < a_Offsets.size(); ++i)
        EXPECT_NEAR(a_Offsets[i], a_Expected[i], 1e-3f) << i;
}
} // namespace

TEST_F(CommunicatorTest, ConstructionReadsTheLayoutAndPreloadsPortraitsAndVoices)
{
    Run([](Program&) {
        CKovoCommunicator communicator;
        EXPECT_EQ(communicator.GetState(), CCS_CLOSED);
        EXPECT_EQ(communicator.GetPopupSpeed(), 500.0f);
        EXPECT_EQ(communicator.GetBottom(), 100.0f);
        EXPECT_EQ(communicator.GetFadeTime(), 200);
        EXPECT_EQ(communicator.GetOpenTime(), 200);
        // Two portraits are expected, "default" with one frame and "Rireruz" with four. Rectangles
        // are fractions of the 640 x 480 screen in the order left, right, top, bottom, so
        // TextRect[0] is 200 / 640 and PortraitRect[2] is 10 / 480.
        ASSERT_EQ(communicator.GetPortraitCount(), 2);
        EXPECT_EQ(communicator.GetPortrait(0).GetName(), "default");
        EXPECT_EQ(communicator.GetPortrait(0).GetBitmapCount(), 1);
        EXPECT_EQ(communicator.GetPortrait(1).GetName(), "Rireruz");
        EXPECT_EQ(communicator.GetPortrait(1).GetBitmapCount(), 4);
        EXPECT_EQ(communicator.GetSoundCount(), 23);
        ASSERT_EQ(communicator.GetAssets().size(), 1u);
        // UV index 1 is the right edge, which is 64 from the HUD file.
        EXPECT_EQ(communicator.GetAssets()[0].m_UVRect[1], 64);
        EXPECT_FLOAT_EQ(communicator.GetTextRect()[0], 200.0f / 640.0f);
        EXPECT_FLOAT_EQ(communicator.GetTextRect()[3], 80.0f / 480.0f);
        EXPECT_FLOAT_EQ(communicator.GetPortraitRect()[2], 10.0f / 480.0f);
        EXPECT_NE(communicator.GetTextPrinter(), nullptr);

        // Names differing in case: one portrait with another frame, but two messages.
        communicator.PreloadPortrait("DEFAULT", "PortraitDef.bmp");
        // Portrait names ignore case, so "DEFAULT" adds a second frame to "default", while message
        // names keep their case.
        EXPECT_EQ(communicator.GetPortrait(0).GetBitmapCount(), 2);
        EXPECT_NE(communicator.LoadMessage("hello"), communicator.LoadMessage("Hello"));

        // After the first frame step preloading is refused.
        communicator.DoOnFrameCall(0, 0);
        communicator.PreloadPortrait("default", "PortraitDef.bmp");
        EXPECT_EQ(communicator.GetPortrait(0).GetBitmapCount(), 2);
        EXPECT_TRUE(HasReport("Trying to load portrait 'default' after initialization."));
        communicator.PreloadSound("late.wav");
        EXPECT_TRUE(HasReport("late.wav"));
        EXPECT_EQ(communicator.GetSoundCount(), 23);
    });
}

TEST_F(CommunicatorTest, LockIdsAreTurnsInTheOrderTheyWereHandedOut)
{
    Run([](Program&) {
        CKovoCommunicator communicator;
        for (int i = 0; i < 5; ++i)
            communicator.ReleaseLock(communicator.RequestLock());
        EXPECT_EQ(communicator.GetCurrentLockID(), 5);
        EXPECT_EQ(communicator.GetNewLockID(), 5);
        EXPECT_EQ(communicator.RequestLock(), 5);
        communicator.ReleaseLock(5);
        EXPECT_EQ(communicator.GetCurrentLockID(), 6);
        EXPECT_EQ(communicator.GetNewLockID(), 6);

        communicator.ResetLocks();
        for (int i = 0; i < 5; ++i)
            communicator.ReleaseLock(communicator.RequestLock());
        EXPECT_EQ(communicator.RequestLock(), 5);
        EXPECT_EQ(communicator.RequestLock(), 6);
        EXPECT_EQ(communicator.RequestLock(), 7);
        // Releasing 6 before 5 leaves the current turn at 5. Releasing 5 then skips past the
        // already released 6 to 7, and releasing 5 again changes nothing.
        communicator.ReleaseLock(6);
        EXPECT_EQ(communicator.GetCurrentLockID(), 5);
        communicator.ReleaseLock(5);
        EXPECT_EQ(communicator.GetCurrentLockID(), 7);
        communicator.ReleaseLock(5);
        EXPECT_EQ(communicator.GetCurrentLockID(), 7);

        communicator.ResetLocks();
        for (int i = 0; i < 255; ++i)
            communicator.RequestLock();
        EXPECT_ASSERTION(communicator.RequestLock(), "m_NewLockID != m_CurrentLockID");
        EXPECT_EQ(kovotest::g_LastMessage, "Too many lock requests!");
        // Clears the 255 outstanding locks before the communicator is destroyed.
        communicator.ResetLocks();
    });
}

TEST_F(CommunicatorTest, SayRequestsAnswerWhetherTheMessageWillShow)
{
    Run([](Program&) {
        SetKovoTextLanguageHook(English);
        CKovoCommunicator communicator;
        // LanguageEN.ini defines only TextHello, so "Hello" has text and "Nothing" does not.
        EXPECT_TRUE(communicator.SayMessage("Hello", "default", -1));
        // The same request again is refused, and so is a message without text.
        EXPECT_FALSE(communicator.SayMessage("Hello", "default", -1));
        EXPECT_FALSE(communicator.SayMessage("Nothing", "default", -1));
        // A portrait that was never preloaded refuses the request and leaves a report.
        EXPECT_FALSE(communicator.SayMessage("Hello", "nobody", 3));
        EXPECT_TRUE(HasReport("CKovoCommunicator: Portrait nobody not preloaded!"));
        // Voice 3 is "empty.wav": another request.
        EXPECT_TRUE(communicator.SayMessage("Hello", "default", 3));
        EXPECT_EQ(communicator.GetAnimator().GetAnimation().GetCellCount(), 2 + 3);

        // Text 12 with its voice, at most three times over the life.
        EXPECT_EQ(GetCommSoundNumber(12), 4);
        EXPECT_EQ(GetCommSoundNumber(26), 0);
        // Text 12 has voice number 4. One SayText counts once toward its limit of 3, and the
        // immediate repeat is refused.
        EXPECT_TRUE(communicator.SayText(12, "", false));
        EXPECT_FALSE(communicator.SayText(12, "", false));
        const int message = communicator.FindMessage(MakeCommTextMessageName(12, "", false));
        ASSERT_GE(message, 0);
        EXPECT_EQ(communicator.GetMessage(message).GetCount(), 1);
        EXPECT_EQ(communicator.GetMessage(message).GetMaxCount(), 3);

        // While the communicator is disabled, every say request is refused.
        communicator.SetEnabled(false);
        EXPECT_FALSE(communicator.SayText(40, "", false));
        EXPECT_FALSE(communicator.SayMessage("Hello", "default", 5));
        communicator.SetEnabled(true);

        // A bad animation type is refused before it can fail a later step.
        communicator.SetPortraitAnim("Rireruz", true, 7, 0.1f);
        EXPECT_EQ(communicator.GetPortrait(1).GetAnimType(), CPAT_PINGPONG);
        communicator.SetPortraitAnim("Rireruz", true, CPAT_LOOP, 0.1f);
        EXPECT_EQ(communicator.GetPortrait(1).GetAnimType(), CPAT_LOOP);
        SetKovoTextLanguageHook(nullptr);
    });
}

TEST_F(CommunicatorTest, ThePopupSlidesInShowsTheMessageWithItsVoiceAndSlidesOut)
{
    Run([](Program& a_Program) {
        SetKovoTextLanguageHook(English);
        CKovoCommunicator communicator;
        Stepper stepper{communicator, CKovoClock()};
        // A zero-length first step ends preloading and leaves the popup closed, so the first
        // picture shows no panel in the top 120 rows.
        stepper.Step(0);
        EXPECT_EQ(communicator.GetState(), CCS_CLOSED);
        Picture closed = a_Program.Frame([&](CKovoEngine& e) { communicator.Draw(e); });
        EXPECT_EQ(closed.Count('B', 0, 640, 0, 120), 0);

        ASSERT_TRUE(communicator.SayMessage("Hello", "Rireruz", 0));
        // After Activate, the first step enters CCS_OPEN_START and the second CCS_OPENING, with
        // the panel pushed up by the full bottom of 100.
        communicator.Activate();
        stepper.Step();
        EXPECT_EQ(communicator.GetState(), CCS_OPEN_START);
        stepper.Step();
        EXPECT_EQ(communicator.GetState(), CCS_OPENING);
        EXPECT_EQ(communicator.GetPopupOffset(), -100.0f);
        std::vector<float> offsets;
        // Each 100 ms step moves the panel down by 20, so it reaches 0 after five moves. The loop
        // is capped at 20 steps so that a stuck state still ends.
        while (communicator.GetState() == CCS_OPENING && offsets.size() < 20)
        {
            stepper.Step();
            offsets.push_back(communicator.GetPopupOffset());
            // After three steps the offset is -60, so the 100-row panel covers screen rows 0 to
            // 39: row 20 is blue and row 60 is black.
            if (offsets.size() == 3)
            {
                // Offset -60: the panel's lower 40 rows are on the screen.
                Picture sliding = a_Program.Frame([&](CKovoEngine& e) { communicator.Draw(e); });
                EXPECT_EQ(sliding.At(320, 20), 'B');
                EXPECT_EQ(sliding.At(320, 60), 'K');
            }
        }
        ExpectOffsets(offsets, {-100, -80, -60, -40, -20, 0});
        EXPECT_EQ(communicator.GetState(), CCS_OPEN_DONE);
        stepper.Step();
        EXPECT_EQ(communicator.GetState(), CCS_OPEN);

        // Open: the message fades in, the portrait shows, the voice plays.
        int voicePeak = 0, frames = 0;
        bool drawnOpen = false;
        // Each 100 ms step mixes a tenth of a second of sound to measure the voice. The picture is
        // taken once, on the first open frame with the message fully opaque.
        while (communicator.GetState() == CCS_OPEN && frames++ < 100)
        {
            stepper.Step();
            voicePeak = std::max(voicePeak, commtest::MixPeak(PLATFORM_SOUND_NULL_RATE / 10));
            const CKovoCommMessage& message = communicator.GetMessage(communicator.GetCurrentIndex());
            if (!drawnOpen && message.GetAlpha() == 255.0f && communicator.GetState() == CCS_OPEN)
            {
                drawnOpen = true;
                const int textDraws = a_Program.m_Screen->m_TextDraws;
                Picture open = a_Program.Frame([&](CKovoEngine& e) { communicator.Draw(e); });
                // x 10 lies on the panel left of the portrait area (x 20 to 100), x 60 lies inside
                // the portrait, and y 200 lies below the 100-row panel.
                EXPECT_EQ(open.At(10, 50), 'B');
                EXPECT_EQ(open.At(60, 50), 'G');
                EXPECT_EQ(open.At(320, 200), 'K');
                // Glyphs in the text area over the panel.
                EXPECT_GT(open.Count('?', 200, 600, 20, 80), 20);
                EXPECT_GT(a_Program.m_Screen->m_TextDraws, textDraws);
                EXPECT_EQ(message.GetName(), "Hello");
            }
        }
        EXPECT_TRUE(drawnOpen);
        EXPECT_GT(voicePeak, 1000);
        EXPECT_EQ(communicator.GetState(), CCS_CLOSE_START);

        // Entering CCS_CLOSING hands back every lock, resets both lock counters to 0 and empties
        // the animator.
        stepper.Step();
        EXPECT_EQ(communicator.GetState(), CCS_CLOSING);
        EXPECT_TRUE(communicator.GetLocks().empty());
        EXPECT_EQ(communicator.GetCurrentLockID(), 0);
        EXPECT_EQ(communicator.GetNewLockID(), 0);
        EXPECT_EQ(communicator.GetAnimator().GetAnimation().GetCellCount(), 0);
        offsets.clear();
        while (communicator.GetState() == CCS_CLOSING && offsets.size() < 20)
        {
            stepper.Step();
            offsets.push_back(communicator.GetPopupOffset());
        }
        ExpectOffsets(offsets, {0, -20, -40, -60, -80, -100});
        // The text is drawn only while open.
        const int textDraws = a_Program.m_Screen->m_TextDraws;
        a_Program.Frame([&](CKovoEngine& e) { communicator.Draw(e); });
        EXPECT_EQ(a_Program.m_Screen->m_TextDraws, textDraws);
        stepper.Step();
        EXPECT_EQ(communicator.GetState(), CCS_CLOSED);
        EXPECT_FALSE(communicator.GetVisible());
        Picture gone = a_Program.Frame([&](CKovoEngine& e) { communicator.Draw(e); });
        EXPECT_EQ(gone.Count('B', 0, 640, 0, 120), 0);
        SetKovoTextLanguageHook(nullptr);
    });
}

TEST_F(CommunicatorTest, ARefusedRequestLeavesThePopupClosed)
{
    Run([](Program&) {
        CKovoCommunicator communicator;
        Stepper stepper{communicator, CKovoClock()};
        EXPECT_FALSE(communicator.SayMessage("Nothing", "default", -1));
        communicator.Activate();
        stepper.Step();
        EXPECT_EQ(communicator.GetState(), CCS_CLOSED);
        EXPECT_FALSE(communicator.GetActive());
    });
}

TEST_F(CommunicatorTest, WithoutSlideTimeOrDistanceThePopupStillOpensAndCloses)
{
    struct Case
    {
        std::string Hud;
    };
    // The cases are speed and bottom both 0, speed 0 only, bottom 0 only, and an empty HUD file;
    // each must still pass through all eight states in order.
    for (const std::string& hud : {Hud(0, 0), Hud(0, 100), Hud(500, 0), std::string()})
    {
        Write("Settings/HUD.ini", hud);
        Run([](Program&) {
            SetKovoTextLanguageHook(English);
            CKovoCommunicator communicator;
            Stepper stepper{communicator, CKovoClock()};
            ASSERT_TRUE(communicator.SayMessage("Hello", "default", -1));
            communicator.Activate();
            std::vector<int> states;
            // Runs until CCS_CLOSED has been seen and at least three steps have passed, at most
            // 100 steps. Only changes of state are recorded, so a state held for several frames
            // appears once.
            for (int i = 0; i < 100 && (states.empty() || states.back() != CCS_CLOSED || i < 3); ++i)
            {
                stepper.Step();
                if (states.empty() || states.back() != communicator.GetState())
                    states.push_back(communicator.GetState());
            }
            EXPECT_EQ(states, (std::vector<int>{CCS_OPEN_START, CCS_OPENING, CCS_OPEN_DONE, CCS_OPEN, CCS_CLOSE_START,
                                                CCS_CLOSING, CCS_CLOSE_DONE, CCS_CLOSED}));
            SetKovoTextLanguageHook(nullptr);
        });
    }
}

TEST_F(CommunicatorTest, PanelRectanglesAreKeptInsideThePanelBitmap)
{
    // Asset 0's UV rectangle reaches 640 x 480 on a 64 x 64 bitmap, and asset 1's left edge lies
    // right of its right edge; both are corrected and reported.
    Write("Settings/HUD.ini", "[Communicator]\r\nASSETS=2\r\n[CommunicatorAsset0]\r\nUVRECT_LEFT=10\r\nUVRECT_TOP=0\r\n"
                              "UVRECT_RIGHT=640\r\nUVRECT_BOTTOM=480\r\n[CommunicatorAsset1]\r\nUVRECT_LEFT=50\r\n"
                              "UVRECT_RIGHT=20\r\nUVRECT_BOTTOM=10\r\n");
    Run([](Program&) {
        CKovoCommunicator communicator;
        ASSERT_EQ(communicator.GetAssets().size(), 2u);
        const int* first = communicator.GetAssets()[0].m_UVRect;
        EXPECT_EQ(first[0], 10);
        // The right and bottom edges are clamped to the bitmap's 64.
        EXPECT_EQ(first[1], 64);
        EXPECT_EQ(first[3], 64);
        const int* second = communicator.GetAssets()[1].m_UVRect;
        EXPECT_LE(second[0], second[1]);
        EXPECT_TRUE(HasReport("UVRECT of CommunicatorAsset0"));
        EXPECT_TRUE(HasReport("UVRECT of CommunicatorAsset1"));
    });
}

TEST_F(CommunicatorTest, EndingWithQueuedMessagesHandsTheLocksBackSafely)
{
    Run([](Program&) {
        SetKovoTextLanguageHook(English);
        {
            // Two queued requests still hold two locks when the communicator goes out of scope,
            // and the child must still exit with 0.
            CKovoCommunicator communicator;
            ASSERT_TRUE(communicator.SayMessage("Hello", "default", 2));
            ASSERT_TRUE(communicator.SayText(40, "", false));
            EXPECT_EQ(communicator.GetLocks().size(), 2u);
        }
        SetKovoTextLanguageHook(nullptr);
    });
}
