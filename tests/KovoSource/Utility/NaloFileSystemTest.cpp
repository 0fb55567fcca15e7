// Resource folder and file names, their registry, opening names through the
// engine's virtual files (folders on disk and packed files), the existence
// check and the engine-file wrapper.
#include "NaloAssert.h"
#include "NaloEngineFile.h"
#include "NaloException.h"
#include "NaloFileName.h"
#include "NaloFileSystem.h"
#include "NaloFolderName.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include "Engine/VFile.h"

#include "AssertTestSupport.h"

#include <limits.h>
#include "UtilityTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

using kovotest::CollectReport;
using kovotest::g_LastExpression;
using kovotest::g_LastMessage;
using kovotest::g_Reports;
using kovotest::RecordingHandler;
using kovotest::RunInChild;
using kovotest::WriteFile;

namespace
{
// Static initialisation in this unit runs top to bottom: the early file
// name is built before its folder, and the probe asks for the folder then.
extern CNaloFolderName g_LateFolder;
// This name is built while g_LateFolder's storage exists but its constructor has not yet run. It
// therefore holds a reference to a folder that is not yet constructed.
CNaloFileName g_EarlyName(g_LateFolder, "early.txt");
// Constructed between the early name and its folder. It records the base folder at startup and the
// assertion expression raised when the folder is asked for too early.
struct FolderProbe
{
    FolderProbe()
    {
        BaseAtStart = CNaloFileSystem::Instance()->GetBaseFolder();
        const NaloAssertHandlerFunc old = GetNaloAssertHandler();
        // RecordingHandler makes the assertion throw CNaloException and records its expression, so
        // the probe can catch it during static initialisation. The previous handler is restored
        // afterwards.
        SetNaloAssertHandler(RecordingHandler);
        try
        {
            g_EarlyName.GetFolder();
        }
        catch (const CNaloException&)
        {
            Failed = g_LastExpression;
        }
        SetNaloAssertHandler(old);
    }
    std::string BaseAtStart;
    std::string Failed;
};
// Declaration order sets registration order: g_EarlyName is index 0 and g_SecondName index 1.
FolderProbe g_Probe;
CNaloFolderName g_LateFolder(".\\Late", VFILE_TYPE_PLAIN);
CNaloFileName g_SecondName(g_LateFolder, "second.txt");

std::string ReadAll(geVFile* a_File)
{
    int32_t size = 0;
    if (a_File == nullptr || !geVFile_Size(a_File, &size))
        return "<none>";
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && !geVFile_Read(a_File, text.data(), size))
        return "<unread>";
    return text;
}

// Writes a packed file with the engine's packed writer.
void WritePacked(const std::string& a_Path,
                 const std::vector<std::pair<std::string, std::string>>& a_Files)
{
    // Each entry name is split at its first backslash only. "Skins\\Face.bmp" creates or opens
    // directory Skins and writes leaf Face.bmp inside it; names without a backslash go to the
    // packed root.
    geVFile* packed = geVFile_OpenNewSystem(nullptr, VFILE_TYPE_PACKED, a_Path.c_str(), nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    // ASSERT macros in this void helper return from it early, leaving the rest unwritten.
    ASSERT_NE(packed, nullptr);
    for (const auto& [name, text] : a_Files)
    {
        geVFile* where = packed;
        geVFile* directory = nullptr;
        std::string leaf = name;
        const size_t slash = name.find('\\');
        if (slash != std::string::npos)
        {
            directory = geVFile_Open(packed, name.substr(0, slash).c_str(),
                                     VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
            ASSERT_NE(directory, nullptr);
            where = directory;
            leaf = name.substr(slash + 1);
        }
        geVFile* file = geVFile_Open(where, leaf.c_str(), VFILE_OPEN_CREATE);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(geVFile_Write(file, text.data(), static_cast<int32_t>(text.size())));
        geVFile_Close(file);
        // The subdirectory handle is closed after the file written inside it.
        if (directory != nullptr)
            geVFile_Close(directory);
    }
    geVFile_Close(packed);
}

class FileSystem : public kovotest::TempFolderTest
{
protected:
    // Assertions are recorded instead of handled by default, and reports are collected. The
    // globals are cleared and the base folder is reset to "." because the path test changes it.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_OldHandler = GetNaloAssertHandler();
        SetNaloAssertHandler(RecordingHandler);
        SetNaloReportErrorAtHook(CollectReport);
        g_Reports.clear();
        g_LastExpression.clear();
        CNaloFileSystem::Instance()->SetBaseFolder(".");
    }
    // Undoes SetUp in reverse order, restoring the handler saved in m_OldHandler.
    void TearDown() override
    {
        SetNaloReportErrorAtHook(nullptr);
        SetNaloAssertHandler(m_OldHandler);
        TempFolderTest::TearDown();
    }

    // The data tree of the tests: a sounds folder and a packed actor file,
    // both moved by section Folders of the default settings file, with
    // names in other letter case than the code uses.
    void MakeDataTree()
    {
        // The settings name .\Noises and .\Packs\Hero.pak, while the disk holds NOISES and a pack
        // written as .\packs\HERO.PAK.
        WriteFile(m_Folder / "DAREVED.INI",
                  "[Folders]\r\nSoundsFolder=.\\Noises\r\nActorsFolder=.\\Packs\\Hero.pak\r\n");
        std::filesystem::create_directories(m_Folder / "NOISES");
        WriteFile(m_Folder / "NOISES" / "Bang.WAV", "bang bytes");
        WriteFile(m_Folder / "NOISES" / "Hum.wav", "hum");
        std::filesystem::create_directories(m_Folder / "packs");
        WritePacked(".\\packs\\HERO.PAK", {{"Body.txt", "the body of the hero"},
                                           {"Skins\\Face.bmp", "face pixels"},
                                           {"Motion.txt", "walking"}});
    }

    NaloAssertHandlerFunc m_OldHandler = nullptr;
};
} // namespace

