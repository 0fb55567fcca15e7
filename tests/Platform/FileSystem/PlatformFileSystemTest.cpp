// The Win32-shaped file functions over a temporary folder.
#include "FileSystem/PlatformFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

class PlatformFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's own address is added to the process id and test name, keeping roots apart
        // even when two fixtures share a process and a test name.
        m_Root = fs::temp_directory_path() /
                 ("kovo_pfs_" + std::to_string(::getpid()) + "_" +
                  std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Root / "Sub");
        // The three files differ in case and size ("hello" is 5 bytes, "x" is 1, Gamma is empty),
        // which the lookups and the size checks below depend on.
        std::ofstream(m_Root / "Alpha.TXT") << "hello";
        std::ofstream(m_Root / "beta.txt") << "x";
        std::ofstream(m_Root / "Gamma") << "";
    }
    void TearDown() override
    {
        // The owner write permission is put back before removal, so a read-only state a test may
        // leave on Alpha.TXT cannot get in the way of remove_all.
        fs::permissions(m_Root / "Alpha.TXT", fs::perms::owner_write, fs::perm_options::add);
        fs::remove_all(m_Root);
    }
    // Names are joined with a backslash as Windows callers would do, so every call passes a
    // Windows-style path through the layer.
    std::string Path(const std::string& a_Name) const { return m_Root.string() + "\\" + a_Name; }

    // Find returns the matched names as a set, so the assertions do not depend on directory order;
    // a pattern with no match returns an empty set without calling FindClose.
    std::set<std::string> Find(const std::string& a_Pattern)
    {
        std::set<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(Path(a_Pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        // A do-while is needed because FindFirstFileA has already filled data with the first
        // match.
        do
            names.insert(data.cFileName);
        while (FindNextFileA(find, &data));
        EXPECT_TRUE(FindClose(find));
        return names;
    }
    fs::path m_Root;
};

TEST_F(PlatformFileSystemTest, FindMatchesWildcardsWithoutRegardToCase)
{
    using Names = std::set<std::string>;
    EXPECT_EQ(Find("*.txt"), (Names{"Alpha.TXT", "beta.txt"}));
    // '?' stands for exactly one character and the letters match regardless of case, so "?ETA.*"
    // finds beta.txt and nothing else.
    EXPECT_EQ(Find("?ETA.*"), (Names{"beta.txt"}));
    // As on Windows, "*.*" also matches names without a dot (Gamma, Sub) and the "." and ".."
    // entries.
    EXPECT_EQ(Find("*.*"), (Names{".", "..", "Alpha.TXT", "beta.txt", "Gamma", "Sub"}));
    EXPECT_EQ(Find("gamma"), (Names{"Gamma"}));
    EXPECT_EQ(Find("sub"), (Names{"Sub"}));
    EXPECT_EQ(Find("*.bmp"), Names{});
    // A pattern inside a folder that does not exist yields no handle at all, which the helper
    // turns into an empty set.
    EXPECT_EQ(Find("Missing\\*"), Names{});
}

TEST_F(PlatformFileSystemTest, FileHandleReadWriteSeek)
{
    HANDLE file = CreateFileA(Path("alpha.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, buffer, 16, &got, nullptr)); // short at the end, still success
    EXPECT_EQ(got, 5u);
    // FILE_END with -2 on the 5-byte file moves to 5 - 2 = 3, and the new position is returned.
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 3u);
    // From position 3, a move of -9 would land at -6; it is refused with INVALID_SET_FILE_POINTER.
    EXPECT_EQ(SetFilePointer(file, -9, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    EXPECT_FALSE(WriteFile(file, "x", 1, &got, nullptr)); // opened for reading
    EXPECT_TRUE(CloseHandle(file));

    // A folder cannot be opened as a file, even when it exists.
    EXPECT_EQ(CreateFileA(Path("Sub").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(Path("none").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);

    // CREATE_ALWAYS under another spelling of an existing name truncates that file; the Find at
    // the end shows the stored name stays Alpha.TXT instead of a new ALPHA.txt appearing.
    file = CreateFileA(Path("ALPHA.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                       CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u); // emptied, and the existing name was used
    EXPECT_TRUE(WriteFile(file, "abc", 3, &got, nullptr));
    const FILETIME time = {0xD53E8000u, 0x01A8E79Fu}; // 1980-01-01
    EXPECT_TRUE(SetFileTime(file, &time, &time, &time));
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(file, &info));
    EXPECT_EQ(info.nFileSizeLow, 3u);
    // Both 32-bit halves of the FILETIME set above must come back unchanged through
    // GetFileInformationByHandle.
    EXPECT_EQ(info.ftLastWriteTime.dwLowDateTime, time.dwLowDateTime);
    EXPECT_EQ(info.ftLastWriteTime.dwHighDateTime, time.dwHighDateTime);
    CloseHandle(file);
    EXPECT_EQ(Find("alpha.txt"), std::set<std::string>{"Alpha.TXT"});
}

TEST_F(PlatformFileSystemTest, AttributesFoldersRenameDelete)
{
    // A folder reports exactly FILE_ATTRIBUTE_DIRECTORY with no other bits, and it is found under
    // an upper-case spelling.
    EXPECT_EQ(GetFileAttributesA(Path("SUB").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(Path("nothing").c_str()), INVALID_FILE_ATTRIBUTES);
    // Setting the read-only attribute under one spelling and reading it back under another shows
    // both the attribute round trip and the case-insensitive lookup; FILE_ATTRIBUTE_NORMAL clears
    // it again.
    EXPECT_TRUE(SetFileAttributesA(Path("alpha.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributesA(Path("Alpha.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SetFileAttributesA(Path("alpha.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(GetFileAttributesA(Path("Alpha.txt").c_str()) & FILE_ATTRIBUTE_READONLY);

    EXPECT_TRUE(CreateDirectoryA(Path("New").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(Path("new").c_str(), nullptr)); // exists, whatever the case
    EXPECT_FALSE(MoveFileA(Path("gamma").c_str(), Path("BETA.TXT").c_str())); // target exists
    // The folder part "new" resolves to the existing New, so the file ends up at New/Delta on
    // disk.
    EXPECT_TRUE(MoveFileA(Path("gamma").c_str(), Path("new\\Delta").c_str()));
    EXPECT_TRUE(fs::exists(m_Root / "New" / "Delta"));
    EXPECT_FALSE(DeleteFileA(Path("new").c_str())); // a folder is not a file
    // The file is deleted first because the folder must be empty before RemoveDirectoryA can
    // remove it.
    EXPECT_TRUE(DeleteFileA(Path("NEW\\delta").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(Path("new").c_str()));
    EXPECT_FALSE(fs::exists(m_Root / "New"));
}
