// Script command arguments are taken only in the stated number, type and range.
#include "KovoCommandArguments.h"

#include <Nalo-Script>

#include <gtest/gtest.h>

#include <cmath>

TEST(KovoCommandArguments, NumbersAndTextsAreTakenInTheStatedCountAndType)
{
    double values[3] = {};
    // Numbers takes exactly three numbers, each at or above -10.
    EXPECT_TRUE(CKovoCommandArguments::Numbers(CNSArgList{CNSVnt(1.0), CNSVnt(-2.0), CNSVnt(3.0)}, 3, -10.0, values));
    EXPECT_EQ(values[1], -2.0);
    double value = 0.0;
    EXPECT_TRUE(CKovoCommandArguments::OneNumber(CNSArgList{CNSVnt(0.0)}, 0.0, value));
    // Refused here: no argument, -0.1 below the minimum of 0, two arguments where one is wanted,
    // an int32, a text, NaN and infinity.
    for (const CNSArgList& bad : {CNSArgList{}, CNSArgList{CNSVnt(-0.1)}, CNSArgList{CNSVnt(1.0), CNSVnt(1.0)},
                                  CNSArgList{CNSVnt(int32_t{1})}, CNSArgList{CNSVnt(std::string("1"))},
                                  CNSArgList{CNSVnt(std::nan(""))}, CNSArgList{CNSVnt(INFINITY)}})
        EXPECT_FALSE(CKovoCommandArguments::OneNumber(bad, 0.0, value));
    // With a maximum too (the actors' rotations and speeds).
    EXPECT_TRUE(CKovoCommandArguments::OneNumber(CNSArgList{CNSVnt(720.0)}, -720.0, 720.0, value));
    EXPECT_EQ(value, 720.0);
    value = 5.0;
    for (const double bad : {720.5, -721.0, double(INFINITY), std::nan("")})
        EXPECT_FALSE(CKovoCommandArguments::OneNumber(CNSArgList{CNSVnt(bad)}, -720.0, 720.0, value)) << bad;
    // A refused argument leaves the output variable as it was.
    EXPECT_EQ(value, 5.0) << "left alone when refused";
    std::string text;
    EXPECT_TRUE(CKovoCommandArguments::OneText(CNSArgList{CNSVnt(std::string("Hero"))}, text));
    EXPECT_EQ(text, "Hero");
    // A number is not taken as a text.
    EXPECT_FALSE(CKovoCommandArguments::OneText(CNSArgList{CNSVnt(1.0)}, text));
    EXPECT_FALSE(CKovoCommandArguments::OneText(CNSArgList{}, text));
}
