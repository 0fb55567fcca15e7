// Whole-file reads: a folder, a missing file and an oversized file give a
// reason instead of an exception from inside the standard library.
#include "File/PlatformReadFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
class PlatformReadFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the running test's name, so concurrent test
        // processes and separate tests never share a folder; TearDown removes it with everything
        // inside.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("kovo_read_file_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder / "Folder");
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Write creates or truncates the named file in binary mode, so zero bytes and exact lengths
    // are kept, and returns its full path for PlatformReadFile.
    std::string Write(const char* a_Name, const std::string& a_Bytes)
    {
        const std::string path = (m_Folder / a_Name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(a_Bytes.data(), 1, a_Bytes.size(), f);
        std::fclose(f);
        return path;
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(PlatformReadFileTest, ReadsWholeFiles)
{
    // The vector starts with one stale byte, so the checks below show that a successful read
    // replaces the contents rather than appending to them.
    std::vector<uint8_t> bytes{9};
    std::string error;
    // The length form of the std::string constructor keeps the embedded zero that a plain literal
    // would end at, so four bytes are written.
    ASSERT_TRUE(PlatformReadFile(Write("a.bin", std::string("ab\0c", 4)), bytes, error));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 0, 'c'}));
    // An empty file still succeeds, and the four bytes left from the previous read must be gone.
    ASSERT_TRUE(PlatformReadFile(Write("empty.bin", ""), bytes, error));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(PlatformReadFileTest, RefusesWithAReason)
{
    const std::string big = Write("big.bin", std::string(100, 'x'));
    struct Case
    {
        std::string Path;
        uint64_t Max;
        const char* Reason;
    };
    // Each case pairs a path and a size limit with the exact reason text; the 100-byte file
    // against a limit of 99 is refused by a single byte.
    const Case cases[] = {
        {(m_Folder / "Folder").string(), 1000, "is a folder, not a file"},
        {(m_Folder / "Missing.bin").string(), 1000, "cannot open: No such file or directory"},
        {big, 99, "is larger than 99 bytes"},
        {"/dev/null", 1000, "is not a regular file"},
    };
    for (const Case& c : cases)
    {
        // The output starts non-empty so each failure is also shown to leave it cleared.
        std::vector<uint8_t> bytes{1, 2};
        std::string error;
        EXPECT_FALSE(PlatformReadFile(c.Path, bytes, error, c.Max)) << c.Path;
        EXPECT_EQ(error, c.Reason) << c.Path;
        EXPECT_TRUE(bytes.empty()) << c.Path;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    // The same file with a limit equal to its size is accepted, so the limit is inclusive: 100
    // bytes against a maximum of 100 passes.
    EXPECT_TRUE(PlatformReadFile(big, bytes, error, 100));
}
