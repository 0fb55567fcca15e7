// The game's folders and registered file names.
#include "MkResourceFolders.h"

#include "NaloFileSystem.h"
#include "NaloSetting.h"

#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class ResourceFoldersTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The name is relative: the next test writes DAREVED.INI into m_Folder and expects its
        // entries to be read, so the name resolves against that folder.
        CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
        // The base is joined to each relative folder as is: the default ".\\VoiceNL" becomes
        // "C:\\Game\\.\\VoiceNL", with the "." kept.
        CNaloFileSystem::Instance()->SetBaseFolder("C:\\Game");
    }
};

TEST_F(ResourceFoldersTest, WithoutTheSectionEachFolderIsItsDefaultBelowTheBase)
{
    // With no [Folders] section, each default name keeps its leading ".\\" after the base.
    EXPECT_EQ(GetVoicesFolder().GetFullPath(), "C:\\Game\\.\\VoiceNL");
    EXPECT_EQ(CKovoResourceFolderName::Levels().GetFullPath(), "C:\\Game\\.\\Levels");
    EXPECT_EQ(CKovoResourceFolderName::ScreenShots().GetFullPath(), "C:\\Game\\.\\ScreenShots");
}

TEST_F(ResourceFoldersTest, AFolderWithADriveOrARootIsTakenUnchangedAndARelativeOneBelowTheBase)
{
    // There are three kinds of entry: one with a drive letter, one rooted with a leading
    // backslash, and one relative.
    kovotest::WriteFile(m_Folder / "DAREVED.INI",
                        "[Folders]\r\nVoicesFolder=D:\\Voices\r\nBitmapFolder=\\Shared\\Bitmaps\r\n"
                        "SettingsFolder=.\\Other\r\n");
    EXPECT_EQ(GetVoicesFolder().GetFullPath(), "D:\\Voices");
    // A leading backslash counts as rooted, so no drive or base is put before it.
    EXPECT_EQ(CKovoResourceFolderName::Bitmaps().GetFullPath(), "\\Shared\\Bitmaps");
    EXPECT_EQ(CKovoResourceFolderName::Settings().GetFullPath(), "C:\\Game\\.\\Other");
}

TEST_F(ResourceFoldersTest, TheGamesFileNamesAreRegisteredForTheStartUpCheck)
{
    // With a set, the count is 1 for a registered name and 0 otherwise, whatever the order of
    // registration.
    std::set<std::string> names;
    const CNaloFileSystem& system = *CNaloFileSystem::Instance();
    for (int i = 0; i < system.GetFileNameCount(); ++i)
        names.insert(system.GetFileName(i)->GetName());
    for (const char* name : {"Corona_a.bmp", "Corona_yel2.bmp", "Corona_red.bmp", "Corona_blue2.bmp", "Mksdw_a.bmp",
                             "Mksdw.bmp", "sshlo0_A.bmp", "sshlo5_A.bmp", "sshlo0.bmp", "sshlo5.bmp", "mkshoot6.wav"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // The addresses are compared: the red corona's alpha bitmap is the g_MkCoronaAlpha object
    // itself.
    EXPECT_EQ(g_MkCoronaRed.GetAlphaBitmapFileName(), &g_MkCoronaAlpha);
}
} // namespace
