// Plain files and folders through the virtual-file front end.
#include "VFile.h"

#include "TempFolder.h"

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

class VFilePlainTest : public TempFolderTest
{
protected:
    // Opens m_Root itself as a plain directory system with no parent handle. The caller closes the
    // handle, which is null if the open fails.
    geVFile* OpenFolder()
    {
        return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, m_Root.string().c_str(), nullptr,
                                     VFILE_OPEN_DIRECTORY);
    }

    // Collects every name a finder yields for a_Pattern in a_Folder. A set makes the result
    // independent of the order the system lists entries in. An empty set comes back both when
    // nothing matches and when no finder could be made.
    std::set<std::string> Find(geVFile* a_Folder, const char* a_Pattern)
    {
        std::set<std::string> names;
        VFile_Finder* finder = geVFile_CreateFinder(a_Folder, a_Pattern);
        if (finder == nullptr)
            return names;
        VFile_FileInfo info;
        while (geVFile_FinderGetNextFile(finder))
        {
            // The properties of each listed entry must be readable. A failure here is recorded,
            // but the loop goes on.
            EXPECT_EQ(geVFile_FinderGetProperties(finder, &info), 1);
            names.insert(info.Name);
        }
        // The finder is destroyed only on the path where it was created; the early return above
        // has nothing to free.
        geVFile_DestroyFinder(finder);
        return names;
    }
};

TEST_F(VFilePlainTest, NamesAreMatchedWithoutRegardToCaseAndEitherSeparator)
{
    // The names on disk mix cases, so the lookups below differ from them in case in both
    // directions.
    fs::create_directories(m_Root / "Levels" / "Sub");
    WriteFile("Levels/Sub/Spark_a_01.txt", "spark");
    geVFile* folder = OpenFolder();
    ASSERT_NE(folder, nullptr);
    // The first name uses backslashes and all-different case; the second uses forward slashes.
    // Both must reach the same file.
    for (const char* name : {"levels\\sub\\SPARK_A_01.TXT", "LEVELS/Sub/spark_a_01.txt"})
    {
        EXPECT_EQ(geVFile_FileExists(folder, name), 1) << name;
        geVFile* file = geVFile_Open(folder, name, VFILE_OPEN_READONLY);
        ASSERT_NE(file, nullptr) << name;
        // Six zeroed bytes, so the five bytes read leave a terminator for EXPECT_STREQ.
        char buffer[6] = {};
        // Read returns 1 only when the full count arrives.
        EXPECT_EQ(geVFile_Read(file, buffer, 5), 1);
        EXPECT_STREQ(buffer, "spark");
        geVFile_Close(file);
    }
    // A missing name is reported by FileExists as 0 and by Open as null, and neither call creates
    // anything.
    EXPECT_EQ(geVFile_FileExists(folder, "levels\\missing.txt"), 0);
    EXPECT_EQ(geVFile_Open(folder, "levels\\missing.txt", VFILE_OPEN_READONLY), nullptr);

    // A subfolder opened through the folder handle keeps the name as it was passed, in capitals
    // and with a backslash, not as it is stored on disk.
    geVFile* sub = geVFile_Open(folder, "LEVELS\\SUB", VFILE_OPEN_DIRECTORY);
    ASSERT_NE(sub, nullptr);
    VFile_FileInfo info;
    ASSERT_EQ(geVFile_GetProperties(sub, &info), 1);
    EXPECT_EQ(info.Attributes, VFILE_ATTRIB_DIRECTORY);
    EXPECT_STREQ(info.Name, "LEVELS\\SUB");
    char byte;
    EXPECT_EQ(geVFile_Read(sub, &byte, 1), 0); // a folder is no file
    int32_t size;
    // Size, like Read, refuses a directory handle.
    EXPECT_EQ(geVFile_Size(sub, &size), 0);
    geVFile_Close(sub);
    geVFile_Close(folder);
}

