// The link table: adders, lookups without regard to case, link errors, copies.
#include "ScriptLogFixture.h"

#include "NSLinkError.h"
#include "NSLinkTable.h"

#include <gtest/gtest.h>

namespace
{
// Each native returns its own distinct value, so a test can tell which descriptor a lookup
// resolved to: PlaySound gives 1 and Door gives 2.
CNSVnt PlaySound(const CNSArgList&)
{
    return CNSVnt(1);
}
CNSVnt Door(const CNSArgList&)
{
    return CNSVnt(2);
}
// Adds the handle's numeric value to the argument count, so handle 40 called with two arguments
// yields 42.
CNSVnt Open(NSHandle a_Object, const CNSArgList& a_Args)
{
    return CNSVnt(static_cast<int32_t>(static_cast<uint32_t>(a_Object)) + static_cast<int32_t>(a_Args.size()));
}
// Echoes the name it receives, which shows whether the lookup's passName flag leads to the name
// reaching the accessor.
CNSVnt ReadNamed(const std::string& a_Name)
{
    return CNSVnt(a_Name);
}
// The write accessors do nothing; the tests only compare their addresses with the words that
// lookups return.
void WriteNamed(const std::string&, const CNSVnt&) {}
// Returns the handle one above its input, so handle 1 reads back as handle 2.
CNSVnt ReadMember(NSHandle a_Object)
{
    return CNSVnt(NSHandle{static_cast<uint32_t>(a_Object) + 1});
}
void WriteMember(NSHandle, const CNSVnt&) {}
// Returns the number of indices, so the list {1, 2} reads as 2.
CNSVnt ReadArray(const CNSIndexList& a_Indices)
{
    return CNSVnt(static_cast<int32_t>(a_Indices.size()));
}
void WriteArray(const CNSIndexList&, const CNSVnt&) {}

// The link error list is process-wide, so it is cleared before each test and every count checked
// below covers only that test's own lookups.
class LinkTableTest : public ScriptLogTest
{
protected:
    void SetUp() override
    {
        ScriptLogTest::SetUp();
        NSLinkErrors().Clear();
    }
};
}  // namespace

TEST_F(LinkTableTest, FindsNamesWithoutRegardToCase)
{
    CNSLinkTable table;
    // The name is added in lower case and looked up in mixed case; the returned word is cast back
    // to the native function type and called to prove it is the right one.
    table.AddFunction("playsound", PlaySound);
    NSWord word = 0;
    ASSERT_TRUE(table.Find(NSBK_FUNCTION, "PlaySound", word));
    EXPECT_EQ(NSWordToFunction<NSNativeFunction>(word)(CNSArgList()).GetInt(), 1);
    EXPECT_EQ(NSLinkErrors().Count(), 0);
}

TEST_F(LinkTableTest, TheFirstDescriptorOfANameDecides)
{
    CNSLinkTable table;
    // A const object named Door is added before two functions of the same name, so the function
    // lookup stops at the const object and records a wrong-type error instead of finding either
    // function.
    table.AddConstObject("Door", NSHandle{7});
    table.AddFunction("Door", Door);
    table.AddFunction("Door", PlaySound);
    NSWord word = 0;
    EXPECT_FALSE(table.Find(NSBK_FUNCTION, "door", word));
    ASSERT_EQ(NSLinkErrors().Count(), 1);
    EXPECT_EQ(NSLinkErrors()[0].GetCode(), NSLERR_WRONG_TYPE);
    EXPECT_EQ(NSLinkErrors()[0].GetMessage(), "Item has wrong type: door");
    // The record keeps the spelling that was searched for, not the spelling that was added, and
    // its class name stays empty for a global item.
    EXPECT_EQ(NSLinkErrors()[0].GetItemName(), "door");
    EXPECT_EQ(NSLinkErrors()[0].GetClassName(), "");

    // Searching under the const-object kind succeeds, and the word it returns is the handle value
    // itself, 7.
    ASSERT_TRUE(table.Find(NSBK_CONST_OBJECT, "DOOR", word));
    EXPECT_EQ(word, 7u);
    // A global item logs as "Link error : message" with no trailing newline, while a member item
    // logs with the LE5001 code and a newline.
    EXPECT_EQ(LogText(), "Link error : Item has wrong type: door");
}

