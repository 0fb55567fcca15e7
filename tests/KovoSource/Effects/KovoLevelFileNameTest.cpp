// File names from level entities stay inside their folder.
#include "KovoLevelFileName.h"

#include <gtest/gtest.h>

TEST(KovoLevelFileName, ANameFromALevelStaysInsideItsFolder)
{
    struct Case
    {
        const char* Name;
        // The result IsInsideFolder is expected to give for Name.
        bool Inside;
    };
    // Plain names, subfolders with either slash and dots inside a name pass, while empty names,
    // ".." parts, leading slashes, drive letters in either case and a tab are refused.
    for (const Case& c : {Case{"stain.bmp", true}, Case{"Decals\\stain.bmp", true}, Case{"a/b/c.bmp", true},
                          Case{"..bmp", true}, Case{"x..y.bmp", true}, Case{"", false}, Case{"..\\x.bmp", false},
                          Case{"../x.bmp", false}, Case{"a/../../x.bmp", false}, Case{"a\\..", false},
                          Case{"\\x.bmp", false}, Case{"/etc/passwd", false}, Case{"C:x.bmp", false},
                          Case{"c:\\x.bmp", false}, Case{"a\tb.bmp", false}})
        EXPECT_EQ(CKovoLevelFileName::IsInsideFolder(c.Name), c.Inside) << c.Name;
    // A null name is refused, like the empty one.
    EXPECT_FALSE(CKovoLevelFileName::IsInsideFolder(static_cast<const char*>(nullptr)));
}