TEST_F(FileSystem, StaticNamesRegisterInOrderAndAFolderBuiltLaterFailsUntilConstructed)
{
    // Before SetUp resets it, the base folder is "c:". The probe's failure named the construction
    // check of the referenced folder.
    EXPECT_EQ(g_Probe.BaseAtStart, "c:");
    EXPECT_EQ(g_Probe.Failed, "m_Folder.IsConstructed()");
    EXPECT_EQ(&g_EarlyName.GetFolder(), &g_LateFolder); // constructed by now

    CNaloFileSystem* system = CNaloFileSystem::Instance();
    // Only the two names at namespace scope are registered at this point.
    ASSERT_EQ(system->GetFileNameCount(), 2);
    EXPECT_EQ(system->GetFileName(0), &g_EarlyName);
    EXPECT_EQ(system->GetFileName(1), &g_SecondName);
    // Any index outside 0..count-1 triggers the recorded assertion.
    EXPECT_ASSERTION(system->GetFileName(2), "a_Index>=0 && a_Index<Count()");
    EXPECT_ASSERTION(system->GetFileName(-1), "a_Index>=0 && a_Index<Count()");

    // Copies are not registered, and compare equal to their original.
    const CNaloFileName copy(g_EarlyName);
    EXPECT_EQ(system->GetFileNameCount(), 2);
    EXPECT_TRUE(copy == g_EarlyName);
    EXPECT_FALSE(g_SecondName == g_EarlyName);
    EXPECT_STREQ(copy.GetText(), "early.txt");

    // A name made for one call leaves the list when it goes; the others keep
    // their order (a stale entry was read as freed memory by the next
    // walk over the list).
    {
        // The count goes 3, 4, 5 as once, middle and last are built. Deleting middle drops it to 4
        // and moves last from index 4 to 3. Leaving the scope restores 2.
        const CNaloFileName once(g_LateFolder, "once.wav");
        EXPECT_EQ(system->GetFileNameCount(), 3);
        const CNaloFileName* middle = new CNaloFileName(g_LateFolder, "middle.wav");
        const CNaloFileName last(g_LateFolder, "last.wav");
        delete middle;
        ASSERT_EQ(system->GetFileNameCount(), 4);
        EXPECT_EQ(system->GetFileName(2), &once);
        EXPECT_EQ(system->GetFileName(3), &last);
    }
    ASSERT_EQ(system->GetFileNameCount(), 2);
    EXPECT_EQ(system->GetFileName(1), &g_SecondName);
}

TEST_F(FileSystem, FullPathsUseTheBaseFolderUnlessTheNameIsAbsolute)
{
    struct Case
    {
        const char* Base;
        const char* Name;
        const char* FullPath;
    };
    // Relative names are joined to the base with a backslash, so ".\\VoiceNL" becomes
    // ".\\.\\VoiceNL". Names starting with a backslash or slash, or with a drive colon, are kept
    // whole, and so is a name with a colon later on, as in "Packs\\x:y.pak".
    const Case cases[] = {
        {".", ".\\VoiceNL", ".\\.\\VoiceNL"},
        {".", "Sounds", ".\\Sounds"},
        {"c:", "Sounds", "c:\\Sounds"},
        {".", "\\Data\\Sounds", "\\Data\\Sounds"},
        {".", "/srv/Data/Sounds", "/srv/Data/Sounds"},
        {".", "D:\\Games\\Sounds", "D:\\Games\\Sounds"},
        {".", "Packs\\x:y.pak", "Packs\\x:y.pak"},
    };
    for (const Case& c : cases)
    {
        CNaloFileSystem::Instance()->SetBaseFolder(c.Base);
        const CNaloFolderName folder(c.Name, VFILE_TYPE_PLAIN);
        EXPECT_EQ(folder.GetFullPath(), c.FullPath) << c.Name;
        // MakePath appends a backslash and the file name to the full path.
        EXPECT_EQ(folder.MakePath("a.wav"), std::string(c.FullPath) + "\\a.wav") << c.Name;
    }
}

