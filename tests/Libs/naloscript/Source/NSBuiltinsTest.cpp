// The built-in functions, called through NSBuiltinTable as linked items call them.
#include "NSBuiltins.h"

#include "NSLinkError.h"
#include "NSLinkTable.h"
#include "Runtime/PlatformRandom.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace
{
// Registers the built-ins, which is harmless when repeated, and looks the name up as a function.
// It then turns the stored word back into a native function pointer and calls it. An unknown name
// throws runtime_error, so a misspelt name fails the test instead of calling through an unset
// word.
CNSVnt Call(const char* a_Name, const CNSArgList& a_Args = CNSArgList())
{
    RegisterBuiltinFunctions();
    NSWord word = 0;
    if (!NSBuiltinTable().Find(NSBK_FUNCTION, a_Name, word))
        throw std::runtime_error(std::string("no built-in ") + a_Name);
    return NSWordToFunction<NSNativeFunction>(word)(a_Args);
}

// Covers the (text, count) argument shape that strleft and strright share.
CNSVnt Text(const char* a_Name, const char* a_Text, int32_t a_Count)
{
    return Call(a_Name, CNSArgList(CNSVnt(a_Text), CNSVnt(a_Count)));
}
}  // namespace

TEST(NSBuiltins, RegisteredOnceInOrder)
{
    // Registering a second time leaves the table at 12 entries, still in registration order.
    RegisterBuiltinFunctions();
    RegisterBuiltinFunctions();
    const char* const names[] = {"rand", "randperc", "srand", "clock", "kbhit", "getch",
                                 "time", "strleft", "strright", "strmid", "strfind", "puts"};
    const CNSLinkTable& table = NSBuiltinTable();
    ASSERT_EQ(table.Count(), 12);
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(table.Get(i).GetName(), names[i]);
        EXPECT_EQ(table.Get(i).GetKind(), NSBK_FUNCTION);
        EXPECT_FALSE(table.Get(i).GetPassName());
    }
    NSWord word = 0;
    // The lookup ignores case: "StrLeft" finds strleft.
    EXPECT_TRUE(table.Find(NSBK_FUNCTION, "StrLeft", word));
}

TEST(NSBuiltins, TextFunctions)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t count;
        const char* result;
    };
    // Counts above the length clamp to the whole string. A negative count means the whole string
    // for strleft but an empty string for strright.
    const Case cases[] = {
        {"strleft", "abcdef", 2, "ab"},      {"strleft", "abcdef", 10, "abcdef"},
        {"strleft", "abcdef", -1, "abcdef"}, {"strleft", "abcdef", 0, ""},
        {"strright", "abcdef", 2, "ef"},     {"strright", "abcdef", 0, ""},
        {"strright", "abcdef", -4, ""},      {"strright", "abcdef", 6, "abcdef"},
        {"strright", "abcdef", 99, "abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.name, c.text, c.count).GetString(), c.result) << c.name << " " << c.text << " " << c.count;

    struct MidCase
    {
        int32_t start;
        int32_t count;
        const char* result;
    };
    // Start is zero-based: (1,2) gives "bc". (4,5) is cut to "ef" at the end, and -3 with count 2
    // gives "ab" as if it started at 0. A negative count, or a start equal to the length 6, gives
    // "".
    const MidCase mids[] = {{1, 2, "bc"}, {4, 5, "ef"}, {-3, 2, "ab"}, {0, 0, ""}, {2, -1, ""}, {6, 3, ""}};
    for (const MidCase& c : mids)
        EXPECT_EQ(Call("strmid", CNSArgList(CNSVnt("abcdef"), CNSVnt(c.start), CNSVnt(c.count))).GetString(),
                  c.result)
            << c.start << " " << c.count;
    // A start of 7, past the end of the 6-character text, throws std::out_of_range carrying this
    // exact message.
    try
    {
        Call("strmid", CNSArgList(CNSVnt("abcdef"), CNSVnt(7), CNSVnt(1)));
        FAIL() << "nothing thrown";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "invalid string position");
    }

    // strfind returns the zero-based position of the first match. It returns -1 when the text is
    // absent or longer than the haystack, and 0 for an empty needle.
    EXPECT_EQ(Call("strfind", CNSArgList(CNSVnt("abcabc"), CNSVnt("bc"))).GetInt(), 1);
    EXPECT_EQ(Call("strfind", CNSArgList(CNSVnt("abcabc"), CNSVnt("x"))).GetInt(), -1);
    EXPECT_EQ(Call("strfind", CNSArgList(CNSVnt("abcabc"), CNSVnt(""))).GetInt(), 0);
    EXPECT_EQ(Call("strfind", CNSArgList(CNSVnt("ab"), CNSVnt("abc"))).GetInt(), -1);
}

