// Test helpers: a private temporary folder per test (entered and left), runs
// of the program's start-up in forked child processes, and file reading.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kovotest
{
// Creates a fresh folder below the process's own test folder and makes it
// the working directory; the old one comes back at the end of the test.
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path m_Old;
    std::filesystem::path m_Folder;
};

// Runs a_Body in a forked child whose working directory is a_Folder and
// returns the child's exit status (0 when a_Body raised no gtest failure
// and threw nothing; 2 for an exception; the signal number + 128 when it
// was killed). The child ends with exit(), so static settings write back.
int RunInChild(const std::filesystem::path& a_Folder, const std::function<void()>& a_Body);

std::string ReadFile(const std::filesystem::path& a_Path);
void WriteFile(const std::filesystem::path& a_Path, const std::string& a_Text);
} // namespace kovotest
