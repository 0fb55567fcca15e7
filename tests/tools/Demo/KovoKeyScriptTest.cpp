// The program's key script (held keys, mouse movement, their faults).
#include "KovoKeyScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The key table may write its settings into the working folder.
class KovoKeyScript : public ::testing::Test
{
protected:
    // Gives each test a fresh temporary folder as the working folder. The folder name joins the
    // run's random seed and the test's name, so two tests in one run get different folders.
    void SetUp() override
    {
        // Saved before the working folder changes, so TearDown can return to it.
        m_Previous = std::filesystem::current_path();
        m_Folder = std::filesystem::temp_directory_path() /
                   ("kovo-key-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        std::filesystem::current_path(m_Folder);
    }
    // Restores the working folder before deleting the test folder, so the folder is no longer
    // current when it is removed. The error_code overload keeps a failed removal from throwing out
    // of TearDown.
    void TearDown() override
    {
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

    std::filesystem::path m_Previous;
    std::filesystem::path m_Folder;
};

TEST_F(KovoKeyScript, ReadsPressesHeldKeysAndMouseMovements)
{
    std::vector<KovoScriptedKey> keys;
    std::string error;
    // Comment lines, blank lines and the trailing '# walk' are skipped, which leaves three events.
    // 'pass 3 F12' names no hold, so it reads back with a hold of 1.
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
    // The mouse line's number goes to m_MouseDx, not m_Name, and the event is still of kind GAME.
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
        // rfind from position 0 can only match at the start. So this checks that the error begins
        // with the expected text, and longer messages still pass.
        EXPECT_EQ(error.rfind(c.m_Error, 0), 0u) << c.m_Text << " gave: " << error;
    }
    std::string many;
    for (int i = 0; i < 1001; ++i)
        many += "mouse 1 1\n";
    std::vector<KovoScriptedKey> keys;
    std::string error;
    EXPECT_FALSE(ReadKeyScript(many, keys, error));
    EXPECT_EQ(error, "line 1001: more than 1000 events");
}

} // namespace