TEST_F(VFilePlainTest, ShortReadFailsAndKeepsThePosition)
{
    WriteFile("data.bin", "123456789");
    geVFile* folder = OpenFolder();
    geVFile* file = geVFile_Open(folder, "DATA.BIN", VFILE_OPEN_READONLY);
    ASSERT_NE(file, nullptr);
    char buffer[16] = {};
    // The first read takes bytes 0 to 3 of the nine.
    ASSERT_EQ(geVFile_Read(file, buffer, 4), 1);
    // Ten are wanted but only five are left, so the read fails. As Tell shows next, the position
    // stays at 4.
    EXPECT_EQ(geVFile_Read(file, buffer, 10), 0);
    int32_t position = 0;
    ASSERT_EQ(geVFile_Tell(file, &position), 1);
    EXPECT_EQ(position, 4);
    // Exactly the five remaining bytes: the read succeeds and ends at 9, the end of the file.
    EXPECT_EQ(geVFile_Read(file, buffer, 5), 1);
    EXPECT_EQ(geVFile_EOF(file), 1);
    // Writing is refused on a handle opened read only.
    EXPECT_EQ(geVFile_Write(file, "x", 1), 0); // read only
    // Origins map onto the platform's: 0 current, 1 end (offset as given), 2 start.
    EXPECT_EQ(geVFile_Seek(file, -3, VFILE_SEEK_END), 1);
    // From the end: 9 - 3 = 6.
    geVFile_Tell(file, &position);
    EXPECT_EQ(position, 6);
    // From the current position: 6 - 2 = 4.
    EXPECT_EQ(geVFile_Seek(file, -2, VFILE_SEEK_CURRENT), 1);
    geVFile_Tell(file, &position);
    EXPECT_EQ(position, 4);
    // A negative offset from the start is refused.
    EXPECT_EQ(geVFile_Seek(file, -1, VFILE_SEEK_START), 0);
    // SetSize is refused on this read-only handle.
    EXPECT_EQ(geVFile_SetSize(file, 3), 0);
    geVFile_Tell(file, &position);
    EXPECT_EQ(position, 9); // moved to the end all the same
    geVFile_Close(file);
    geVFile_Close(folder);
}

TEST_F(VFilePlainTest, ReadLineTable)
{
    // Each case gives the file text, the size passed to ReadLine, and the expected lines up to a
    // null. "\r\n", a lone "\r" and "\n" all come back as a single "\n".
    struct Case
    {
        const char* Text;
        // The buffer size includes room for the terminating zero. With 4, at most three characters
        // come back, so "abcdef\n" splits into "abc", "def" and "\n".
        int32_t BufferSize;
        // Five slots hold up to four lines plus the null that ends the list.
        const char* Lines[5];
    } cases[] = {
        {"ab\r\ncd", 10, {"ab\n", "cd", nullptr}}, // the last line needs no line end
        {"ab\rcd\n", 10, {"ab\n", "cd\n", nullptr}},
        {"a\n\r\nb\r", 10, {"a\n", "\n", "b\n", nullptr}},
        {"ab\r\n", 4, {"ab\n", nullptr}}, // the line feed after a full buffer is still taken
        {"abcdef\n", 4, {"abc", "def", "\n", nullptr}},
        {"", 10, {nullptr}},
    };
    // One folder handle serves every case. Each case rewrites lines.txt and reopens it.
    geVFile* folder = OpenFolder();
    for (const Case& c : cases)
    {
        WriteFile("lines.txt", c.Text);
        geVFile* file = geVFile_Open(folder, "lines.txt", VFILE_OPEN_READONLY);
        ASSERT_NE(file, nullptr);
        char buffer[16];
        for (const char* const* line = c.Lines; *line != nullptr; ++line)
        {
            ASSERT_EQ(geVFile_ReadLine(file, buffer, c.BufferSize), 1) << c.Text;
            EXPECT_STREQ(buffer, *line) << c.Text;
        }
        // One more ReadLine after the last expected line must fail. For the empty file it is the
        // first call.
        EXPECT_EQ(geVFile_ReadLine(file, buffer, c.BufferSize), 0) << c.Text;
        geVFile_Close(file);
    }
    // A long buffer takes the slow path through engine memory.
    WriteFile("lines.txt", std::string(1000, 'x') + "\r\nend");
    geVFile* file = geVFile_Open(folder, "lines.txt", VFILE_OPEN_READONLY);
    // The 2000 bytes are more than the 1000-character line and its line end, so the whole line
    // comes back in one call.
    std::string buffer(2000, '\0');
    ASSERT_EQ(geVFile_ReadLine(file, buffer.data(), 2000), 1);
    // The "\r\n" at the end of the long line is turned into one "\n", as on the short path.
    EXPECT_EQ(std::string(buffer.c_str()), std::string(1000, 'x') + "\n");
    ASSERT_EQ(geVFile_ReadLine(file, buffer.data(), 2000), 1);
    EXPECT_STREQ(buffer.c_str(), "end");
    geVFile_Close(file);
    geVFile_Close(folder);
}

