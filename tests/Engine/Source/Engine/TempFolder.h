// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Gives each test its own empty folder under the system temporary directory, made in SetUp and
// removed in TearDown.
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite name, test name, process id and fixture address together keep separate processes
        // and fixtures from sharing one folder.
        m_Root = std::filesystem::temp_directory_path() /
                 (std::string("kovo_vf_") + info->test_suite_name() + "_" + info->name() + "_" +
                  std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        // Clears whatever an earlier run left under the same name, so every test starts empty.
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
    }
    void TearDown() override
    {
        std::error_code error;
        // Adds owner permissions first, so a folder that a test made read-only can still be
        // removed; the error_code overloads do not throw.
        std::filesystem::permissions(m_Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_Root, error);
    }
    // A Windows-style path inside the folder.
    std::string Path(const std::string& a_Name) const { return m_Root.string() + "\\" + a_Name; }
    void WriteFile(const std::string& a_Name, const std::string& a_Bytes) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so a following
        // read sees the bytes.
        std::ofstream(m_Root / a_Name, std::ios::binary) << a_Bytes;
    }
    std::string ReadFile(const std::string& a_Name) const
    {
        std::ifstream in(m_Root / a_Name, std::ios::binary);
        // Reads the whole file; a missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path m_Root;
};
