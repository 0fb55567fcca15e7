// Sound.log across one run: the run's first line truncates what an earlier
// run left, and later lines append. A program of its own, so that nothing
// else has written to the log before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "Sound.h"

namespace {

std::string ReadLog()
{
    std::ifstream in("Sound.log", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SoundLogTest, FirstLineOfARunTruncates)
{
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("kovo_sound_log_test_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        std::ofstream old("Sound.log", std::ios::binary);
        old << "a line of an earlier run\n";
    }

    geSound_System* system = geSound_CreateSoundSystem(nullptr);
    ASSERT_NE(system, nullptr);
    std::string log = ReadLog();
    // "Start run " and the date as ctime gives it, with its own line feed,
    // then the line's end.
    ASSERT_EQ(log.rfind("Start run ", 0), 0u) << log;
    ASSERT_GE(log.size(), 12u);
    EXPECT_EQ(log.substr(log.size() - 2), "\n\n");
    EXPECT_EQ(log.find('\n'), log.size() - 2);
    EXPECT_EQ(log.find("earlier"), std::string::npos);

    Sound_WriteLog("second line");
    Sound_WriteLog("third line");
    const std::string head = log;
    log = ReadLog();
    EXPECT_EQ(log, head + "second line\nthird line\n");

    geSound_DestroySoundSystem(system);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

} // namespace