TEST_F(LinkTableTest, MembersAreInvisibleToFindAndGlobalsToFindMember)
{
    CNSLinkTable table;
    table.AddMethod("CKovoScriptGameObject", "Open", Open);
    table.AddFunction("Close", Door);
    NSWord word = 0;
    // A method is filed under its class, so a global Find for its bare name fails, and FindMember
    // does not see global functions.
    EXPECT_FALSE(table.Find(NSBK_FUNCTION, "Open", word));
    EXPECT_FALSE(table.FindMember(NSBK_METHOD, "CKovoScriptGameObject", "Close", word));
    ASSERT_TRUE(table.FindMember(NSBK_METHOD, "ckovoscriptgameobject", "OPEN", word));
    EXPECT_EQ(NSWordToFunction<NSNativeMethod>(word)(NSHandle{40}, CNSArgList(CNSVnt(1), CNSVnt(2))).GetInt(), 42);

    ASSERT_EQ(NSLinkErrors().Count(), 2);
    EXPECT_EQ(NSLinkErrors()[0].GetCode(), NSLERR_NOT_FOUND);
    EXPECT_EQ(NSLinkErrors()[0].GetMessage(), "Item not found: Open");
    // The member message joins class and item with a dot, while the record also keeps the two
    // names in separate fields.
    EXPECT_EQ(NSLinkErrors()[1].GetMessage(), "Item not found: CKovoScriptGameObject.Close");
    EXPECT_EQ(NSLinkErrors()[1].GetClassName(), "CKovoScriptGameObject");
    EXPECT_EQ(NSLinkErrors()[1].GetItemName(), "Close");
    EXPECT_EQ(LogText(), "Link error : Item not found: Open"
                         "Link Error LE5001: Item not found: CKovoScriptGameObject.Close\n");
}

TEST_F(LinkTableTest, MemberOfWrongKindRecords5002)
{
    CNSLinkTable table;
    table.AddMember("Cls", "Speed", ReadMember, WriteMember);
    NSWord word = 0;
    // A plain member searched as a member array gives a wrong-type error whose message uses the
    // lower-case names as they were searched.
    EXPECT_FALSE(table.FindMember(NSBK_MEMBER_ARRAY, "cls", "speed", word));
    ASSERT_EQ(NSLinkErrors().Count(), 1);
    EXPECT_EQ(NSLinkErrors()[0].GetCode(), NSLERR_WRONG_TYPE);
    EXPECT_EQ(NSLinkErrors()[0].GetMessage(), "Item has wrong type: cls.speed");
}

TEST_F(LinkTableTest, AccessorsAndPassNameFlagComeBack)
{
    CNSLinkTable table;
    table.AddExternalNamed("Score", ReadNamed, WriteNamed);
    table.AddExternalArray("Grid", ReadArray, WriteArray);
    table.AddMember("Cls", "Target", ReadMember, WriteMember);

    NSWord read = 0;
    NSWord write = 0;
    bool passName = false;
    // The optional out-pointers receive the write accessor and the passName flag, which is true
    // for a named external and false for an array.
    ASSERT_TRUE(table.Find(NSBK_EXTERNAL, "score", read, &write, &passName));
    EXPECT_TRUE(passName);
    EXPECT_EQ(NSWordToFunction<NSReadAccessorNamed>(read)("Score").GetString(), "Score");
    EXPECT_EQ(write, NSFunctionToWord(&WriteNamed));

    ASSERT_TRUE(table.Find(NSBK_EXTERNAL_ARRAY, "GRID", read, &write, &passName));
    EXPECT_FALSE(passName);
    EXPECT_EQ(NSWordToFunction<NSArrayReadAccessor>(read)(CNSIndexList{1, 2}).GetInt(), 2);

    ASSERT_TRUE(table.FindMember(NSBK_MEMBER, "cls", "target", read, &write, &passName));
    EXPECT_EQ(NSWordToFunction<NSMemberReadAccessor>(read)(NSHandle{1}).GetHandle(), NSHandle{2});
    // Get indexes descriptors in the order they were added: 0 is Score, 1 is Grid and 2 is the
    // Target member of Cls.
    EXPECT_EQ(table.Get(2).GetClassName(), "Cls");
    EXPECT_EQ(table.Get(0).GetClassName(), "");
    EXPECT_EQ(table.Get(0).GetKind(), NSBK_EXTERNAL);
    EXPECT_EQ(table.Get(1).GetKind(), NSBK_EXTERNAL_ARRAY);
}

