#include "NaloScriptText.h"

#include <Nalo-Script>

#include <gtest/gtest.h>

#include <limits>

TEST(NaloScriptText, ArgumentsJoinedWithTheirOwnRules)
{
    struct Case
    {
        CNSArgList args;
        const char* text;
    } cases[] = {
        {CNSArgList(), ""},
        {CNSArgList(CNSVnt(2.75), CNSVnt(int32_t{-3}), CNSVnt("abc")), "2, -3, abc"},
        {CNSArgList(CNSVnt(-2.75)), "-2"},
        {CNSArgList(CNSVnt(-0.5)), "0"},
        {CNSArgList(CNSVnt(1e12)), "1000000000000"},
        {CNSArgList(CNSVnt(std::numeric_limits<double>::quiet_NaN())), "???"},
        {CNSArgList(CNSVnt(NSHandle{7}), CNSVnt()), "???, ???"},
        {CNSArgList(CNSVnt("")), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSArgumentsToString(c.args), c.text);
}
