// The value stack: growth and overflow, typed pushes and pops, text ownership
// and checked access.
#include "NSValueStack.h"

#include "NSRuntimeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{
// Runs the action and returns the code of the CNSRuntimeError it throws, or 0 if it finishes; any
// other exception type passes through to the test.
int32_t ErrorCode(const std::function<void()>& a_Action)
{
    try
    {
        a_Action();
    }
    catch (const CNSRuntimeError& e)
    {
        return e.GetCode();
    }
    return 0;
}
}  // namespace

TEST(CNSValueStack, StartsEmptyAndGrowsInSteps)
{
    CNSValueStack stack;
    EXPECT_EQ(stack.GetTop(), 0);
    // A new stack starts with a 10000-byte buffer and top 0.
    EXPECT_EQ(stack.GetCapacity(), 10000);
    // 2500 four-byte words fill exactly 10000 bytes, so no growth is needed yet.
    for (int i = 0; i < 2500; ++i)
        stack.PushWord(static_cast<uint32_t>(i));
    EXPECT_EQ(stack.GetCapacity(), 10000);
    // The 2501st word needs 10004 bytes, so the buffer grows by one step of 5000 to 15000.
    stack.PushWord(2500);
    EXPECT_EQ(stack.GetCapacity(), 15000);
    EXPECT_EQ(stack.GetTop(), 10004);
    // Contents survive the move to the larger buffer.
    EXPECT_EQ(stack.GetWord(0), 0u);
    // Word i sits at offset 4 * i, so the 2500th word (value 2499) is at 9996.
    EXPECT_EQ(stack.GetWord(9996), 2499u);
}

TEST(CNSValueStack, OverflowsAt100000BytesAndKeepsItsContents)
{
    CNSValueStack stack;
    // Stops at 99996 bytes (24999 words), with the buffer grown in 5000-byte steps up to the
    // 100000-byte limit.
    while (stack.GetTop() < 100000 - 4)
        stack.PushWord(7);
    EXPECT_EQ(stack.GetCapacity(), 100000);
    // Eight bytes no longer fit; the push does not happen.
    EXPECT_EQ(ErrorCode([&] { stack.PushDouble(1.0); }), NSERR_STACK_OVERFLOW);
    // The failed push leaves top unchanged.
    EXPECT_EQ(stack.GetTop(), 100000 - 4);
    // A text takes one 4-byte slot, so it fills the stack to exactly 100000.
    EXPECT_EQ(ErrorCode([&] { stack.PushText("x"); }), 0);  // four still fit
    EXPECT_EQ(stack.GetTextCount(), 1);
    EXPECT_EQ(ErrorCode([&] { stack.PushWord(1); }), NSERR_STACK_OVERFLOW);
    EXPECT_EQ(stack.GetTop(), 100000);
    // The slot still holds its text id after the overflow.
    EXPECT_EQ(stack.PopText(), "x");
    // The last word pushed before the text is at 100000 - 8.
    EXPECT_EQ(stack.GetWord(100000 - 8), 7u);
}

TEST(CNSValueStack, TypedValuesRoundTrip)
{
    CNSValueStack stack;
    stack.PushValue(CNSVnt(2.5));
    stack.PushValue(CNSVnt("text"));
    stack.PushValue(CNSVnt(NSHandle{77}));
    stack.PushValue(CNSVnt(-3));
    stack.PushValue(CNSVnt());
    // A Double takes 8 bytes; a String, Class, Int or Void each take 4, so 24 in total.
    EXPECT_EQ(stack.GetTop(), 8 + 4 + 4 + 4 + 4);
    EXPECT_EQ(stack.GetTextCount(), 1);

    EXPECT_TRUE(stack.GetValue(0, NST_DOUBLE).Equals(CNSVnt(2.5)));
    EXPECT_TRUE(stack.GetValue(8, NST_STRING).Equals(CNSVnt("text")));
    EXPECT_EQ(stack.GetTextCount(), 1);  // reading copies, the slot keeps its text

    // The stack keeps no tags, so each pop names the type of its slot, here in reverse push order.
    EXPECT_TRUE(stack.PopValue(NST_VOID).Equals(CNSVnt(0)));  // every other type pops an Int
    EXPECT_TRUE(stack.PopValue(NST_INT).Equals(CNSVnt(-3)));
    EXPECT_TRUE(stack.PopValue(NST_CLASS).Equals(CNSVnt(NSHandle{77})));
    EXPECT_TRUE(stack.PopValue(NST_STRING).Equals(CNSVnt("text")));
    // Popping the String slot releases its text.
    EXPECT_EQ(stack.GetTextCount(), 0);
    EXPECT_TRUE(stack.PopValue(NST_DOUBLE).Equals(CNSVnt(2.5)));
    EXPECT_EQ(stack.GetTop(), 0);
}