TEST_F(FileSystem, NamesInConfiguredFoldersOpenFromDiskAndFromPackedFiles)
{
    MakeDataTree();
    // Static folders and names stay registered after the lambda returns. Running it through
    // RunInChild keeps them out of the counts the other tests check in this process.
    const auto run = [] {
        // Each setting reads the Folders section of the default settings file, falling back to
        // .\Sounds and .\Actors.
        CNaloSetting soundsSetting("SoundsFolder", "Folders", ".\\Sounds");
        CNaloSetting actorsSetting("ActorsFolder", "Folders", ".\\Actors");
        static CNaloFolderName sounds(soundsSetting.GetValue(), VFILE_TYPE_PLAIN);
        static CNaloFolderName actors(actorsSetting.GetValue(), VFILE_TYPE_PACKED);
        static CNaloFileName bang(sounds, "bang.wav");
        static CNaloFileName body(actors, "BODY.TXT");
        static CNaloFileName face(actors, "skins\\FACE.BMP");
        CNaloFileSystem* system = CNaloFileSystem::Instance();
        // Two namespace-scope names plus bang, body and face make 5, with face registered last at
        // index 4.
        EXPECT_EQ(system->GetFileNameCount(), 5);
        EXPECT_EQ(system->GetFileName(4), &face);

        for (auto [name, text] : {std::pair{&bang, "bang bytes"},
                                  std::pair{&body, "the body of the hero"},
                                  std::pair{&face, "face pixels"}})
        {
            // Every open is paired with CloseVFile, which returns 1 on success.
            geVFile* file = system->OpenVFile(*name, VFILE_OPEN_READONLY);
            EXPECT_EQ(ReadAll(file), text) << name->GetText();
            EXPECT_EQ(system->CloseVFile(file), 1);
        }

        CNaloEngineFile wrapper;
        EXPECT_TRUE(system->OpenEngineFile(body, wrapper, VFILE_OPEN_READONLY));
        // GetName gives the file name text alone, without its folder.
        EXPECT_EQ(wrapper.GetName(), "BODY.TXT");
        EXPECT_EQ(ReadAll(wrapper.GetFile()), "the body of the hero");
        // Opening again closes the wrapper's file first.
        EXPECT_TRUE(system->OpenEngineFile(bang, wrapper, VFILE_OPEN_READONLY));
        EXPECT_EQ(ReadAll(wrapper.GetFile()), "bang bytes");
        EXPECT_TRUE(g_Reports.empty());
    };
    EXPECT_EQ(RunInChild(m_Folder, run), 0);
}

// A file inside a packed folder reads through the folder and packed handles
// it was opened with; opening the next name must not close them.
TEST_F(FileSystem, APackedFileStaysReadableWhileOtherNamesAreOpened)
{
    MakeDataTree();
    const auto run = [] {
        static CNaloFolderName actors(".\\Packs\\Hero.pak", VFILE_TYPE_PACKED);
        static CNaloFolderName sounds(".\\Noises", VFILE_TYPE_PLAIN);
        static CNaloFileName body(actors, "Body.txt");
        static CNaloFileName motion(actors, "Motion.txt");
        static CNaloFileName hum(sounds, "Hum.wav");
        CNaloFileSystem* system = CNaloFileSystem::Instance();

        // All three files are opened before any is read, so each handle must stay usable through
        // the later opens.
        geVFile* first = system->OpenVFile(body, VFILE_OPEN_READONLY);
        geVFile* second = system->OpenVFile(motion, VFILE_OPEN_READONLY);
        geVFile* third = system->OpenVFile(hum, VFILE_OPEN_READONLY);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ReadAll(first), "the body of the hero");
        EXPECT_EQ(system->CloseVFile(first), 1);
        EXPECT_EQ(ReadAll(second), "walking");
        EXPECT_EQ(system->CloseVFile(second), 1);
        EXPECT_EQ(ReadAll(third), "hum");
        EXPECT_EQ(system->CloseVFile(third), 1);

        // The same through wrappers, each keeping its own folders.
        CNaloEngineFile a, b;
        ASSERT_TRUE(system->OpenEngineFile(body, a, VFILE_OPEN_READONLY));
        ASSERT_TRUE(system->OpenEngineFile(motion, b, VFILE_OPEN_READONLY));
        geVFile* loose = system->OpenVFile(hum, VFILE_OPEN_READONLY);
        EXPECT_EQ(ReadAll(a.GetFile()), "the body of the hero");
        EXPECT_TRUE(a.Close());
        EXPECT_EQ(ReadAll(b.GetFile()), "walking");
        EXPECT_EQ(system->CloseVFile(loose), 1);
        EXPECT_TRUE(g_Reports.empty());
    };
    EXPECT_EQ(RunInChild(m_Folder, run), 0);
}

