// File names from level entities stay inside their folder; command arguments
// are taken only in the stated number and type.
#include "KovoCommandArguments.h"
#include "KovoLevelFileName.h"

#include <Nalo-Script>

#include <gtest/gtest.h>

#include <cmath>

TEST(KovoLevelFileName, ANameFromALevelStaysInsideItsFolder)
{
    struct Case
    {
        const char* Name;
        bool Inside;
    };
    for (const Case& c : {Case{"stain.bmp", true}, Case{"Decals\\stain.bmp", true}, Case{"a/b/c.bmp", true},
                          Case{"..bmp", true}, Case{"x..y.bmp", true}, Case{"", false}, Case{"..\\x.bmp", false},
                          Case{"../x.bmp", false}, Case{"a/../../x.bmp", false}, Case{"a\\..", false},
                          Case{"\\x.bmp", false}, Case{"/etc/passwd", false}, Case{"C:x.bmp", false},
                          Case{"c:\\x.bmp", false}, Case{"a\tb.bmp", false}})
        EXPECT_EQ(CKovoLevelFileName::IsInsideFolder(c.Name), c.Inside) << c.Name;
    EXPECT_FALSE(CKovoLevelFileName::IsInsideFolder(static_cast<const char*>(nullptr)));
}

TEST(KovoCommandArguments, NumbersAndTextsAreTakenInTheStatedCountAndType)
{
    double values[3] = {};
    EXPECT_TRUE(CKovoCommandArguments::Numbers(CNSArgList{CNSVnt(1.0), CNSVnt(-2.0), CNSVnt(3.0)}, 3, -10.0, values));
    EXPECT_EQ(values[1], -2.0);
    double value = 0.0;
    EXPECT_TRUE(CKovoCommandArguments::OneNumber(CNSArgList{CNSVnt(0.0)}, 0.0, value));
    for (const CNSArgList& bad : {CNSArgList{}, CNSArgList{CNSVnt(-0.1)}, CNSArgList{CNSVnt(1.0), CNSVnt(1.0)},
                                  CNSArgList{CNSVnt(int32_t{1})}, CNSArgList{CNSVnt(std::string("1"))},
                                  CNSArgList{CNSVnt(std::nan(""))}, CNSArgList{CNSVnt(INFINITY)}})
        EXPECT_FALSE(CKovoCommandArguments::OneNumber(bad, 0.0, value));
    std::string text;
    EXPECT_TRUE(CKovoCommandArguments::OneText(CNSArgList{CNSVnt(std::string("Hero"))}, text));
    EXPECT_EQ(text, "Hero");
    EXPECT_FALSE(CKovoCommandArguments::OneText(CNSArgList{CNSVnt(1.0)}, text));
    EXPECT_FALSE(CKovoCommandArguments::OneText(CNSArgList{}, text));
}
