/*
 * Tests the platform path helpers against a real directory tree. PlatformResolvePath maps
 * Windows-style or wrongly cased paths onto names that exist on disk, PlatformSameName compares
 * ASCII without case, and PlatformMatchWildcard matches whole names against * and ? patterns. For
 * each test the fixture builds a private tree under the temp directory and makes it the current
 * directory, since relative inputs resolve against it. Afterwards it restores the old directory
 * and deletes the tree.
 */
#include "File/PlatformPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

class PlatformPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Old = fs::current_path();
        // The process id and the fixture's address make the folder name unique, so concurrent runs
        // and fixtures do not share a tree.
        m_Root = fs::temp_directory_path() /
                 ("kovo_path_" + std::to_string(::getpid()) +
                  "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(m_Root / "Levels" / "Sub");
        std::ofstream(m_Root / "Levels" / "Level1_1.bsp") << "x";
        std::ofstream(m_Root / "Levels" / "Sub" / "Spark_a_01.bmp") << "x";
        fs::current_path(m_Root);
    }
    void TearDown() override
    {
        // The old directory comes back before the tree is removed, so the process is never left
        // inside a deleted directory.
        fs::current_path(m_Old);
        fs::remove_all(m_Root);
    }
    fs::path m_Old, m_Root;
};

TEST_F(PlatformPathTest, ResolvesWindowsPathsWithoutRegardToCase)
{
    // Backslashes become slashes, a leading ".\" or "C:" is dropped, and each existing component
    // takes its on-disk case. Components that do not exist keep the spelling given, and an empty
    // result becomes ".".
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {".\\Levels\\Level1_1.bsp", "Levels/Level1_1.bsp"},
        {".\\LEVELS\\level1_1.BSP", "Levels/Level1_1.bsp"},
        {"levels/sub/SPARK_A_01.bmp", "Levels/Sub/Spark_a_01.bmp"},
        {"C:\\Levels\\Level1_1.bsp", "Levels/Level1_1.bsp"},
        {".\\Levels\\New\\File.ini", "Levels/New/File.ini"}, // missing names kept for creation
        {".\\levels\\Missing.bsp", "Levels/Missing.bsp"},
        {".\\", "."},
        {"", "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformResolvePath(c.in), c.out) << c.in;
}

// Names that exist as spelt are taken as they are, whatever twins in other
// cases the folders hold; only the first name past them is looked for
// without case, and the result says whether it names something.
TEST_F(PlatformPathTest, AnExactNameWinsAndTheResultSaysWhetherItExists)
{
    // Adds a lower-case "sub" beside "Sub" and an upper-case twin of Level1_1.bsp, so some names
    // exist in more than one case.
    fs::create_directories(m_Root / "Levels" / "sub");
    std::ofstream(m_Root / "Levels" / "sub" / "Only.txt") << "x";
    std::ofstream(m_Root / "Levels" / "LEVEL1_1.BSP") << "x";
    struct Case
    {
        const char* in;
        const char* out;
        bool exists;
    } cases[] = {
        {"Levels/sub/Only.txt", "Levels/sub/Only.txt", true},
        {"Levels/Sub/Only.txt", "Levels/Sub/Only.txt", false},      // the exact folder, which lacks it
        {"Levels/sub/Spark_a_01.bmp", "Levels/sub/Spark_a_01.bmp", false},
        {"Levels/SUB/spark_A_01.BMP", "Levels/Sub/Spark_a_01.bmp", true}, // no exact "SUB": the first twin...
        {"Levels/level1_1.bsp", "Levels/LEVEL1_1.BSP", true},       // ...in name order
        {"Levels/Level1_1.bsp", "Levels/Level1_1.bsp", true},
        {"levels/../LEVELS/Level1_1.bsp", "Levels/../Levels/Level1_1.bsp", true},
        {"Gone/Deeper/File.ini", "Gone/Deeper/File.ini", false},
        {"Levels", "Levels", true},
        {"", ".", true},
    };
    for (const Case& c : cases)
    {
        // Starts at the opposite of the expected value, so a call that never writes the flag fails
        // the check.
        bool exists = !c.exists;
        EXPECT_EQ(PlatformResolvePath(c.in, &exists), c.out) << c.in;
        EXPECT_EQ(exists, c.exists) << c.in;
    }
}

TEST_F(PlatformPathTest, AbsolutePathsStayAbsolute)
{
    // Only the parts below m_Root differ in case; the absolute prefix is kept and the rest take
    // their on-disk spelling.
    const std::string lower = (m_Root / "levels" / "level1_1.bsp").string();
    EXPECT_EQ(PlatformResolvePath(lower), (m_Root / "Levels" / "Level1_1.bsp").string());
}

TEST(PlatformSameName, ComparesAsciiWithoutCase)
{
    EXPECT_TRUE(PlatformSameName("Spark_a_01", "SPARK_A_01"));
    // A prefix of a name does not count as the same name.
    EXPECT_FALSE(PlatformSameName("Spark_a_01", "Spark_a_0"));
    EXPECT_FALSE(PlatformSameName("a", "b"));
}

TEST(PlatformMatchWildcard, MatchesWholeNames)
{
    struct Case
    {
        const char* Pattern;
        const char* Name;
        bool IgnoreCase;
        bool Matches;
    };
    // Patterns must cover the whole name: "*.bsp" fails on "level1.bsp.bak" because text follows
    // the extension. The last case has no x, so every split the star tries fails, and the result
    // must still be false for a long name.
    const Case cases[] = {
        {"*", "", false, true},
        {"*", "level1.bsp", false, true},
        {"", "", false, true},
        {"", "a", false, false},
        {"a", "", false, false},
        {"?", "", false, false},
        {"lev?l*.bsp", "level1_1.bsp", false, true},
        {"*.bsp", "level1.bsp.bak", false, false},
        {"*a*b", "xaxxab", false, true},  // the first star must give back what it took
        {"a**b", "ab", false, true},
        {"a*", "A", false, false},
        {"a*", "A", true, true},
        {"LEVEL?.BSP", "level1.bsp", true, true},
        {"LEVEL?.BSP", "level1.bsp", false, false},
        {"*x", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaay", false, false},
    };
    // The message names the pattern, the text and the flag, so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(PlatformMatchWildcard(c.Pattern, c.Name, c.IgnoreCase), c.Matches)
            << '"' << c.Pattern << "\" ~ \"" << c.Name << "\" ignore case " << c.IgnoreCase;
}
