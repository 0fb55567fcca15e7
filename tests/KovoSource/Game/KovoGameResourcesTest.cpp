// The game's shared resource names: what the file system's registry holds
// and in which order, the folders they lie in, the font families read once,
// and the keys of the game's sorted lists.
#include "KovoGameResources.h"

#include "KovoResourceFolderName.h"

#include "NaloFileSystem.h"
#include "NaloRCPointer.h"

#include "UtilityTestSupport.h"

#include <algorithm>

using kovotest::RunInChild;

namespace
{
// Collects each file name's GetName in input order.
std::vector<std::string> Names(const std::vector<const CNaloFileName*>& a_Files)
{
    std::vector<std::string> names;
    for (const CNaloFileName* file : a_Files)
        names.push_back(file->GetName());
    return names;
}

// Walks the file system's registry by index and keeps the entries whose dynamic type is T or
// derived from T, in registry order. Alpha bitmap names appear in the bitmap list below, so they
// pass the cast to CKovoBitmapFileName too.
template <class T>
std::vector<const CNaloFileName*> RegisteredOfKind()
{
    std::vector<const CNaloFileName*> files;
    CNaloFileSystem* system = CNaloFileSystem::Instance();
    for (int i = 0; i < system->GetFileNameCount(); ++i)
        if (dynamic_cast<const T*>(system->GetFileName(i)) != nullptr)
            files.push_back(system->GetFileName(i));
    return files;
}

// The smallest type with the two getters that CompareLevelName and CompareFactoryEntityName call
// on the pointer; its entity name is fixed at "Sun".
struct Named
{
    std::string m_Name;
    CEntityName m_EntityName{"Sun"};
    const std::string& GetName() const { return m_Name; }
    const CEntityName& GetEntityName() const { return m_EntityName; }
};
} // namespace

TEST(KovoGameResources, TheRegistryHoldsEveryNameInDeclarationOrder)
{
    const std::vector<const CNaloFileName*> sounds = RegisteredOfKind<CKovoSoundFileName>();
    // The registry accepts duplicate names: "empty.wav" is registered three times among the 31
    // sounds.
    ASSERT_EQ(sounds.size(), 31u);
    EXPECT_EQ(sounds.front()->GetName(), "Spark1.wav");
    EXPECT_EQ(sounds[6]->GetName(), "SwitchPushButton.wav");
    EXPECT_EQ(sounds.back()->GetName(), "ErrorSound.wav");
    const std::vector<std::string> soundNames = Names(sounds);
    EXPECT_EQ(std::count(soundNames.begin(), soundNames.end(), "empty.wav"), 3);
    EXPECT_EQ(&g_SoundLockDoor[3].GetFolder(), &CKovoResourceFolderName::Sounds());

    // 16 world bitmaps, each after its alpha map, and the two screens.
    const std::vector<const CNaloFileName*> bitmaps = RegisteredOfKind<CKovoBitmapFileName>();
    const std::vector<std::string> bitmapNames = Names(bitmaps);
    const auto black = std::find(bitmapNames.begin(), bitmapNames.end(), "black_a.bmp");
    ASSERT_NE(black, bitmapNames.end());
    // Each alpha map is registered directly before its bitmap.
    const std::vector<std::string> expectedStart = {"black_a.bmp", "black.bmp", "bolt1_a.bmp", "bolt1.bmp",
                                                    "Smoke_Green_a.bmp", "Smoke_Green.bmp"};
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), black));
    EXPECT_EQ(RegisteredOfKind<CKovoAlphaBitmapFileName>().size(), 16u);
    const auto fade = std::find(bitmapNames.begin(), bitmapNames.end(), "fade.bmp");
    ASSERT_NE(fade, bitmapNames.end());
    ASSERT_NE(fade + 1, bitmapNames.end());
    // fade.bmp comes right after the last spark and before loading.bmp, and it has no alpha map.
    EXPECT_EQ(fade[-1], "Spark_10.bmp");
    EXPECT_EQ(fade[1], "loading.bmp");
    for (int i = 0; i < KOVO_NR_SPARK_BITMAPS; ++i)
        EXPECT_EQ(g_BitmapSpark[i].m_Bitmap.GetAlphaBitmapFileName(), &g_BitmapSpark[i].m_Alpha);
    EXPECT_EQ(g_BitmapSpark[9].m_Alpha.GetName(), "Spark_A_10.bmp");
    EXPECT_EQ(GetFadeBitmapFileName().GetAlphaBitmapFileName(), nullptr);
    EXPECT_EQ(&g_BitmapFade.GetFolder(), &CKovoResourceFolderName::Bitmaps());

    // The list for tools: every one of these names, in the same order.
    const std::vector<std::string> all = Names(GetKovoGameResourceFiles());
    // 31 sounds, 16 bitmaps with their 16 alpha maps, and 2 screens make 65. std::search requires
    // them to appear as one contiguous run, in this order, inside the registry.
    ASSERT_EQ(all.size(), 31u + 32u + 2u);
    std::vector<std::string> registered;
    CNaloFileSystem* system = CNaloFileSystem::Instance();
    for (int i = 0; i < system->GetFileNameCount(); ++i)
        registered.push_back(system->GetFileName(i)->GetName());
    EXPECT_NE(std::search(registered.begin(), registered.end(), all.begin(), all.end()), registered.end());

    EXPECT_EQ(g_EntityNameDeathMatchStart.GetName(), "DeathMatchStart");
    EXPECT_EQ(g_EntityNameGrobberPathPoint.GetName(), "GrobberPathPoint");
    EXPECT_EQ(g_EntityNameSun.GetName(), "Sun");
}

