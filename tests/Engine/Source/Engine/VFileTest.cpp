// The virtual-file front end: flags, the type registry and search chains.
#include "VFile.h"

#include "TempFolder.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Each Folder call creates a folder under m_Root and opens it as its own plain system with no
// parent.
class VFileFrontTest : public TempFolderTest
{
protected:
    // Folder("") opens the folder that WriteFile("f.txt") writes into, as the flag test relies on.
    geVFile* Folder(const char* a_Name)
    {
        fs::create_directories(m_Root / a_Name);
        return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, Path(a_Name).c_str(), nullptr,
                                     VFILE_OPEN_DIRECTORY);
    }
};

TEST_F(VFileFrontTest, FlagSetsAndTypeNumbers)
{
    WriteFile("f.txt", "x");
    geVFile* folder = Folder("");
    ASSERT_NE(folder, nullptr);
    // Raw flag values: only 1 and 2 open the file. Combining them (3), 0, 5, 6 and 16 are all
    // refused.
    struct Case
    {
        uint32_t Flags;
        bool Ok;
    } cases[] = {{1, true}, {2, true}, {3, false}, {0, false}, {5, false}, {6, false}, {16, false}};
    for (const Case& c : cases)
    {
        geVFile* file = geVFile_Open(folder, "f.txt", c.Flags);
        EXPECT_EQ(file != nullptr, c.Ok) << c.Flags;
        // Close is also called with the null that a refused open returns.
        geVFile_Close(file);
    }
    // With the directory bit the access bits are not counted.
    for (uint32_t flags : {9u, 13u, 15u})
    {
        // Clearing bit 4 turns 9, 13 and 15 into 9, 9 and 11. That is the directory bit 8 plus
        // access bits, which are then ignored.
        geVFile* system = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, Path("").c_str(), nullptr, flags & ~4u);
        EXPECT_NE(system, nullptr) << flags;
        geVFile_Close(system);
    }
    // Type numbers 0 and 99 open nothing, even with the directory flag. Value 3 without the
    // directory bit is refused for a new system as well.
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, 0, Path("").c_str(), nullptr, 8), nullptr);
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, 99, Path("").c_str(), nullptr, 8), nullptr);
    EXPECT_EQ(geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PLAIN, Path("").c_str(), nullptr, 3), nullptr);

    // Counts of 0 succeed at once; a line buffer of 0 fails.
    geVFile* file = geVFile_Open(folder, "f.txt", VFILE_OPEN_READONLY);
    // A count of 0 returns 1 at once, so the buffer is never read and null is accepted.
    EXPECT_EQ(geVFile_Read(file, nullptr, 0), 1);
    EXPECT_EQ(geVFile_Write(file, nullptr, 0), 1); // even read only: the type is not asked
    char line[4];
    EXPECT_EQ(geVFile_ReadLine(file, line, 0), 0);
    // A file's context is the folder handle through which it was found.
    EXPECT_EQ(geVFile_GetContext(file), folder);
    geVFile_Close(file);
    geVFile_Close(folder);
}

TEST_F(VFileFrontTest, RegisteringAFurtherTypeGivesNumberFour)
{
    VFile_SystemOps ops = {};
    uint32_t type = 0;
    // The new type's number comes back through the second argument.
    ASSERT_EQ(geVFile_RegisterFileSystem(&ops, &type), 1);
    EXPECT_EQ(type, 4u);
    // Null operations are refused with 0.
    EXPECT_EQ(geVFile_RegisterFileSystem(nullptr, &type), 0);
}

TEST_F(VFileFrontTest, SearchChainFindsNamesInLaterHandles)
{
    geVFile* first = Folder("First");
    geVFile* second = Folder("Second");
    WriteFile("Second/only.txt", "2");
    WriteFile("Second/both.txt", "2");
    WriteFile("First/both.txt", "1");
    // Before the link is made, "only.txt" is not found through First.
    ASSERT_EQ(geVFile_Open(first, "only.txt", VFILE_OPEN_READONLY), nullptr);
    ASSERT_EQ(geVFile_AddPath(first, second, 1), 1);
    geVFile* file = geVFile_Open(first, "ONLY.txt", VFILE_OPEN_READONLY);
    ASSERT_NE(file, nullptr);
    // The context shows which handle in the chain supplied the file.
    EXPECT_EQ(geVFile_GetContext(file), second);
    geVFile_Close(file);
    file = geVFile_Open(first, "both.txt", VFILE_OPEN_READONLY);
    // both.txt exists in both folders, and First's own copy is found first.
    EXPECT_EQ(geVFile_GetContext(file), first); // the handle itself comes first
    char c = 0;
    geVFile_Read(file, &c, 1);
    EXPECT_EQ(c, '1');
    geVFile_Close(file);

    // With the create flag no search is made: the file goes into the handle itself.
    file = geVFile_Open(first, "only.txt", VFILE_OPEN_CREATE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(geVFile_GetContext(file), first);
    geVFile_Close(file);
    // The new file is in First on disk, even though Second holds a file of the same name.
    EXPECT_TRUE(fs::exists(m_Root / "First" / "only.txt"));

    // Put in front, the other handle's names win.
    geVFile* third = Folder("Third");
    WriteFile("Third/both.txt", "3");
    // Third goes in front of First's own names, so both.txt now comes from Third.
    ASSERT_EQ(geVFile_AddPath(first, third, 0), 1);
    file = geVFile_Open(first, "both.txt", VFILE_OPEN_READONLY);
    EXPECT_EQ(geVFile_GetContext(file), third);
    geVFile_Close(file);
    geVFile_Close(first);
    geVFile_Close(second);
    geVFile_Close(third);
}

TEST_F(VFileFrontTest, AppendingToAnOpenedHandleLeavesItsParentAlone)
{
    geVFile* parent = Folder("Parent");
    fs::create_directories(m_Root / "Parent" / "Child");
    geVFile* other = Folder("Other");
    WriteFile("Other/extra.txt", "e");
    geVFile* child = geVFile_Open(parent, "Child", VFILE_OPEN_DIRECTORY);
    ASSERT_NE(child, nullptr);
    // The link is added to the child handle only.
    ASSERT_EQ(geVFile_AddPath(child, other, 1), 1);
    geVFile* file = geVFile_Open(child, "extra.txt", VFILE_OPEN_READONLY);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(geVFile_GetContext(file), other);
    geVFile_Close(file);
    geVFile_Close(child); // frees the links it made
    // The parent never got the link, so extra.txt is not found through it.
    EXPECT_EQ(geVFile_Open(parent, "extra.txt", VFILE_OPEN_READONLY), nullptr);
    geVFile_Close(parent);
    geVFile_Close(other);
}

TEST_F(VFileFrontTest, PrintfRefusesTextThatDoesNotFit)
{
    geVFile* folder = Folder("");
    geVFile* file = geVFile_Open(folder, "out.txt", VFILE_OPEN_CREATE);
    ASSERT_NE(file, nullptr);
    // VFILE_PRINTF_SIZE - 1 characters plus the terminating zero exactly fill the limit.
    const std::string fits(VFILE_PRINTF_SIZE - 1, 'a');
    EXPECT_EQ(geVFile_Printf(file, "%s", fits.c_str()), 1);
    const std::string tooLong(VFILE_PRINTF_SIZE, 'b');
    // One character more does not fit. Printf returns 0, and the file check below shows nothing of
    // it was written.
    EXPECT_EQ(geVFile_Printf(file, "%s", tooLong.c_str()), 0);
    geVFile_Close(file);
    geVFile_Close(folder);
    EXPECT_EQ(ReadFile("out.txt"), fits);
}
