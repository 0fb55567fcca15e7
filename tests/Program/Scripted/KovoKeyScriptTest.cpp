// The program's key script (held keys, mouse movement, their faults) and
// the hook that plays it.
#include "KovoKeyScript.h"
#include "KovoKeyScriptHook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
// The key table may write its settings into the working folder.
class KovoKeyScript : public ::testing::Test
{
protected:
    // Each test runs in its own new folder under the temporary directory, named by the process id
    // and the test's name, so two tests or two runs of this binary never share one; whatever the
    // key table writes lands there and not in the caller's folder.
    void SetUp() override
    {
        m_Previous = std::filesystem::current_path();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("kovo-key-script-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        std::filesystem::current_path(m_Folder);
    }
    // The old working folder is restored before the test's folder is removed; remove_all takes an
    // error_code so that a file left behind fails no test.
    void TearDown() override
    {
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

    std::filesystem::path m_Previous;
    std::filesystem::path m_Folder;
};

// Text after '#' and blank lines are skipped. A line with no hold gets hold 1 ("pass 3 F12"). A
// mouse line is a GAME event with m_Mouse set. Events keep the script's order and are not sorted
// by count: the mouse event at 5 stays after the key at 6.
TEST_F(KovoKeyScript, ReadsPressesHeldKeysAndMouseMovements)
{
    std::vector<KovoScriptedKey> keys;
    std::string error;
    ASSERT_TRUE(ReadKeyScript("# the route\n\npass 3 F12\ngame 6 Up 300  # walk\nmouse 5 -314\n", keys, error))
        << error;
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].m_Kind, KovoScriptedKey::PASS);
    EXPECT_EQ(keys[0].m_At, 3);
    EXPECT_EQ(keys[0].m_Hold, 1);
    EXPECT_EQ(keys[0].m_Name, "F12");
    EXPECT_EQ(keys[1].m_Kind, KovoScriptedKey::GAME);
    EXPECT_EQ(keys[1].m_At, 6);
    EXPECT_EQ(keys[1].m_Hold, 300);
    EXPECT_FALSE(keys[1].m_Mouse);
    EXPECT_TRUE(keys[2].m_Mouse);
    EXPECT_EQ(keys[2].m_Kind, KovoScriptedKey::GAME);
    EXPECT_EQ(keys[2].m_At, 5);
    EXPECT_EQ(keys[2].m_MouseDx, -314);
}

TEST_F(KovoKeyScript, RefusesFaultyLinesWithTheirNumber)
{
    const struct
    {
        const char* m_Text;
        const char* m_Error;
    } cases[] = {
        {"jump 5 Up\n", "line 1: unknown kind 'jump'"},
        {"game 5\n", "line 1: expected"},
        {"game 5 Up 2 more\n", "line 1: expected"},
        {"\ngame -1 Up\n", "line 2: count '-1' is not a number from 0 to 1000000"},
        {"game 1000001 Up\n", "line 1: count"},
        {"game 5 Up 0\n", "line 1: hold '0' is not a number from 1 to 1000000"},
        {"game 5 Up 2x\n", "line 1: hold '2x'"},
        {"game 5 NoSuchKey\n", "line 1: no key named 'NoSuchKey'"},
        {"mouse 5 Up\n", "line 1: mouse movement 'Up' is not a number from -10000 to 10000"},
        {"mouse 5 10001\n", "line 1: mouse movement '10001'"},
        {"mouse 5 10 3\n", "line 1: mouse movement '10'"},
    };
    for (const auto& c : cases)
    {
        std::vector<KovoScriptedKey> keys;
        std::string error;
        EXPECT_FALSE(ReadKeyScript(c.m_Text, keys, error)) << c.m_Text;
        // rfind from position 0 matches only at the start, so each expected text is a prefix and
        // may stop short of the whole message.
        EXPECT_EQ(error.rfind(c.m_Error, 0), 0u) << c.m_Text << " gave: " << error;
    }
    // A thousand events pass; the 1001st line, each one a valid event, is the one refused.
    std::string many;
    for (int i = 0; i < 1001; ++i)
        many += "mouse 1 1\n";
    std::vector<KovoScriptedKey> keys;
    std::string error;
    EXPECT_FALSE(ReadKeyScript(many, keys, error));
    EXPECT_EQ(error, "line 1001: more than 1000 events");
}

