// The communicator's animator and its cells on a recording communicator:
// queueing and refusals, the timeline, the show cycle under lock ids, the
// portrait kept between two messages of one speaker, and the voice wait.
#include "KovoCommAnimator.h"
#include "KovoCommCell.h"
#include "KovoCommMessage.h"
#include "KovoCommPortrait.h"
#include "KovoCommPortraitCell.h"
#include "IKovoCommunicator.h"

#include "KovoTextHooks.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Lock ids handed out in order; the lowest outstanding one is current.
class RecordingCommunicator : public IKovoCommunicator
{
public:
    // Starts at 8; the tests set STATE_OPEN when the pop-up should count as open.
    int GetState() const override { return m_State; }
    int GetCurrentLockID() const override { return m_Current; }
    // Same value as the fade time the animator is built with below.
    int GetOpenTime() const override { return 200; }
    float GetTimeScale() const override { return 1.0f; }
    // Ids are handed out in increasing order from 0, and each is kept as outstanding until it is
    // released.
    int RequestLock() override
    {
        m_Locks.push_back(m_Next);
        return m_Next++;
    }
    // Unknown or already released ids are ignored. Releasing the current lock moves current to the
    // lowest outstanding id, or to the next id not yet handed out if none is left. For example,
    // with {0, 1} and current 0, releasing 0 makes 1 current, and releasing 1 then makes 2
    // current.
    void ReleaseLock(int a_LockID) override
    {
        const auto found = std::find(m_Locks.begin(), m_Locks.end(), a_LockID);
        if (found == m_Locks.end())
            return;
        m_Locks.erase(found);
        m_Released.push_back(a_LockID);
        if (a_LockID == m_Current)
            m_Current = m_Locks.empty() ? m_Next : *std::min_element(m_Locks.begin(), m_Locks.end());
    }
    void RequestClose() override { ++m_CloseRequests; }
    // Only the holder of the current lock changes the shown message; the name is returned either
    // way.
    std::string SetCurrentMessage(int a_LockID, const std::string& a_Name) override
    {
        if (a_LockID == m_Current)
            m_CurrentMessage = a_Name;
        return a_Name;
    }
    std::string SetCurrentPortrait(int a_LockID, const std::string& a_Name) override
    {
        if (a_LockID == m_Current)
            m_CurrentPortrait = a_Name;
        return a_Name;
    }
    // Kept as lock id followed by name, e.g. "0empty.wav" for lock 0.
    void PlayVoice(int a_LockID, const std::string& a_Name) override { m_Voices.push_back(std::to_string(a_LockID) + a_Name); }
    // Tests clear this to hold a message on screen while its voice plays.
    bool IsVoiceFinished() override { return m_VoiceFinished; }

    int m_State = 8;
    int m_Current = 0;
    int m_Next = 0;
    std::vector<int> m_Locks;
    std::vector<int> m_Released;
    int m_CloseRequests = 0;
    std::string m_CurrentMessage, m_CurrentPortrait;
    std::vector<std::string> m_Voices;
    bool m_VoiceFinished = true;
};

// Language hook that always gives 0; the setup writes its texts to LanguageEN.ini.
int English()
{
    return 0;
}

class KovoCommAnimator : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        SetNaloAssertHandler(kovotest::RecordingHandler);
        // Installed before the messages below are made; their texts come from the file written
        // next.
        SetKovoTextLanguageHook(English);
        // Thirty characters, and ten.
        kovotest::WriteFile(m_Folder / "Settings" / "LanguageEN.ini",
                            "[Text]\r\nTextLong=abcdefghijklmnopqrstuvwxyz1234\r\nTextShort=0123456789\r\n");
        // A CharPrintTime of 0.1 s is 100 ms per character, so the 30-character text displays for
        // 3000 ms.
        kovotest::WriteFile(m_Folder / "DAREVED.INI", "[Communicator]\r\nCharPrintTime=0.1\r\n");
        // The second argument is the fade time: the next start after the long message is 3000 + 2
        // · 200 = 3400.
        m_Animator = std::make_unique<CKovoCommAnimator>(&m_Communicator, 200);
        m_Long = std::make_unique<CKovoCommMessage>("Long", 0);
        m_Short = std::make_unique<CKovoCommMessage>("Short", 0);
        // No "Nothing" key is written, so this message has no text and AddMessage refuses it.
        m_Empty = std::make_unique<CKovoCommMessage>("Nothing", 0);
    }
    void TearDown() override
    {
        // The animator goes first, while the language hook and the temp folder still exist.
        m_Animator.reset();
        SetKovoTextLanguageHook(nullptr);
        TempFolderTest::TearDown();
    }
    // Frames of a_Step ms until a_Until (ms since the first), the pop-up open from a_OpenAt.
    void RunUntil(int a_Until, int a_Step = 20, int a_OpenAt = 0)
    {
        // m_Time persists across calls, so successive runs continue from where the last one
        // stopped; the animator sees 10000 + m_Time.
        for (; m_Time <= a_Until; m_Time += a_Step)
        {
            // Once a_OpenAt is reached the state stays open; nothing here sets it back.
            if (m_Time >= a_OpenAt)
                m_Communicator.m_State = IKovoCommunicator::STATE_OPEN;
            m_Animator->DoOnFrameCall(10000 + m_Time, a_Step);
            // The alphas are sampled after each frame.
            m_Trace.push_back(Sample{m_Time, m_Long->GetAlpha(), m_Short->GetAlpha(), m_Face.GetAlpha()});
        }
    }
    struct Sample
    {
        int Time;
        float Long, Short, Face;
    };

    RecordingCommunicator m_Communicator;
    std::unique_ptr<CKovoCommAnimator> m_Animator;
    std::unique_ptr<CKovoCommMessage> m_Long, m_Short, m_Empty;
    // A portrait without a bitmap; only its alpha is read.
    CKovoCommPortrait m_Face{"Face", CNaloRCPointer<CKovoBitmap>()};
    int m_Time = 0;
    std::vector<Sample> m_Trace;
};
} // namespace