class KovoGameResourceFolders : public kovotest::TempFolderTest
{
};

TEST_F(KovoGameResourceFolders, FoldersFollowTheirKeysAndFontsAreReadOnce)
{
    // BitmapFolder is set to .\Pictures, and SoundsFolder is left out to show the default being
    // written back.
    kovotest::WriteFile(m_Folder / "DAREVED.INI", "[Folders]\r\nBitmapFolder=.\\Pictures\r\n");
    kovotest::WriteFile(m_Folder / "Settings" / "GAME.INI", "[General]\r\nFont1=Comic\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [this] {
                             CNaloFileSystem::Instance()->SetBaseFolder(".");
                             // The base folder "." is joined with the configured ".\Pictures",
                             // giving ".\.\Pictures\fade.bmp".
                             EXPECT_EQ(g_BitmapFade.GetFolder().MakePath("fade.bmp"), ".\\.\\Pictures\\fade.bmp");
                             EXPECT_EQ(g_SoundTrin.GetFolder().GetFullPath(), ".\\.\\Sounds");
                             EXPECT_EQ(GetFont1Name(), "Comic");
                             // Font2 is missing from GAME.INI, so its default is returned.
                             EXPECT_EQ(GetFont2Name(), "Bookman Old Style");
                             // A change of the file shows after a restart only.
                             kovotest::WriteFile(m_Folder / "Settings" / "GAME.INI", "[General]\r\nFont1=Other\r\n");
                             // The font names are read once; rewriting GAME.INI does not change
                             // the value already read.
                             EXPECT_EQ(GetFont1Name(), "Comic");
                         }),
              0);
    // A missing key is written with its default.
    EXPECT_NE(kovotest::ReadFile(m_Folder / "DAREVED.INI").find("SoundsFolder=.\\Sounds"), std::string::npos);
}

// The compare functions return 0, 1 or 2 for less, equal or greater, comparing bytes with case.
// "level2" gives 2 because 'l' (108) sorts after 'L' (76), and "SUN" gives 0 because 'U' (85)
// sorts before 'u' (117).
TEST(KovoGameResources, ListKeysCompareNamesWithCase)
{
    Named level{"Level2"};
    const Named* pointer = &level;
    EXPECT_EQ(CompareLevelName(std::string("Level1"), pointer), 0);
    EXPECT_EQ(CompareLevelName(std::string("Level2"), pointer), 1);
    EXPECT_EQ(CompareLevelName(std::string("level2"), pointer), 2);
    EXPECT_EQ(CompareFactoryEntityName(std::string("Sun"), pointer), 1);
    EXPECT_EQ(CompareFactoryEntityName(std::string("SUN"), pointer), 0);
}