TEST(NSBuiltins, WrongArgumentsFailWithoutCrashing)
{
    // A number where text is expected throws logic_error, a missing argument throws out_of_range,
    // and a double passed to puts throws logic_error, so bad calls end in exceptions.
    EXPECT_THROW(Call("strleft", CNSArgList(CNSVnt(1), CNSVnt(1))), std::logic_error);
    EXPECT_THROW(Call("strleft"), std::out_of_range);
    EXPECT_THROW(Call("puts", CNSArgList(CNSVnt(2.0))), std::logic_error);
}

TEST(NSBuiltins, RandomNumbersFollowTheRuntimeSequence)
{
    // Seeding both the built-in and the platform generator with 4238 gives the same sequence, so
    // rand's first result is the first PlatformRand draw divided by 32767.
    Call("srand", CNSArgList(CNSVnt(4238)));
    PlatformSRand(4238);
    const int first = PlatformRand();
    Call("srand", CNSArgList(CNSVnt(4238)));
    const CNSVnt value = Call("rand");
    ASSERT_TRUE(value.IsDbl());
    EXPECT_DOUBLE_EQ(value.GetDouble(), first * (1.0 / 32767.0));

    for (int i = 0; i < 200; ++i)
    {
        const double r = Call("rand").GetDouble();
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
        // randperc with 0 percent never succeeds and with 100 always does.
        EXPECT_EQ(Call("randperc", CNSArgList(CNSVnt(0.0))).GetInt(), 0);
        EXPECT_EQ(Call("randperc", CNSArgList(CNSVnt(100.0))).GetInt(), 1);
    }
    // randperc draws r and compares r * 100 / 32768 with the percent.
    PlatformSRand(1);
    const int draw = PlatformRand();
    Call("srand", CNSArgList(CNSVnt(1)));
    // 0.0030517578125 is exactly 100/32768, so this percent equals r * 100 / 32768 for the
    // reseeded draw. Equality gives 0 and a tiny excess gives 1, so the percent must be strictly
    // greater.
    EXPECT_EQ(Call("randperc", CNSArgList(CNSVnt(draw * 0.0030517578125))).GetInt(), 0);
    Call("srand", CNSArgList(CNSVnt(1)));
    EXPECT_EQ(Call("randperc", CNSArgList(CNSVnt(draw * 0.0030517578125 + 1e-9))).GetInt(), 1);
    // srand returns a void value.
    EXPECT_EQ(Call("srand", CNSArgList(CNSVnt(1))).GetType(), NST_VOID);
}

TEST(NSBuiltins, ClockTimeAndKeys)
{
    // clock is non-negative and does not decrease between two calls.
    const int32_t first = Call("clock").GetInt();
    EXPECT_GE(first, 0);
    EXPECT_GE(Call("clock").GetInt(), first);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // time is compared with the system clock's seconds since the epoch, truncated to int32, and
    // must be within 5 seconds.
    EXPECT_NEAR(static_cast<double>(Call("time").GetInt()), static_cast<double>(static_cast<int32_t>(now)), 5.0);
    // Under the test runner kbhit reports no key.
    EXPECT_EQ(Call("kbhit").GetInt(), 0);
}

// A program whose standard input is no terminal (here a pipe holding data)
// has no console keys: the check says none, the read returns -1 at once.
TEST(NSBuiltins, NoConsoleKeysWithoutATerminal)
{
    // The byte written into the pipe gives standard input data to read, but the input is still not
    // a terminal.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::write(pipeEnds[1], "k", 1), 1);
    // The original standard input is saved here so dup2 can restore it. The results are checked
    // only after the restore, so stdin is back in place before any expectation runs.
    const int savedInput = ::dup(STDIN_FILENO);
    ASSERT_GE(savedInput, 0);
    ASSERT_EQ(::dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
    const int32_t hit = Call("kbhit").GetInt();
    const int32_t key = Call("getch").GetInt();
    ::dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(key, -1);
}

TEST(NSBuiltins, PutsWritesALineToStandardOutput)
{
    // Captures stdout so that puts' output, including the newline it adds, can be compared
    // exactly.
    testing::internal::CaptureStdout();
    const CNSVnt result = Call("puts", CNSArgList(CNSVnt("hello script")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello script\n");
    EXPECT_EQ(result.GetType(), NST_VOID);
}