TEST_F(KovoCommAnimator, MessagesAreQueuedOnceAndRefusedWhenUsedUpOrEmpty)
{
    // TextLong holds 30 characters.
    EXPECT_EQ(m_Long->GetText().size(), 30u);
    EXPECT_EQ(m_Animator->GetCharacterTime(), 100);
    ASSERT_TRUE(m_Animator->AddMessage(m_Long.get(), &m_Face, "empty.wav"));
    // Display 3000 plus two fades.
    EXPECT_EQ(m_Animator->GetNextStart(), 3400);
    EXPECT_EQ(m_Animator->GetAnimation().GetCellCount(), 3);
    // The same message, face and voice a second time is refused.
    EXPECT_FALSE(m_Animator->AddMessage(m_Long.get(), &m_Face, "empty.wav"));
    // Another voice is another request; no voice, no sound cell.
    EXPECT_TRUE(m_Animator->AddMessage(m_Long.get(), &m_Face, ""));
    // The second request adds two cells, without a sound cell, so the count goes from 3 to 5.
    EXPECT_EQ(m_Animator->GetAnimation().GetCellCount(), 5);
    EXPECT_FALSE(m_Animator->AddMessage(m_Empty.get(), &m_Face, ""));

    // With a count of 1, the message is accepted once; after Reset the second add is refused and
    // takes no lock.
    CKovoCommMessage once("Short", 1);
    EXPECT_TRUE(m_Animator->AddMessage(&once, &m_Face, ""));
    EXPECT_EQ(once.GetCount(), 1);
    m_Animator->Reset();
    EXPECT_EQ(m_Animator->GetAnimation().GetCellCount(), 0);
    // -1 means nothing is queued.
    EXPECT_EQ(m_Animator->GetNextStart(), -1);
    // Deleted cells hand their locks back.
    EXPECT_TRUE(m_Communicator.m_Locks.empty());
    EXPECT_FALSE(m_Animator->AddMessage(&once, &m_Face, ""));
    EXPECT_EQ(m_Communicator.m_Locks.size(), 0u);
}

