// Reading typed console lines into a command word and ten tokens.
#include "KovoConsoleCommand.h"

#include "NaloSetting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The expected arguments fill the first slots; every slot past them must be empty.
struct ParseCase
{
    const char* m_Line;
    bool m_Ok;
    const char* m_Word;
    std::vector<std::string> m_Arguments; // the leading non-empty ones
    const char* m_Error;
};

// Quoted text stays one token with its quotes, a dot is a token of its own, and beyond ten tokens
// the rest, even '%', is dropped; a line starting with a dot has no command word, and '%' within
// the ten is a syntax error.
TEST(ConsoleCommandTest, LinesSplitIntoAWordAndTokensOrAnError)
{
    const std::string noCommand = "ERROR: Expected a command (type HELP for help)";
    const ParseCase cases[] = {
        {"Gamma = 1.5", true, "Gamma", {"=", "1.5"}, ""},
        {"  map 'Level 2' x", true, "map", {"'Level 2'", "x"}, ""},
        {"map \"a\"", true, "map", {"\"a\""}, ""},
        {"x -1.5 +2 3.25", true, "x", {"-1.5", "+2", "3.25"}, ""},
        {"exec Door1.open", true, "exec", {"Door1", ".", "open"}, ""},
        {"a 1 2 3 4 5 6 7 8 9 10 11 %", true, "a", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, ""},
        {"", false, "", {}, noCommand.c_str()},
        {"   ", false, "", {}, noCommand.c_str()},
        {".x", false, "", {}, noCommand.c_str()},
        {"a %", false, "a", {}, "ERROR: Syntax error near '%'"},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.m_Line);
        std::string word, error;
        std::string arguments[KOVO_CONSOLE_ARGUMENTS];
        EXPECT_EQ(ParseConsoleCommand(c.m_Line, word, arguments, error), c.m_Ok);
        EXPECT_EQ(word, c.m_Word);
        EXPECT_EQ(error, c.m_Error);
        // After a failure only the word and the error are checked.
        if (!c.m_Ok)
            continue;
        for (size_t i = 0; i < KOVO_CONSOLE_ARGUMENTS; ++i)
            EXPECT_EQ(arguments[i], i < c.m_Arguments.size() ? c.m_Arguments[i] : std::string()) << i;
    }
}

TEST(ConsoleCommandTest, AnUnclosedStringIsAnError)
{
    std::string word, error;
    std::string arguments[KOVO_CONSOLE_ARGUMENTS];
    EXPECT_FALSE(ParseConsoleCommand("map 'open", word, arguments, error));
    EXPECT_FALSE(error.empty());
}

// Names agree when they match over the shorter one's length without regard to case, so an empty
// name agrees with any, while "Game" parts from "Gamma" at the fourth letter; a setting value is
// cut to MAX_LENGTH and keeps its quotes.
TEST(ConsoleCommandTest, NamesAgreeOverTheShorterAndValuesFitASetting)
{
    EXPECT_TRUE(ConsoleNamesAgree("DebugKeys", "DEBUG"));
    EXPECT_TRUE(ConsoleNamesAgree("Debug", "debugkeysmore"));
    EXPECT_TRUE(ConsoleNamesAgree("Gamma", ""));
    EXPECT_FALSE(ConsoleNamesAgree("Gamma", "Game"));
    EXPECT_EQ(ConsoleSettingValue(std::string(5000, 'x')).size(), static_cast<size_t>(CNaloSetting::MAX_LENGTH));
    EXPECT_EQ(ConsoleSettingValue("'1.5'"), "'1.5'");
}
} // namespace