TEST_F(FileSystem, FailedOpensReportTheFileAndFolderAndYieldNull)
{
    MakeDataTree();
    // This file exists but is not a readable packed file, so opens inside it fail at the packed
    // level.
    WriteFile(m_Folder / "Broken.pak", "VF00 but nothing behind it");
    const auto run = [] {
        static CNaloFolderName noFolder(".\\Missing", VFILE_TYPE_PLAIN);
        static CNaloFolderName noPack(".\\Missing.pak", VFILE_TYPE_PACKED);
        static CNaloFolderName broken(".\\Broken.pak", VFILE_TYPE_PACKED);
        static CNaloFolderName sounds(".\\Noises", VFILE_TYPE_PLAIN);
        static CNaloFolderName actors(".\\Packs\\Hero.pak", VFILE_TYPE_PACKED);
        static CNaloFileName inNoFolder(noFolder, "a.wav");
        static CNaloFileName inNoPack(noPack, "a.txt");
        static CNaloFileName inBroken(broken, "a.txt");
        static CNaloFileName notOnDisk(sounds, "none.wav");
        static CNaloFileName notPacked(actors, "none.txt");
        struct Case
        {
            const CNaloFileName* Name;
            uint32_t Flags;
            const char* Report;
        };
        // Each report names where the open failed: a missing plain folder, a missing pack, an
        // unreadable pack, or a name missing in a plain or packed folder. The same missing folder
        // opened with UPDATE is reported with the full file path instead.
        const Case cases[] = {
            {&inNoFolder, VFILE_OPEN_READONLY, "Cannot open folder .\\Missing"},
            {&inNoFolder, VFILE_OPEN_UPDATE, "Cannot open folder .\\.\\Missing\\a.wav"},
            {&inNoPack, VFILE_OPEN_READONLY, "Cannot open folder .\\Missing.pak"},
            {&inBroken, VFILE_OPEN_READONLY,
             "Cannot open virtual engine file .\\.\\Broken.pak\\a.txt"},
            {&notOnDisk, VFILE_OPEN_READONLY,
             "Cannot open engine file none.wav in engine folder .\\.\\Noises"},
            {&notPacked, VFILE_OPEN_READONLY,
             "Cannot open engine file none.txt in engine folder .\\.\\Packs\\Hero.pak"},
        };
        CNaloFileSystem* system = CNaloFileSystem::Instance();
        for (const Case& c : cases)
        {
            g_Reports.clear();
            EXPECT_EQ(system->OpenVFile(*c.Name, c.Flags), nullptr) << c.Report;
            // Each failure gives exactly one report, with the same text from OpenVFile and
            // OpenEngineFile.
            EXPECT_EQ(g_Reports, std::vector<std::string>{c.Report});
            CNaloEngineFile wrapper;
            g_Reports.clear();
            EXPECT_FALSE(system->OpenEngineFile(*c.Name, wrapper, c.Flags));
            EXPECT_EQ(g_Reports, std::vector<std::string>{c.Report});
        }
    };
    EXPECT_EQ(RunInChild(m_Folder, run), 0);
}