TEST_F(KovoCommAnimator, TwoMessagesOfOneSpeakerShowInTurnWithTheFaceKeptBetweenThem)
{
    // Said in the first frame, with the pop-up closed: the timeline waits
    // for the open time.
    m_Animator->DoOnFrameCall(10000, 0);
    m_Time = 20;
    ASSERT_TRUE(m_Animator->AddMessage(m_Long.get(), &m_Face, "empty.wav"));
    ASSERT_TRUE(m_Animator->AddMessage(m_Short.get(), &m_Face, ""));
    // Each AddMessage took one lock, in order.
    EXPECT_EQ(m_Communicator.m_Locks, (std::vector<int>{0, 1}));
    // The pop-up opens at 200.
    RunUntil(8000, 20, 200);

    // Both locks come back in the order they were given.
    EXPECT_EQ(m_Communicator.m_Released, (std::vector<int>{0, 1}));
    // Only the long message had a voice, played under its lock 0.
    EXPECT_EQ(m_Communicator.m_Voices, (std::vector<std::string>{"0empty.wav"}));
    // Short is set last: its lock became current once lock 0 was released.
    EXPECT_EQ(m_Communicator.m_CurrentMessage, "Short");
    EXPECT_GE(m_Communicator.m_CloseRequests, 1);

    float longPeak = 0, shortPeak = 0;
    int firstFace = -1, lastFace = -1, longDone = -1, shortStart = -1;
    for (const Sample& s : m_Trace)
    {
        longPeak = std::max(longPeak, s.Long);
        shortPeak = std::max(shortPeak, s.Short);
        if (s.Face == 255.0f && firstFace < 0)
            firstFace = s.Time;
        if (s.Face == 255.0f)
            lastFace = s.Time;
        // longDone is the first sample at which the long text is hidden again after having been
        // fully shown.
        if (longPeak == 255.0f && s.Long == 0.0f && longDone < 0)
            longDone = s.Time;
        if (s.Short > 0.0f && shortStart < 0)
            shortStart = s.Time;
    }
    // Both texts reach full opacity, one after the other.
    EXPECT_EQ(longPeak, 255.0f);
    EXPECT_EQ(shortPeak, 255.0f);
    ASSERT_GT(longDone, 0);
    EXPECT_GT(shortStart, longDone);
    // The face stays fully shown from the first text's show to the second's.
    for (const Sample& s : m_Trace)
    {
        // Between the face's first full showing and the second text's start, the face never dims.
        if (s.Time >= firstFace && s.Time <= shortStart)
        {
            EXPECT_EQ(s.Face, 255.0f) << s.Time;
        }
    }
    EXPECT_GT(lastFace, shortStart);
    // The last sample has the face hidden.
    EXPECT_EQ(m_Trace.back().Face, 0.0f);
    EXPECT_TRUE(m_Animator->GetAnimation().IsFinished(10000 + 8000));
}

TEST_F(KovoCommAnimator, AMessageWaitsForItsVoiceAndForTheOpenPopup)
{
    // While the voice plays, the message is held on screen.
    m_Communicator.m_VoiceFinished = false;
    ASSERT_TRUE(m_Animator->AddMessage(m_Short.get(), &m_Face, "empty.wav"));
    // Closed: nothing fades in.
    RunUntil(1000, 20, 1000000);
    EXPECT_EQ(m_Short->GetAlpha(), 0.0f);
    m_Communicator.m_State = IKovoCommunicator::STATE_OPEN;
    // The pop-up is open from the first of these frames.
    RunUntil(6000, 20, 0);
    // Display time (1000) long over, the voice still plays: still shown.
    EXPECT_EQ(m_Short->GetAlpha(), 255.0f);
    // Lock 0 is kept while the voice plays.
    EXPECT_TRUE(m_Communicator.m_Released.empty());
    m_Communicator.m_VoiceFinished = true;
    RunUntil(7000, 20, 0);
    // Once the voice is done, the text fades out within the next 1000 ms and its lock is released.
    EXPECT_EQ(m_Short->GetAlpha(), 0.0f);
    EXPECT_EQ(m_Communicator.m_Released, (std::vector<int>{0}));
}

TEST_F(KovoCommAnimator, WithoutFadeTimeTheTextJumpsInAndOut)
{
    // A fade time of 0.
    m_Animator = std::make_unique<CKovoCommAnimator>(&m_Communicator, 0);
    m_Communicator.m_State = IKovoCommunicator::STATE_OPEN;
    ASSERT_TRUE(m_Animator->AddMessage(m_Short.get(), &m_Face, ""));
    std::vector<float> alphas;
    // Frames every 100 ms from 0 to 2000.
    for (int t = 0; t <= 2000; t += 100)
    {
        m_Animator->DoOnFrameCall(t, 100);
        alphas.push_back(m_Short->GetAlpha());
    }
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), 255.0f), alphas.end());
    // Every sample after the first is either hidden or fully shown.
    for (size_t i = 1; i < alphas.size(); ++i)
        EXPECT_TRUE(alphas[i] == 0.0f || alphas[i] == 255.0f) << i;
    EXPECT_EQ(alphas.back(), 0.0f);
}

TEST_F(KovoCommAnimator, PortraitFramesAndBrokenCellsFailTheirChecks)
{
    // Building the cell with a null portrait fails this check.
    EXPECT_ASSERTION(CKovoCommPortraitCell(0, 0, 0, 0, &m_Communicator, nullptr, true), "m_Portrait != 0");
    // A fade out that began cannot be called off.
    CKovoCommPortraitCell cell(0, 0, 0, 0, &m_Communicator, &m_Face, true);
    EXPECT_TRUE(cell.SetFadeOut(false));
    EXPECT_FALSE(cell.GetFadeOut());
}