TEST_F(VFilePlainTest, CreateUpdateDeleteRename)
{
    WriteFile("old.txt", "old contents");
    geVFile* folder = OpenFolder();
    geVFile* file = geVFile_Open(folder, "OLD.TXT", VFILE_OPEN_CREATE); // empties it
    ASSERT_NE(file, nullptr);
    // Printf formats "%d-%s" with 42 and "x" into "42-x" and returns 1 once it is written.
    EXPECT_EQ(geVFile_Printf(file, "%d-%s", 42, "x"), 1);
    geVFile_Close(file);
    EXPECT_EQ(ReadFile("old.txt"), "42-x");

    // Unlike CREATE, UPDATE keeps the contents. Seeking to 3 and writing "y!" overwrites "x" and
    // adds one byte.
    file = geVFile_Open(folder, "old.txt", VFILE_OPEN_UPDATE);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(geVFile_Seek(file, 3, VFILE_SEEK_START), 1);
    EXPECT_EQ(geVFile_Write(file, "y!", 2), 1);
    VFile_FileInfo info;
    ASSERT_EQ(geVFile_GetProperties(file, &info), 1);
    // "42-" plus "y!" is 5 bytes.
    EXPECT_EQ(info.Size, 5);
    // The name is the one passed to Open, not the "OLD.TXT" used earlier.
    EXPECT_STREQ(info.Name, "old.txt");
    // A plain file reports no attribute bits.
    EXPECT_EQ(info.Attributes, 0u);
    // A time is a pair of 32-bit words, low then high. Both must read back unchanged.
    const VFile_Time time = {0xD53E8000u, 0x01A8E79Fu};
    EXPECT_EQ(geVFile_SetTime(file, &time), 1);
    ASSERT_EQ(geVFile_GetProperties(file, &info), 1);
    EXPECT_EQ(info.Time.Low, time.Low);
    EXPECT_EQ(info.Time.High, time.High);
    EXPECT_EQ(geVFile_SetAttributes(file, VFILE_ATTRIB_READONLY), 1);
    ASSERT_EQ(geVFile_GetProperties(file, &info), 1);
    EXPECT_EQ(info.Attributes, VFILE_ATTRIB_READONLY);
    // The read-only bit is cleared again before the file is renamed and deleted below.
    EXPECT_EQ(geVFile_SetAttributes(file, 0), 1);
    geVFile_Close(file);
    EXPECT_EQ(ReadFile("old.txt"), "42-y!");

    // Rename and delete find the file whatever the case of the name.
    EXPECT_EQ(geVFile_RenameFile(folder, "OLD.txt", "new.txt"), 1);
    EXPECT_TRUE(fs::exists(m_Root / "new.txt"));
    EXPECT_EQ(geVFile_DeleteFile(folder, "NEW.TXT"), 1);
    EXPECT_FALSE(fs::exists(m_Root / "new.txt"));
    // Deleting a name that is gone returns 0.
    EXPECT_EQ(geVFile_DeleteFile(folder, "new.txt"), 0);
    geVFile_Close(folder);
}

// The size of a file opened to read is asked of the system once; one opened
// to write follows its writes.
TEST_F(VFilePlainTest, SizeAndEndFollowReadsAndWrites)
{
    WriteFile("s.bin", "12345");
    geVFile* folder = OpenFolder();
    geVFile* file = geVFile_Open(folder, "s.bin", VFILE_OPEN_READONLY);
    ASSERT_NE(file, nullptr);
    char bytes[5];
    int32_t size = 0;
    // Five single-byte reads. Before each one, Size reports 5 and EOF 0, because the position has
    // not yet reached the size.
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_EQ(geVFile_Size(file, &size), 1);
        EXPECT_EQ(size, 5);
        EXPECT_EQ(geVFile_EOF(file), 0);
        ASSERT_EQ(geVFile_Read(file, bytes + i, 1), 1);
    }
    // After the fifth byte the position equals the size, so EOF reports 1.
    EXPECT_EQ(geVFile_EOF(file), 1);
    geVFile_Close(file);

    file = geVFile_Open(folder, "s.bin", VFILE_OPEN_UPDATE);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(geVFile_Size(file, &size), 1);
    EXPECT_EQ(size, 5);
    // A seek of 0 from the end puts the position at 5. The two-byte write makes the size 7 and
    // leaves the position at the end.
    ASSERT_EQ(geVFile_Seek(file, 0, VFILE_SEEK_END), 1);
    ASSERT_EQ(geVFile_Write(file, "67", 2), 1);
    ASSERT_EQ(geVFile_Size(file, &size), 1);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(geVFile_EOF(file), 1);
    geVFile_Close(file);
    geVFile_Close(folder);
}

