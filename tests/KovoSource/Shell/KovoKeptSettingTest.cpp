// Kept setting values: served inside a settings burst while their own file
// keeps its text and their name still stands for that file.
#include "KovoKeptSetting.h"

#include "UtilityTestSupport.h"

#include "Runtime/PlatformProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
class KovoKeptSetting : public kovotest::TempFolderTest
{
};

const std::string c_File = ".\\Kept.ini";

bool Holds(CKovoKeptSetting& a_Kept, const char* a_Value)
{
    const std::string* kept = a_Kept.Find(c_File);
    return kept != nullptr && *kept == a_Value;
}
} // namespace

TEST_F(KovoKeptSetting, HeldWhileItsOwnFileKeepsItsText)
{
    CKovoKeptSetting kept;
    kept.Keep(c_File, "one");
    EXPECT_EQ(kept.Find(c_File), nullptr); // outside a burst every read asks the file
    {
        CPlatformProfileBurst burst;
        EXPECT_EQ(kept.Find(c_File), nullptr);
        kept.Keep(c_File, "one");
        EXPECT_TRUE(Holds(kept, "one"));
        EXPECT_EQ(kept.Find(".\\Other.ini"), nullptr);
        ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "v", ".\\Other.ini"));
        EXPECT_TRUE(Holds(kept, "one")); // another file changed
        ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "v", c_File.c_str()));
        EXPECT_EQ(kept.Find(c_File), nullptr);
        kept.Keep(c_File, "two");
    }
    {
        CPlatformProfileBurst burst;
        EXPECT_TRUE(Holds(kept, "two")); // unchanged on disk since
    }
    kovotest::WriteFile(m_Folder / "Kept.ini", "[S]\r\nK=changed by hand\r\n");
    {
        CPlatformProfileBurst burst;
        EXPECT_EQ(kept.Find(c_File), nullptr);
        kept.Keep(c_File, "three");
    }
    std::filesystem::create_directory("Elsewhere");
    kovotest::WriteFile(m_Folder / "Elsewhere" / "Kept.ini", "[S]\r\nK=changed by hand\r\n");
    std::filesystem::current_path("Elsewhere");
    {
        // The same name in another working folder is another file.
        CPlatformProfileBurst burst;
        EXPECT_EQ(kept.Find(c_File), nullptr);
    }
    std::filesystem::current_path(m_Folder);
}
