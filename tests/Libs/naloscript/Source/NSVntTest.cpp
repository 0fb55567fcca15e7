// The script value: types, ownership of texts, comparison and both printed forms.
#include "NSVnt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace
{
// Returns the stream form that PrintTo writes.
std::string Printed(const CNSVnt& a_Value)
{
    std::ostringstream text;
    a_Value.PrintTo(text);
    return text.str();
}
}  // namespace

TEST(CNSVnt, ConstructorsSetTheTag)
{
    EXPECT_EQ(CNSVnt().GetType(), NST_VOID);
    EXPECT_EQ(CNSVnt(1.5).GetType(), NST_DOUBLE);
    EXPECT_EQ(CNSVnt(7).GetType(), NST_INT);
    EXPECT_EQ(CNSVnt(std::string("a")).GetType(), NST_STRING);
    EXPECT_EQ(CNSVnt("a").GetType(), NST_STRING);
    EXPECT_EQ(CNSVnt(NSHandle{9}).GetType(), NST_CLASS);
    // A null char pointer makes an empty String.
    EXPECT_EQ(CNSVnt(static_cast<const char*>(nullptr)).GetString(), "");
    EXPECT_EQ(CNSVnt(NSHandle{9}).GetHandle(), NSHandle{9});
    EXPECT_DOUBLE_EQ(CNSVnt(1.5).GetDouble(), 1.5);
    EXPECT_EQ(CNSVnt(-7).GetInt(), -7);
}

TEST(CNSVnt, TextsAreOwnedByEachValue)
{
    CNSVnt first("one");
    // The copy gets its own text, so reassigning it leaves first unchanged.
    CNSVnt copy(first);
    copy = CNSVnt("two");
    EXPECT_EQ(first.GetString(), "one");
    EXPECT_EQ(copy.GetString(), "two");

    CNSVnt& same = copy;
    // Self-assignment keeps the text.
    copy = same;
    EXPECT_EQ(copy.GetString(), "two");

    CNSVnt number(3);
    number = first;  // an Int becomes a String
    EXPECT_EQ(number.GetString(), "one");
    first = CNSVnt(2.0);  // and a String an Int, freeing its text
    EXPECT_TRUE(first.IsDbl());
    EXPECT_EQ(number.GetString(), "one");

    // The moved-to value keeps the text.
    CNSVnt moved(std::move(number));
    EXPECT_EQ(moved.GetString(), "one");
}

TEST(CNSVnt, AccessorsCheckTheType)
{
    // The accessors do not convert between types; any mismatch throws logic_error.
    EXPECT_THROW(CNSVnt(1).GetDouble(), std::logic_error);
    EXPECT_THROW(CNSVnt(1.0).GetInt(), std::logic_error);
    EXPECT_THROW(CNSVnt(1).GetString(), std::logic_error);
    try
    {
        CNSVnt().GetString();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "NaloAssertion fails (Libs/naloscript/include/Nalo-Script, 68): IsStr() ()");
    }
}

