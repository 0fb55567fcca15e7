// Communicator portraits and messages without an engine: opacity clamping,
// the frame animation's end rules, and message names of text ids.
#include "KovoCommMessage.h"
#include "KovoCommPortrait.h"
#include "KovoText.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A portrait of a_Frames frames (no bitmaps needed for stepping) with regular steps.
struct Portrait : CKovoCommPortrait
{
    // The base constructor supplies frame 0, so the loop adds a_Frames - 1 further frames, making
    // a_Frames in all.
    Portrait(int a_Frames, int a_Type) : CKovoCommPortrait("Face", CNaloRCPointer<CKovoBitmap>())
    {
        for (int i = 1; i < a_Frames; ++i)
            AddBitmap(CNaloRCPointer<CKovoBitmap>());
        EXPECT_FALSE(SetAnimation(true, a_Type, 0.1f));
    }
};

// Each step updates before reading, so the first recorded index is the frame after the starting
// one.
std::vector<int> Steps(CKovoCommPortrait& a_Portrait, int a_Count)
{
    std::vector<int> indices;
    for (int i = 0; i < a_Count; ++i)
    {
        a_Portrait.UpdateAnimation();
        indices.push_back(a_Portrait.GetAnimIndex());
    }
    return indices;
}
} // namespace

TEST(KovoCommPortrait, OpacitiesAreClampedToTheByteRange)
{
    CKovoCommPortrait portrait("Face", CNaloRCPointer<CKovoBitmap>());
    CKovoCommMessage message("Unknown", 0);
    // Values below 0 become 0 and values above 255 become 255, while 12.5 is stored unrounded;
    // portraits and messages follow the same rule.
    for (const auto& [value, stored] : std::vector<std::pair<float, float>>{{-3.0f, 0.0f}, {300.0f, 255.0f}, {12.5f, 12.5f}})
    {
        portrait.SetAlpha(value);
        message.SetAlpha(value);
        EXPECT_EQ(portrait.GetAlpha(), stored) << value;
        EXPECT_EQ(message.GetAlpha(), stored) << value;
    }
}

TEST(KovoCommPortrait, EachTypeHasItsOwnEndRule)
{
    SetNaloAssertHandler(kovotest::RecordingHandler);
    Portrait pingPong(3, CPAT_PINGPONG);
    // With three frames, ping-pong shows each end frame twice before turning: 1, 2, 2, 1, 0, 0,
    // then 1 again.
    EXPECT_EQ(Steps(pingPong, 9), (std::vector<int>{1, 2, 2, 1, 0, 0, 1, 2, 2}));

    Portrait once(3, CPAT_ONCE);
    // Once stops on the last frame and the type turns to CPAT_NONE, after which another step fails
    // an assertion.
    EXPECT_EQ(Steps(once, 3), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(once.GetAnimType(), CPAT_NONE);
    EXPECT_ASSERTION(once.UpdateAnimation(), "false");
    EXPECT_EQ(kovotest::g_LastMessage, "Illegal type here (CPAT_NONE)!");

    Portrait loop(1, CPAT_LOOP);
    EXPECT_EQ(Steps(loop, 3), (std::vector<int>{0, 0, 0}));

    // The unknown type 9 passes the first step and fails only on the second.
    Portrait odd(2, 9);
    odd.UpdateAnimation();
    EXPECT_ASSERTION(odd.UpdateAnimation(), "false");
    EXPECT_EQ(kovotest::g_LastMessage, "Unknown type 9!");

    // Random steps may jump two frames; the end rule still gives a valid frame.
    CKovoCommPortrait random("Face", CNaloRCPointer<CKovoBitmap>());
    for (int i = 1; i < 4; ++i)
        random.AddBitmap(CNaloRCPointer<CKovoBitmap>());
    EXPECT_TRUE(random.GetRandomStep());
    for (int index : Steps(random, 50))
        EXPECT_TRUE(index >= 0 && index < 4) << index;
}

TEST(KovoCommMessage, TextMessagesAreNamedByKeyArgumentAndArticle)
{
    const std::string key = GetTextKeyName(12);
    ASSERT_FALSE(key.empty());
    // A text message name is the text's key, the argument and TRUE or FALSE joined by colons, so
    // text 12 without an argument ends in "::FALSE".
    EXPECT_EQ(MakeCommTextMessageName(12, "", false), key + "::FALSE");
    EXPECT_EQ(MakeCommTextMessageName(12, "laser", true), key + ":laser:TRUE");
}