TEST_F(VFilePlainTest, FoldersOpenAndCreate)
{
    geVFile* folder = OpenFolder();
    // CREATE together with DIRECTORY makes a new folder on disk and returns a handle to it.
    geVFile* made = geVFile_Open(folder, "Made", VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(fs::is_directory(m_Root / "Made"));
    // A file created through the new folder handle lands inside that folder.
    geVFile* inside = geVFile_Open(made, "in.txt", VFILE_OPEN_CREATE);
    ASSERT_NE(inside, nullptr);
    geVFile_Close(inside);
    EXPECT_TRUE(fs::exists(m_Root / "Made" / "in.txt"));
    geVFile_Close(made);
    // Creating a folder that exists fails; opening one that does not, too.
    EXPECT_EQ(geVFile_Open(folder, "made", VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY), nullptr);
    EXPECT_EQ(geVFile_Open(folder, "absent", VFILE_OPEN_DIRECTORY), nullptr);
    // A file is not a folder.
    WriteFile("file", "x");
    EXPECT_EQ(geVFile_Open(folder, "file", VFILE_OPEN_DIRECTORY), nullptr);
    geVFile_Close(folder);

    // A drive root opens without a search; the empty name is the current folder.
    geVFile* root = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, "C:\\", nullptr, VFILE_OPEN_DIRECTORY);
    EXPECT_NE(root, nullptr);
    geVFile_Close(root);
    // The working folder is switched to m_Root so that the empty name opens it, and it is put back
    // afterwards.
    const fs::path old = fs::current_path();
    fs::current_path(m_Root);
    geVFile* current = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, "", nullptr, VFILE_OPEN_DIRECTORY);
    ASSERT_NE(current, nullptr);
    // "FILE" matches the "file" written earlier, case ignored.
    EXPECT_EQ(geVFile_FileExists(current, "FILE"), 1);
    geVFile_Close(current);
    fs::current_path(old);
}

TEST_F(VFilePlainTest, FindersSkipDotNamesAndMatchWildcards)
{
    fs::create_directories(m_Root / "Sub");
    WriteFile("a.bmp", "");
    WriteFile("B.BMP", "");
    WriteFile("c.txt", "123");
    // A name starting with a dot, which no pattern below may list.
    WriteFile(".hidden", "");
    geVFile* folder = OpenFolder();
    using Names = std::set<std::string>;
    // "*.*" also matches names with no dot, such as "Sub". ".hidden" is left out.
    EXPECT_EQ(Find(folder, "*.*"), (Names{"a.bmp", "B.BMP", "c.txt", "Sub"}));
    // "*.bmp" picks up "B.BMP" too: case is ignored.
    EXPECT_EQ(Find(folder, "*.bmp"), (Names{"a.bmp", "B.BMP"}));
    // "?" stands for exactly one character.
    EXPECT_EQ(Find(folder, "?.TXT"), (Names{"c.txt"}));
    EXPECT_EQ(Find(folder, "*.wav"), Names{});
    // Sub was created empty, so a pattern inside it yields nothing.
    EXPECT_EQ(Find(folder, "Sub\\*.*"), Names{});

    VFile_Finder* finder = geVFile_CreateFinder(folder, "c.*");
    ASSERT_NE(finder, nullptr);
    ASSERT_EQ(geVFile_FinderGetNextFile(finder), 1);
    VFile_FileInfo info;
    ASSERT_EQ(geVFile_FinderGetProperties(finder, &info), 1);
    // Size and attributes come from the finder, without opening the file; c.txt holds 3 bytes.
    EXPECT_EQ(info.Size, 3);
    EXPECT_EQ(info.Attributes, 0u);
    // "c.*" has no second match.
    EXPECT_EQ(geVFile_FinderGetNextFile(finder), 0);
    geVFile_DestroyFinder(finder);
    geVFile_Close(folder);
}