TEST_F(LinkTableTest, CopiesAreDeepAndKeepTheNilHandle)
{
    CNSLinkTable copy;
    {
        CNSLinkTable source;
        source.SetNil(NSHandle{0});
        source.AddFunction("PlaySound", PlaySound);
        source.AddMethod("Cls", "Open", Open);
        source.AddConstObject("Lamp", NSHandle{3});
        // The copy's nil of 99 is replaced by the source's nil of 0, and the copy must still
        // resolve every name after the source is destroyed at the end of the block.
        copy.SetNil(NSHandle{99});
        copy.CopyFrom(source);
    }
    EXPECT_EQ(copy.GetNil(), NSHandle{0});
    ASSERT_EQ(copy.Count(), 3);
    NSWord word = 0;
    ASSERT_TRUE(copy.Find(NSBK_FUNCTION, "playSound", word));
    EXPECT_EQ(NSWordToFunction<NSNativeFunction>(word)(CNSArgList()).GetInt(), 1);
    ASSERT_TRUE(copy.FindMember(NSBK_METHOD, "cls", "open", word));
    ASSERT_TRUE(copy.Find(NSBK_CONST_OBJECT, "lamp", word));
    EXPECT_EQ(word, 3u);
}

TEST_F(LinkTableTest, NamesOfAnyLengthMakeWholeMessages)
{
    // A 3000-character name checks that messages are built whole rather than cut to a fixed
    // length.
    const std::string name(3000, 'q');
    CNSLinkTable table;
    NSWord word = 0;
    EXPECT_FALSE(table.Find(NSBK_FUNCTION, name, word));
    EXPECT_FALSE(table.FindMember(NSBK_METHOD, name, name, word));
    ASSERT_EQ(NSLinkErrors().Count(), 2);
    EXPECT_EQ(NSLinkErrors()[0].GetMessage(), "Item not found: " + name);
    EXPECT_EQ(NSLinkErrors()[1].GetMessage(), "Item not found: " + name + "." + name);
}

TEST_F(LinkTableTest, ThrowingTheListGivesAllRecordsInOrder)
{
    CNSLinkTable table;
    NSWord word = 0;
    // With an empty list nothing is thrown, yet a "0 link errors" line still reaches the log.
    NSThrowLinkErrors();  // empty: nothing thrown
    table.Find(NSBK_FUNCTION, "a", word);
    table.Find(NSBK_EXTERNAL, "b", word);
    table.FindMember(NSBK_METHOD, "C", "d", word);
    try
    {
        // The list is thrown as a pointer and holds every record in the order the failed lookups
        // ran; throwing it does not empty it, so it is cleared explicitly afterwards.
        NSThrowLinkErrors();
        FAIL() << "nothing thrown";
    }
    catch (CNSLinkErrorList* list)
    {
        ASSERT_EQ(list->Count(), 3);
        EXPECT_EQ((*list)[0].GetItemName(), "a");
        EXPECT_EQ((*list)[1].GetItemName(), "b");
        EXPECT_EQ((*list)[2].GetClassName(), "C");
    }
    EXPECT_NE(LogText().find("0 link errors"), std::string::npos);
    EXPECT_NE(LogText().find("3 link errors"), std::string::npos);
    NSLinkErrors().Clear();
    EXPECT_EQ(NSLinkErrors().Count(), 0);
}

TEST(NSRuntimeNil, IsPublishedProcessWide)
{
    // The runtime nil is a single process-wide value, and the test ends by setting it back to 0.
    NSSetRuntimeNil(NSHandle{5});
    EXPECT_EQ(NSGetRuntimeNil(), NSHandle{5});
    NSSetRuntimeNil(NSHandle{0});
    EXPECT_EQ(NSGetRuntimeNil(), NSHandle{0});
}
