// Compare functions, path helpers, words of the command line and the
// command tokenizer.
#include "NaloCompare.h"
#include "NaloException.h"
#include "NaloPath.h"
#include "NaloText.h"
#include "NaloTokenizer.h"

#include "UtilityTestSupport.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
// Tests the string comparison helpers, path splitting and joining, file lookup, blank-separated
// words and the console command tokenizer against fixed inputs. TempFolderTest gives each test a
// fresh folder and makes it the working directory, so relative paths such as ".\\Levels\\Level1_1"
// resolve to the files the test writes there. The comparison functions answer 0, 1 or 2 for less,
// equal or greater. The tokenizer is driven through Tokens, which gathers tokens until an empty
// one or an error.
class Text : public kovotest::TempFolderTest
{
};

// Calls GetNextToken with one shared position until it fails, copying the error out if asked, or
// until it yields an empty token, which these tests take as the end of the line.
std::vector<std::string> Tokens(const std::string& a_Line, std::string* a_Error = nullptr)
{
    std::vector<std::string> tokens;
    size_t position = 0;
    std::string token, error;
    while (true)
    {
        if (!GetNextToken(a_Line, token, error, position))
        {
            if (a_Error)
                *a_Error = error;
            break;
        }
        tokens.push_back(token);
        // The empty end token is pushed before the loop stops, so every successful list ends in
        // "".
        if (token.empty())
            break;
    }
    return tokens;
}
} // namespace

TEST_F(Text, CompareFunctionsAnswerThreeWays)
{
    // A prefix sorts first, and the compare is case-sensitive: "B" (66) is less than "a" (97).
    EXPECT_EQ(NaloCompareStrings("ab", "abc"), 0);
    EXPECT_EQ(NaloCompareStrings("abc", "ab"), 2);
    EXPECT_EQ(NaloCompareStrings("B", "a"), 0);
    EXPECT_EQ(NaloCompareStrings("x", "x"), 1);
    // 0xE9 is 233, above 'z' at 122; read as a signed char it would be negative and sort first.
    EXPECT_EQ(NaloCompareStrings("\xE9", "z"), 2); // bytes compare unsigned
    // Without case, "B" against "a" is b against a, so the answer is greater (2).
    EXPECT_EQ(NaloCompareStringsNoCase("B", "a"), 2);
    EXPECT_EQ(NaloCompareStringsNoCase("ABC", "abc"), 1);
    EXPECT_EQ(NaloCompareInts(-1, 3), 0);
    EXPECT_EQ(NaloCompareInts(3, 3), 1);
    EXPECT_EQ(NaloCompareInts(4, 3), 2);
}

TEST_F(Text, PathsSplitAndJoin)
{
    std::string drive, folder, name, extension;
    // The folder keeps both separator kinds and its trailing separator, and the extension keeps
    // its dot.
    SplitPath("C:\\Levels\\Sub/Level1_1.bsp", &drive, &folder, &name, &extension);
    EXPECT_EQ(drive, "C:");
    EXPECT_EQ(folder, "\\Levels\\Sub/");
    EXPECT_EQ(name, "Level1_1");
    EXPECT_EQ(extension, ".bsp");
    // A null out-pointer skips that part, and a path with no separator gives an empty folder.
    SplitPath("noext", nullptr, &folder, &name, &extension);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "noext");
    EXPECT_EQ(extension, "");
    // Paths reach the platform's longest; one past it is refused.
    EXPECT_NO_THROW(SplitPath(std::string(260, 'a'), nullptr, nullptr, &name, nullptr));
    EXPECT_THROW(SplitPath(std::string(PATH_MAX, 'a'), nullptr, nullptr, &name, nullptr), CNaloException);

    std::string path;
    // A colon, a backslash and a dot are added where missing; the next call shows they are not
    // doubled when already present.
    MakePath(path, "C", "Levels", "Level1_1", "bsp");
    EXPECT_EQ(path, "C:Levels\\Level1_1.bsp");
    MakePath(path, "", ".\\Levels\\", "x", ".nso");
    EXPECT_EQ(path, ".\\Levels\\x.nso");

    EXPECT_EQ(JoinPath("Levels", "a.bsp"), "Levels\\a.bsp");
    EXPECT_EQ(JoinPath("Levels\\", "a.bsp"), "Levels\\a.bsp");
    // An empty folder still yields a leading backslash.
    EXPECT_EQ(JoinPath("", "a.bsp"), "\\a.bsp");
}