TEST(CNSValueStack, DefaultsAndDiscards)
{
    CNSValueStack stack;
    stack.PushDefault(NST_DOUBLE);
    // A Double default takes 8 bytes.
    EXPECT_EQ(stack.GetTop(), 8);
    stack.PushDefault(NST_STRING);
    stack.PushDefault(NST_CLASS);
    stack.PushDefault(NST_INT);
    // The String default comes after the 8-byte Double, at offset 8, and reads as empty.
    EXPECT_EQ(stack.GetValue(8, NST_STRING).GetString(), "");
    EXPECT_EQ(stack.GetValue(12, NST_CLASS).GetHandle(), NSHandle{0});
    // Discard removes the size of the named type: 24 - 4 = 16.
    stack.Discard(NST_INT);
    EXPECT_EQ(stack.GetTop(), 16);
    stack.Discard(NST_CLASS);
    // Discarding a String slot frees its text, as popping does.
    stack.Discard(NST_STRING);
    EXPECT_EQ(stack.GetTextCount(), 0);
    EXPECT_TRUE(stack.PopValue(NST_DOUBLE).Equals(CNSVnt(0.0)));
}

TEST(CNSValueStack, SettingInPlaceReplacesTexts)
{
    CNSValueStack stack;
    stack.PushDefault(NST_STRING);
    stack.PushDefault(NST_DOUBLE);
    stack.SetValue(0, CNSVnt("abc"));
    // Overwriting a String slot replaces its text instead of adding a second one.
    stack.SetValue(0, CNSVnt("longer text"));
    EXPECT_EQ(stack.GetTextCount(), 1);
    // The Double slot at offset 4 spans bytes 4 to 12.
    stack.SetValue(4, CNSVnt(1.25));
    EXPECT_EQ(stack.GetText(0), "longer text");
    EXPECT_DOUBLE_EQ(stack.GetDouble(4), 1.25);
    stack.SetWord(4, 9);
    EXPECT_EQ(stack.GetWord(4), 9u);
}

TEST(CNSValueStack, ArgumentsAndIndicesKeepTheirOrder)
{
    CNSValueStack stack;
    // Arguments go on in list order: Int at 0, String at 4, Double at 8, for 16 bytes.
    stack.PushArgs(CNSArgList(CNSVnt(1), CNSVnt("two"), CNSVnt(3.0)));
    EXPECT_EQ(stack.GetTop(), 16);
    EXPECT_EQ(stack.GetValue(0, NST_INT).GetInt(), 1);
    EXPECT_EQ(stack.GetValue(4, NST_STRING).GetString(), "two");

    stack.PushWord(3);
    stack.PushWord(7);
    // The indices come back in push order (3, then 7), not pop order, and 8 bytes are removed.
    EXPECT_EQ(stack.PopIndices(2), (CNSIndexList{3, 7}));
    EXPECT_EQ(stack.GetTop(), 16);
    // PushHandle returns the new top, 16 + 4, not the slot's offset.
    EXPECT_EQ(stack.PushHandle(5), 20);
}

TEST(CNSValueStack, AccessOutsideTheValuesIsARuntimeError)
{
    CNSValueStack stack;
    EXPECT_EQ(ErrorCode([&] { stack.PopWord(); }), NSERR_STACK_ACCESS);
    EXPECT_EQ(ErrorCode([&] { stack.Discard(NST_STRING); }), NSERR_STACK_ACCESS);
    stack.PushWord(1);
    // Only 4 bytes are on the stack; a Double needs 8.
    EXPECT_EQ(ErrorCode([&] { stack.PopDouble(); }), NSERR_STACK_ACCESS);
    EXPECT_EQ(ErrorCode([&] { stack.GetDouble(0); }), NSERR_STACK_ACCESS);
    EXPECT_EQ(ErrorCode([&] { stack.GetWord(-4); }), NSERR_STACK_ACCESS);
    // Offset 4 equals top, so it lies outside the values.
    EXPECT_EQ(ErrorCode([&] { stack.SetWord(4, 0); }), NSERR_STACK_ACCESS);
    // 2147483644 + 4 exceeds INT32_MAX; an access error is expected, not a bound that wraps
    // around.
    EXPECT_EQ(ErrorCode([&] { stack.SetText(2147483644, "x"); }), NSERR_STACK_ACCESS);
    // Two indices need 8 bytes but only 4 are there; a negative count is rejected too.
    EXPECT_EQ(ErrorCode([&] { stack.PopIndices(2); }), NSERR_STACK_ACCESS);
    EXPECT_EQ(ErrorCode([&] { stack.PopIndices(-1); }), NSERR_STACK_ACCESS);
    // None of the failed calls moved top.
    EXPECT_EQ(stack.GetTop(), 4);
}