// The parent folders are made first; binary mode writes each '\n' as given.
void WriteText(const std::filesystem::path& a_Path, const std::string& a_Text)
{
    std::filesystem::create_directories(a_Path.parent_path());
    std::ofstream(a_Path, std::ios::binary) << a_Text;
}

// "sublevel N FILE" puts FILE's events in its place, each with m_Of N, and FILE is found from the
// including script's folder ("yard/Yard.keys"). "results" and "retry" name their sub-level as the
// first number. Top-level events have m_Of 0. A mouse event reads back with the name "mouse" and
// hold 1.
TEST_F(KovoKeyScript, IncludesSubLevelScriptsCountedFromTheirLoad)
{
    WriteText(m_Folder / "run" / "Room.keys", "# a room\ngame 6 Up 200\nmouse 9 -20\n");
    WriteText(m_Folder / "run" / "yard" / "Yard.keys", "game 100 Control 4\n");
    WriteText(m_Folder / "run" / "Episode.keys",
              "sublevel 2 Room.keys\nresults 2 80 Control 3\nsublevel 3 yard/Yard.keys\nretry 1 7 Right\ngame 3000 F12\n");
    std::vector<KovoScriptedKey> keys;
    std::string error;
    // Only the file form resolves sub-level paths; the text form refuses them (see the end of the
    // next test).
    ASSERT_TRUE(ReadKeyScriptFile((m_Folder / "run" / "Episode.keys").string(), keys, error)) << error;
    const struct
    {
        KovoScriptedKey::Kind m_Kind;
        int m_Of;
        int m_At;
        int m_Hold;
        const char* m_Name;
    } expected[] = {
        {KovoScriptedKey::GAME, 2, 6, 200, "Up"},          {KovoScriptedKey::GAME, 2, 9, 1, "mouse"},
        {KovoScriptedKey::RESULTS, 2, 80, 3, "Control"},   {KovoScriptedKey::GAME, 3, 100, 4, "Control"},
        {KovoScriptedKey::RETRY, 1, 7, 1, "Right"},        {KovoScriptedKey::GAME, 0, 3000, 1, "F12"},
    };
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(keys[i].m_Kind, expected[i].m_Kind) << i;
        EXPECT_EQ(keys[i].m_Of, expected[i].m_Of) << i;
        EXPECT_EQ(keys[i].m_At, expected[i].m_At) << i;
        EXPECT_EQ(keys[i].m_Hold, expected[i].m_Hold) << i;
        EXPECT_EQ(keys[i].m_Name, expected[i].m_Name) << i;
    }
}

// A fault inside a sub-level script is reported as the including line followed by the inner
// script's own line number. Inside a sub-level, the lines sublevel, pass, results and retry are
// refused. Paths must stay below the script's folder, so ".." and absolute paths are refused.
// Sub-level numbers run from 1 to 100.
TEST_F(KovoKeyScript, RefusesFaultySubLevelScripts)
{
    WriteText(m_Folder / "run" / "Bad.keys", "game 5 Up\n\ngame 6 NoSuchKey\n");
    WriteText(m_Folder / "run" / "Nested.keys", "sublevel 1 Bad.keys\n");
    WriteText(m_Folder / "run" / "Pass.keys", "pass 5 Up\n");
    WriteText(m_Folder / "run" / "Results.keys", "results 1 5 Up\n");
    WriteText(m_Folder / "run" / "Retry.keys", "retry 1 5 Up\n");
    WriteText(m_Folder / "Outside.keys", "game 5 Up\n");
    // A folder with a script's name, which must be refused as a folder, not read.
    std::filesystem::create_directories(m_Folder / "run" / "folder.keys");
    const struct
    {
        const char* m_Text;
        const char* m_Error;
    } cases[] = {
        {"game 1 Up\nsublevel 1 Bad.keys\n", "line 2: sub-level script 'Bad.keys' line 3: no key named 'NoSuchKey'"},
        {"sublevel 1 Nested.keys\n", "line 1: sub-level script 'Nested.keys' line 1: 'sublevel' in a sub-level script"},
        {"sublevel 1 Pass.keys\n", "line 1: sub-level script 'Pass.keys' line 1: 'pass' in a sub-level script"},
        {"sublevel 1 Results.keys\n", "line 1: sub-level script 'Results.keys' line 1: 'results' in a sub-level"},
        {"sublevel 1 Missing.keys\n", "line 1: sub-level script 'Missing.keys' cannot be read"},
        {"sublevel 1 folder.keys\n", "line 1: sub-level script 'folder.keys' is a folder"},
        {"sublevel 1 ../Outside.keys\n", "line 1: sub-level script '../Outside.keys' is not a path below"},
        {"sublevel 1 /etc/passwd\n", "line 1: sub-level script '/etc/passwd' is not a path below"},
        {"sublevel 0 Bad.keys\n", "line 1: number '0' is not a number from 1 to 100"},
        {"sublevel 101 Bad.keys\n", "line 1: number '101'"},
        {"sublevel 1\n", "line 1: expected"},
        {"sublevel 1 Bad.keys more\n", "line 1: expected"},
        {"results 1 5\n", "line 1: expected"},
        {"results x 5 Up\n", "line 1: number 'x'"},
        {"sublevel 1 Retry.keys\n", "line 1: sub-level script 'Retry.keys' line 1: 'retry' in a sub-level"},
        {"retry 0 5 Up\n", "line 1: number '0' is not a number from 1 to 100"},
    };
    // Top.keys is rewritten for each case in the same folder as the shared scripts, so its
    // relative paths reach them.
    for (const auto& c : cases)
    {
        WriteText(m_Folder / "run" / "Top.keys", c.m_Text);
        std::vector<KovoScriptedKey> keys;
        std::string error;
        EXPECT_FALSE(ReadKeyScriptFile((m_Folder / "run" / "Top.keys").string(), keys, error)) << c.m_Text;
        EXPECT_EQ(error.rfind(c.m_Error, 0), 0u) << c.m_Text << " gave: " << error;
    }
    // A text without a file has no folder to include from.
    std::vector<KovoScriptedKey> keys;
    std::string error;
    EXPECT_FALSE(ReadKeyScript("sublevel 1 Bad.keys\n", keys, error));
    EXPECT_EQ(error, "line 1: a sub-level script is read only from a script file");
}

