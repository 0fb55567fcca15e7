// A test fixture that opens the script log in a temporary file and reads it back.
#pragma once

#include "NSLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class ScriptLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process in the name: another build's run of the same test may
        // write its log at the same time.
        m_Path = std::filesystem::temp_directory_path() / (std::string("naloscript_") + info->test_suite_name() +
                                                           "_" + info->name() + "_" + std::to_string(::getpid()) + ".log");
        ASSERT_TRUE(NSOpenLog(m_Path.string()));
    }

    void TearDown() override
    {
        NSCloseLog();
        std::filesystem::remove(m_Path);
    }

    std::string LogText() const
    {
        std::ifstream in(m_Path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_Path;
};