TEST(CNSValueStack, TextsAreFreedOnlyThroughTheirOwnSlot)
{
    CNSValueStack stack;
    stack.PushText("owned");
    // A damaged unit copies the id word into another slot and pops it as text.
    stack.PushWord(stack.GetWord(0));
    // Popping the copy yields the text but does not free it, because the copy is not the text's
    // own slot.
    EXPECT_EQ(stack.PopText(), "owned");
    EXPECT_EQ(stack.GetTextCount(), 1);
    EXPECT_EQ(stack.GetText(0), "owned");
    // Words that are no text id read as the empty text.
    stack.PushWord(12345);
    EXPECT_EQ(stack.PopText(), "");
    // The original slot still frees its text.
    EXPECT_EQ(stack.PopText(), "owned");
    EXPECT_EQ(stack.GetTextCount(), 0);
}

TEST(CNSValueStack, UnwindFreesTheTextsAboveTheNewTop)
{
    CNSValueStack stack;
    stack.PushText("global");
    const int32_t depth = stack.GetTop();
    stack.PushText("argument");
    stack.PushWord(1);
    stack.PushText("local");
    EXPECT_EQ(stack.GetTextCount(), 3);
    // Unwind frees every text in the slots above depth (4), including texts that sit around plain
    // words.
    stack.Unwind(depth);
    EXPECT_EQ(stack.GetTop(), depth);
    EXPECT_EQ(stack.GetTextCount(), 1);
    EXPECT_EQ(stack.GetText(0), "global");
}

TEST(NSSizeOfType, DoubleTakesEightBytes)
{
    EXPECT_EQ(NSSizeOfType(NST_DOUBLE), 8);
    // Every type except Double takes 4 bytes, including the unknown tag 17.
    for (int32_t type : {int32_t{NST_VOID}, int32_t{NST_INT}, int32_t{NST_STRING}, int32_t{NST_CLASS}, int32_t{17}})
        EXPECT_EQ(NSSizeOfType(type), 4);
}

TEST(CNSValueStack, ArrayBlocksHoldElementsOfTheirType)
{
    CNSValueStack stack;
    ASSERT_TRUE(stack.PushBlock(NST_STRING, 3));
    ASSERT_TRUE(stack.PushBlock(NST_DOUBLE, 2));
    ASSERT_TRUE(stack.PushBlock(NST_INT, 0));
    // Each block takes one 4-byte slot, so the blocks are at offsets 0, 4 and 8.
    EXPECT_EQ(stack.GetTop(), 12);
    EXPECT_EQ(stack.GetBlockCount(), 3);

    // Never-written elements read as the type's default.
    EXPECT_TRUE(stack.GetElement(0, 2).Equals(CNSVnt("")));
    EXPECT_TRUE(stack.GetElement(4, 1).Equals(CNSVnt(0.0)));
    stack.SetElement(0, 1, CNSVnt("abc"));
    EXPECT_TRUE(stack.GetElement(0, 1).Equals(CNSVnt("abc")));
    stack.SetElement(4, 0, CNSVnt(2.5));
    EXPECT_TRUE(stack.GetElement(4, 0).Equals(CNSVnt(2.5)));

    // The index is range-checked as a 64-bit value: negative, equal to the count, and 2^40 all
    // fail.
    for (int64_t index : {int64_t{-1}, int64_t{3}, int64_t{1} << 40})
        EXPECT_EQ(ErrorCode([&] { stack.GetElement(0, index); }), NSERR_STACK_ACCESS) << index;
    EXPECT_EQ(ErrorCode([&] { stack.GetElement(8, 0); }), NSERR_STACK_ACCESS);  // empty block
    // A type mismatch throws logic_error, not a runtime error.
    EXPECT_THROW(stack.SetElement(0, 0, CNSVnt(1)), std::logic_error);         // a String element needs a text

    // Each PopBlock removes the most recent block: first the one at 8, then the one at 4.
    stack.PopBlock();
    stack.PopBlock();
    EXPECT_EQ(stack.GetBlockCount(), 1);
    // Rejected counts return false and push no slot, so top stays 4.
    EXPECT_FALSE(stack.PushBlock(NST_INT, -1));
    EXPECT_FALSE(stack.PushBlock(NST_INT, CNSValueStack::MAX_BLOCK_ELEMENTS + 1));
    EXPECT_EQ(stack.GetTop(), 4);

    stack.PushWord(0);  // no block behind this slot
    EXPECT_EQ(ErrorCode([&] { stack.GetElement(4, 0); }), NSERR_STACK_ACCESS);
    // Unwind also releases the blocks whose slots lie above the new top.
    stack.Unwind(0);
    EXPECT_EQ(stack.GetBlockCount(), 0);

    // All blocks together are limited too; freeing one makes room again.
    const int64_t most = CNSValueStack::MAX_TOTAL_ELEMENTS / CNSValueStack::MAX_BLOCK_ELEMENTS;
    // Fills the total element limit with full-size blocks, so even one more element is refused.
    for (int64_t i = 0; i < most; ++i)
        ASSERT_TRUE(stack.PushBlock(NST_INT, CNSValueStack::MAX_BLOCK_ELEMENTS));
    EXPECT_FALSE(stack.PushBlock(NST_INT, 1));
    stack.PopBlock();
    EXPECT_TRUE(stack.PushBlock(NST_INT, 1));
    stack.Unwind(0);
}