TEST_F(Text, FilesAreFoundWithAndWithoutTheExtension)
{
    kovotest::WriteFile(m_Folder / "Levels" / "Level1_1", "x");
    kovotest::WriteFile(m_Folder / "Levels" / "Level1_1.BSP", "x");
    kovotest::WriteFile(m_Folder / "Levels" / "Level2_1.bsp", "x");
    std::string path = ".\\levels\\Level1_1";
    // Folder names match regardless of case, and Level1_1 exists without an extension, so the path
    // is left as given.
    EXPECT_TRUE(FileExistsWithExtension(path, ".BSP"));
    EXPECT_EQ(path, ".\\levels\\Level1_1");
    path = ".\\Levels\\Level2_1";
    // Level2_1 exists only with ".bsp", so the extension is appended in the case the caller
    // passed.
    EXPECT_TRUE(FileExistsWithExtension(path, ".BSP"));
    EXPECT_EQ(path, ".\\Levels\\Level2_1.BSP");
    path = "Levels\\none";
    EXPECT_FALSE(FileExistsWithExtension(path, ".BSP"));
    EXPECT_TRUE(FileExists(".\\LEVELS\\level2_1.bsp"));
    EXPECT_FALSE(FileExists(""));
    // Access times: set by hand, as file systems may not keep them.
    kovotest::WriteFile(m_Folder / "old.txt", "x");
    kovotest::WriteFile(m_Folder / "new.txt", "x");
    // The first pair sets access and modification times to 1000 s, and the second pair to 2000 s.
    const timespec times[2][2] = {{{1000, 0}, {1000, 0}}, {{2000, 0}, {2000, 0}}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "old.txt", times[0], 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, "new.txt", times[1], 0), 0);
    // True when the second file is at least as new as the first; a missing first file gives true
    // and a missing second gives false, and names match regardless of case.
    EXPECT_TRUE(FileTimeNotEarlier("old.txt", "new.txt"));
    EXPECT_FALSE(FileTimeNotEarlier("new.txt", "OLD.TXT"));
    EXPECT_TRUE(FileTimeNotEarlier("new.txt", "new.txt"));
    EXPECT_TRUE(FileTimeNotEarlier("missing.txt", "new.txt"));
    EXPECT_FALSE(FileTimeNotEarlier("new.txt", "missing.txt"));

    EXPECT_TRUE(ContainsLetter("12a"));
    EXPECT_FALSE(ContainsLetter("12 3"));
    // A null pointer counts as containing no letter.
    EXPECT_FALSE(ContainsLetter(nullptr));
    EXPECT_TRUE(EmptyOrSpacesOnly(" \t "));
    EXPECT_FALSE(EmptyOrSpacesOnly(" x "));
}

TEST_F(Text, WordsAreSeparatedByBlanks)
{
    const std::string line = "  -map  Level1\t2 ";
    size_t position = 0;
    EXPECT_EQ(GetNextWord(line, position), "-map");
    // Only spaces separate words, so the tab stays inside "Level1\t2".
    EXPECT_EQ(GetNextWord(line, position), "Level1\t2");
    EXPECT_EQ(GetNextWord(line, position), "");
    EXPECT_EQ(position, line.size());
    // A position past the end yields an empty word.
    position = 99;
    EXPECT_EQ(GetNextWord(line, position), "");
    // One line: runs of white space are one blank, none at the ends.
    EXPECT_EQ(NaloOneLine("\n\tFound a link error.\n\tError 5001 :  Item\r\n"), "Found a link error. Error 5001 : Item");
    EXPECT_EQ(NaloOneLine(" \n "), "");
}

TEST_F(Text, TokenizerSplitsConsoleCommands)
{
    // Quoted text stays one token with its quotes, and blanks between tokens are dropped.
    EXPECT_EQ(Tokens("Player.Hide( 1, 'a b' )"),
              (std::vector<std::string>{"Player", ".", "Hide", "(", "1", ",", "'a b'", ")", ""}));
    // A leading dot is not part of a number.
    EXPECT_EQ(Tokens(".5"), (std::vector<std::string>{".", "5", ""}));
    // A number takes one dot; the second dot starts a new token.
    EXPECT_EQ(Tokens("1.2.3"), (std::vector<std::string>{"1.2", ".", "3", ""}));
    // A minus followed by a digit joins it ("-2"), while a minus followed by a blank stands alone.
    EXPECT_EQ(Tokens("- x=-2;+"), (std::vector<std::string>{"-", "x", "=", "-2", ";", "+", ""}));
    // A double-quoted string may hold a single quote.
    EXPECT_EQ(Tokens("_a1 \"it's\""), (std::vector<std::string>{"_a1", "\"it's\"", ""}));
    std::string error;
    Tokens("say 'open", &error);
    EXPECT_EQ(error, "ERROR: Expected: '");
    Tokens("x #", &error);
    EXPECT_EQ(error, "ERROR: Syntax error near '#'");
}

TEST_F(Text, TokenKindsAreRecognised)
{
    EXPECT_TRUE(IsIdentifier("a_1"));
    EXPECT_FALSE(IsIdentifier(""));
    EXPECT_FALSE(IsIdentifier("a-b"));
    // A string needs at least two characters, and its opening and closing quotes may differ.
    EXPECT_TRUE(IsString("'x\""));
    EXPECT_TRUE(IsString("''"));
    EXPECT_FALSE(IsString("'"));
    float value = 1.0f;
    EXPECT_TRUE(IsNumber("-2.5", &value));
    EXPECT_FLOAT_EQ(value, -2.5f);
    // A failed parse still writes 0 into the value.
    EXPECT_FALSE(IsNumber("-", &value));
    EXPECT_EQ(value, 0.0f);
    // A null value pointer is accepted.
    EXPECT_FALSE(IsNumber("1.2.3", nullptr));
    EXPECT_FALSE(IsNumber("2-", nullptr));
    EXPECT_EQ(StripQuotes("'ab'"), "ab");
    EXPECT_EQ(StripQuotesIfString("ab"), "ab");
    // StripQuotes throws on unquoted text, while StripQuotesIfString passes it through unchanged.
    EXPECT_THROW(StripQuotes("ab"), CNaloException);
    std::string result = "old";
    // On failure the result is cleared rather than left as it was.
    EXPECT_FALSE(GetStringValue("ab", result));
    EXPECT_EQ(result, "");
    EXPECT_TRUE(GetStringValue("\"ab\"", result));
    EXPECT_EQ(result, "ab");
}