TEST(CNSVnt, EqualsNeedsTheSameTagAndValue)
{
    struct Case
    {
        CNSVnt a;
        CNSVnt b;
        bool equal;
    };
    // Equals needs the same tag (1 is not 1.0, and handle 4 is not Int 4); NaN never equals
    // itself; strings compare over their full length, embedded NUL included.
    const Case cases[] = {
        {CNSVnt(), CNSVnt(), true},
        {CNSVnt(1), CNSVnt(1.0), false},
        {CNSVnt(1), CNSVnt(1), true},
        {CNSVnt(1), CNSVnt(2), false},
        {CNSVnt(0.5), CNSVnt(0.5), true},
        {CNSVnt(std::nan("")), CNSVnt(std::nan("")), false},
        {CNSVnt("ab"), CNSVnt("ab"), true},
        {CNSVnt("ab"), CNSVnt("aB"), false},
        {CNSVnt(std::string("a\0b", 3)), CNSVnt("a"), false},
        {CNSVnt(NSHandle{4}), CNSVnt(NSHandle{4}), true},
        {CNSVnt(NSHandle{4}), CNSVnt(4), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << Printed(c.a) << " vs " << Printed(c.b);
}

TEST(CNSVnt, PrintsBothForms)
{
    struct Case
    {
        CNSVnt value;
        const char* stream;
        const char* listing;
    };
    // The stream form uses the default precision of six significant digits and prints quotes
    // unescaped; the listing form shows six decimals, escapes text, and shows handles as eight hex
    // digits with a different prefix.
    const Case cases[] = {
        {CNSVnt(), "<void>", "<void>"},
        {CNSVnt(2.5), "2.5", "2.500000"},
        {CNSVnt(1.0 / 3.0), "0.333333", "0.333333"},
        {CNSVnt(-42), "-42", "-42"},
        {CNSVnt("a\"b"), "\"a\"b\"", "\"a\\\"b\""},
        {CNSVnt(NSHandle{0x2A}), "(Obj 0000002A)", "OBJ 0000002A"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Printed(c.value), c.stream);
        EXPECT_EQ(c.value.FormatForListing(), c.listing);
    }
}

TEST(CNSVnt, EscapingForListings)
{
    // a " b \ newline -> "a\"b\\\n"
    EXPECT_EQ(CNSVnt("a\"b\\\n").FormatForListing(), "\"a\\\"b\\\\\\n\"");
    // Tab, CR and each backslash are escaped, so two backslashes become four.
    EXPECT_EQ(NSEscapeText("\t\r\\\\"), "\\t\\r\\\\\\\\");
    EXPECT_EQ(NSEscapeText(""), "");
}

TEST(CNSVnt, RawReadsIgnoreTheTag)
{
    // GetWord ignores the tag: Void reads 0, -1 reads 0xFFFFFFFF, and a String reads 0.
    EXPECT_EQ(CNSVnt().GetWord(), 0u);
    EXPECT_EQ(CNSVnt(-1).GetWord(), 0xFFFFFFFFu);
    EXPECT_EQ(CNSVnt(NSHandle{5}).GetWord(), 5u);
    EXPECT_EQ(CNSVnt("x").GetWord(), 0u);
    EXPECT_DOUBLE_EQ(CNSVnt(2.25).GetRawDouble(), 2.25);
    EXPECT_EQ(CNSVnt().GetRawDouble(), 0.0);
}

TEST(CNSVnt, OtherTagsHoldAWord)
{
    // FromWord accepts any tag, including unknown ones, which print and list as the bare word.
    const CNSVnt odd = CNSVnt::FromWord(9, 77);
    EXPECT_EQ(odd.GetType(), 9);
    EXPECT_EQ(odd.GetWord(), 77u);
    EXPECT_TRUE(odd.Equals(CNSVnt::FromWord(9, 77)));
    // Equality needs the tag too, so tag 9 with 77 differs from Int 77.
    EXPECT_FALSE(odd.Equals(CNSVnt(77)));
    EXPECT_EQ(odd.FormatForListing(), "77");
    EXPECT_EQ(Printed(odd), "77");
    EXPECT_TRUE(CNSVnt::FromWord(NST_CLASS, 3).Equals(CNSVnt(NSHandle{3})));
    // A Void built from a word drops the word.
    EXPECT_EQ(CNSVnt::FromWord(NST_VOID, 3).GetWord(), 0u);
    // String and Double cannot be built from a word and throw.
    EXPECT_THROW(CNSVnt::FromWord(NST_STRING, 1), std::logic_error);
    EXPECT_THROW(CNSVnt::FromWord(NST_DOUBLE, 1), std::logic_error);
}

TEST(CNSVnt, TypeNames)
{
    EXPECT_STREQ(NSTypeName(NST_VOID), "Void");
    EXPECT_STREQ(NSTypeName(NST_DOUBLE), "Double");
    EXPECT_STREQ(NSTypeName(NST_INT), "Int");
    EXPECT_STREQ(NSTypeName(NST_STRING), "String");
    EXPECT_STREQ(NSTypeName(NST_CLASS), "Class");
    EXPECT_STREQ(NSTypeName(9), "String");
}

TEST(CNSArgList, BuiltFromValuesInOrder)
{
    // The list keeps its values in constructor order.
    const CNSArgList two(CNSVnt(1), CNSVnt("b"));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].GetInt(), 1);
    EXPECT_EQ(two[1].GetString(), "b");
    EXPECT_EQ(CNSArgList(CNSVnt(1), CNSVnt(2), CNSVnt(3), CNSVnt(4))[3].GetInt(), 4);
    EXPECT_TRUE(CNSArgList().empty());
}