TEST_F(KovoKeyScript, CountsEventsPerFileAndForTheWholeRun)
{
    std::string full;
    for (int i = 0; i < KOVO_KEY_SCRIPT_EVENTS; ++i)
        full += "game 1 Up\n";
    std::string top;
    for (int k = 1; k <= 10; ++k)
    {
        WriteText(m_Folder / ("Play" + std::to_string(k) + ".keys"), full);
        top += "sublevel " + std::to_string(k) + " Play" + std::to_string(k) + ".keys\n";
    }
    WriteText(m_Folder / "Ten.keys", top);
    std::vector<KovoScriptedKey> keys;
    std::string error;
    ASSERT_TRUE(ReadKeyScriptFile((m_Folder / "Ten.keys").string(), keys, error)) << error;
    EXPECT_EQ(keys.size(), static_cast<size_t>(KOVO_KEY_SCRIPT_RUN_EVENTS));
    WriteText(m_Folder / "Eleven.keys", top + "results 1 1 Up\n");
    keys.clear();
    EXPECT_FALSE(ReadKeyScriptFile((m_Folder / "Eleven.keys").string(), keys, error));
    EXPECT_EQ(error, "line 11: more than 10000 events with the sub-level scripts");
    WriteText(m_Folder / "Big.keys", full + "game 1 Up\n");
    WriteText(m_Folder / "One.keys", "sublevel 1 Big.keys\n");
    keys.clear();
    EXPECT_FALSE(ReadKeyScriptFile((m_Folder / "One.keys").string(), keys, error));
    EXPECT_EQ(error, "line 1: sub-level script 'Big.keys' line 1001: more than 1000 events");
}

} // namespace

TEST_F(KovoKeyScript, TheHookHasInputToComeUntilItsLastKeyIsLetGo)
{
    // A hook made with no script has nothing to play.
    EXPECT_FALSE(CKovoKeyScriptHook().HasInputToCome());
    std::vector<KovoScriptedKey> keys;
    std::string error;
    ASSERT_TRUE(ReadKeyScript("pass 2 Escape\n", keys, error)) << error;
    // The script moves into the hook; keys is not used after this.
    CKovoKeyScriptHook hook(std::move(keys));
    // Pressed at the second pass and let go at the third: until then no
    // state may wait for the window's messages (the key comes at a pass).
    for (const bool toCome : {true, true, true, false})
    {
        // Checked before each pass: true, true, true, and then false once the third pass has let
        // the key go.
        EXPECT_EQ(hook.HasInputToCome(), toCome);
        hook.OnMessagePass();
    }
}