TEST_F(FileSystem, VerifyAllFilesReportsTwoMissingNamesThenTheCount)
{
    MakeDataTree();
    // The two namespace-scope names under .\Late exist on disk in other letter case, so the first
    // check finds every name.
    std::filesystem::create_directories(m_Folder / "late");
    WriteFile(m_Folder / "late" / "Early.txt", "x");
    WriteFile(m_Folder / "late" / "second.TXT", "y");
    const auto run = [] {
        CNaloFileSystem* system = CNaloFileSystem::Instance();
        static CNaloFolderName sounds(".\\Noises", VFILE_TYPE_PLAIN);
        static CNaloFolderName actors(".\\Packs\\Hero.pak", VFILE_TYPE_PACKED);
        static CNaloFileName bang(sounds, "Bang.wav");
        static CNaloFileName face(actors, "Skins\\Face.bmp");
        // With all four registered names present, the check passes and reports nothing.
        EXPECT_TRUE(system->VerifyAllFiles());
        EXPECT_TRUE(g_Reports.empty());

        static CNaloFileName one(sounds, "one.wav");
        static CNaloFileName hum(sounds, "hum.WAV");
        static CNaloFileName two(actors, "two.txt");
        static CNaloFileName three(sounds, "three.wav");
        g_Reports.clear();
        // Three names are missing. The first two each get an open report and a "Couldn't find"
        // line, the third only its open report, and a final line gives the count 3 of which 2 were
        // reported.
        EXPECT_FALSE(system->VerifyAllFiles());
        const std::vector<std::string> wanted = {
            "Cannot open engine file one.wav in engine folder .\\.\\Noises",
            "CNaloFileSystem::VerifyAllFiles(): Couldn't find one.wav",
            "Cannot open engine file two.txt in engine folder .\\.\\Packs\\Hero.pak",
            "CNaloFileSystem::VerifyAllFiles(): Couldn't find two.txt",
            "Cannot open engine file three.wav in engine folder .\\.\\Noises",
            "CNaloFileSystem::VerifyAllFiles(): 3 files were missing. Only first 2 "
            "were reported.",
        };
        EXPECT_EQ(g_Reports, wanted);
    };
    EXPECT_EQ(RunInChild(m_Folder, run), 0);
}

TEST_F(FileSystem, LockedListRefusesNewNamesAndASecondCreationFails)
{
    const auto run = [] {
        CNaloFileSystem* system = CNaloFileSystem::Instance();
        // After locking, building a name asserts with its message, and the count stays at the two
        // namespace-scope names.
        system->LockFileList();
        static CNaloFolderName sounds(".\\Noises", VFILE_TYPE_PLAIN);
        EXPECT_ASSERTION(CNaloFileName late(sounds, "late.wav"), "! m_ListLocked");
        EXPECT_EQ(g_LastMessage,
                  "Cannot add filename late.wav after locking the list of filenames");
        EXPECT_EQ(system->GetFileNameCount(), 2);

        // After the singleton is deleted, asking for it again asserts: it is created only once per
        // process.
        CNaloFileSystem::DeleteInstance();
        EXPECT_ASSERTION(CNaloFileSystem::Instance(), "!m_Created");
    };
    EXPECT_EQ(RunInChild(m_Folder, run), 0);
}

TEST_F(FileSystem, EngineFileOpensByPathAndChecksItsUse)
{
    MakeDataTree();
    CNaloEngineFile file;
    // Closing a wrapper that is not open returns true, while GetFile asserts when there is no
    // file.
    EXPECT_TRUE(file.Close()); // closed: nothing to do
    EXPECT_FALSE(file.IsOpen());
    EXPECT_ASSERTION(file.GetFile(), "m_File");

    // Opens a path relative to the working folder, matching names case-insensitively; GetName
    // returns the path as given.
    ASSERT_TRUE(file.Open(".\\noises\\BANG.wav"));
    EXPECT_EQ(file.GetName(), ".\\noises\\BANG.wav");
    EXPECT_EQ(ReadAll(file.GetFile()), "bang bytes");
    // Opening while a file is already open asserts rather than replacing it.
    EXPECT_ASSERTION(file.Open(".\\Noises\\Hum.wav"), "! IsOpen()");
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(g_Reports.empty());

    // Failures opening by path report the resolved folder under m_Folder, not the relative path
    // that was given.
    const std::string folder = (m_Folder / "NOISES").string();
    EXPECT_FALSE(file.Open(".\\Noises\\none.wav"));
    EXPECT_EQ(g_Reports, std::vector<std::string>{
                             "Cannot open engine file none.wav in engine folder " + folder});
    g_Reports.clear();
    EXPECT_FALSE(file.Open(".\\Nowhere\\none.wav"));
    EXPECT_EQ(g_Reports, std::vector<std::string>{"Cannot open engine folder " +
                                                  (m_Folder / "Nowhere").string()});
    g_Reports.clear();
    // The folder part alone is PATH_MAX characters long.
    EXPECT_FALSE(file.Open(".\\" + std::string(PATH_MAX, 'n') + "\\x.wav"));
    ASSERT_EQ(g_Reports.size(), 1u);
    // A path past the platform's longest is refused, naming the file.
    EXPECT_EQ(g_Reports[0].rfind("Cannot open engine file .\\nnn", 0), 0u);
}
