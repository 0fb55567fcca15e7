// The tools' shared number reader takes whole finite numbers only, and the
// name check refuses what a shell user mistypes as an option.
#include "ToolArgs/ToolArgs.h"

#include <gtest/gtest.h>

#include <string>

TEST(ToolArgs, NumbersAreWholeAndFinite)
{
    // One input text, whether ParseNumber must accept it, and the value expected when it does.
    struct Case
    {
        const char* Text;
        bool Ok;
        double Value;
    };
    // The refused cases cover empty text, surrounding spaces, trailing letters, NaN and infinity
    // in either case, an overflowing exponent, hex, an option-like word and a comma as the decimal
    // mark.
    const Case cases[] = {
        {"440", true, 440},    {"-3.5", true, -3.5}, {"1e3", true, 1000}, {"0", true, 0},
        {".5", true, 0.5},     {"", false, 0},       {"abc", false, 0},   {"12x", false, 0},
        {" 1", false, 0},      {"1 ", false, 0},     {"nan", false, 0},   {"NaN", false, 0},
        {"inf", false, 0},     {"-inf", false, 0},   {"1e999", false, 0}, {"0x10", false, 0},
        {"--help", false, 0},  {"1,5", false, 0},
    };
    for (const Case& c : cases)
    {
        // No accepted case produces -7, so finding -7 afterwards shows a refused text left the
        // value untouched.
        double value = -7;
        EXPECT_EQ(ToolArgs::ParseNumber(c.Text, value), c.Ok) << "'" << c.Text << "'";
        EXPECT_EQ(value, c.Ok ? c.Value : -7) << "'" << c.Text << "': a refused text leaves the value";
    }
    double value = 0;
    // The three-character view holds an embedded zero byte. It must be refused even though "5"
    // alone would parse.
    EXPECT_FALSE(ToolArgs::ParseNumber(std::string_view("5\0x", 3), value)) << "the whole text counts";
}

TEST(ToolArgs, HelpAndOptionLikeNames)
{
    EXPECT_TRUE(ToolArgs::IsHelp("--help"));
    EXPECT_TRUE(ToolArgs::IsHelp("-h"));
    EXPECT_FALSE(ToolArgs::IsHelp("help"));
    char program[] = "tool", out[] = "out.wav", help[] = "--help";
    char* withHelp[] = {program, out, help};
    EXPECT_TRUE(ToolArgs::WantsHelp(3, withHelp));
    // With argc 2 the "--help" at index 2 lies past the count, so it must not be seen.
    EXPECT_FALSE(ToolArgs::WantsHelp(2, withHelp));
    // Empty names and names starting with a dash are refused. A dash inside a name, or behind a
    // "./" prefix, is accepted.
    for (const char* bad : {"", "-", "--help", "-x", "--out"})
        EXPECT_TRUE(ToolArgs::IsBadName(bad)) << "'" << bad << "'";
    for (const char* good : {"out.wav", "./-x", "a-b", "/tmp/x"})
        EXPECT_FALSE(ToolArgs::IsBadName(good)) << "'" << good << "'";
    EXPECT_EQ(ToolArgs::NotANumber("kovo_wavwriter", "HERTZ", "abc"),
              "kovo_wavwriter: HERTZ must be a number, not 'abc'");
}
