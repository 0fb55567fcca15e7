// The name-sorted lists' compare functions: order, which names ignore case,
// and broken entries. Small named stand-ins take the place of the real
// element classes; the functions only ask them for their key.
#include "KovoCompareKeys.h"
#include "KovoSunMarkerPolys.h"

#include "NaloRC.h"
#include "NaloSortedList.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Answers the three things the compare functions ask of an element: its name, its file name (the
// same string) and its sound handle.
class Named : public CNaloRC
{
public:
    explicit Named(std::string a_Name, int a_Handle = 0) : m_Name(std::move(a_Name)), m_Handle(a_Handle) {}
    const std::string& GetName() const { return m_Name; }
    const std::string& GetFileName() const { return m_Name; }
    int PeekSound() const { return m_Handle; }

    std::string m_Name;
    int m_Handle;
};

using NamedPointer = CNaloRCPointer<Named>;
using NameList = CNaloSortedList<NamedPointer, std::string>;

// In a temporary folder: releasing a counted object reads DebugCleanup, which
// writes its default into the settings file.
class CompareKeys : public kovotest::TempFolderTest
{
protected:
    // The recording handler lets EXPECT_ASSERTION read the failed check's text; it is installed
    // after the folder exists and removed before the folder goes.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_Old = GetNaloAssertHandler();
        SetNaloAssertHandler(kovotest::RecordingHandler);
    }
    void TearDown() override
    {
        SetNaloAssertHandler(m_Old);
        TempFolderTest::TearDown();
    }
    NaloAssertHandlerFunc m_Old = nullptr;
};
} // namespace

// Each compare answers 0 when the key sorts before the element, 1 when equal and 2 when after:
// "Rock" gives 0; "stone" gives 2 in byte order ('s' 0x73 is above 'S' 0x53) but 1 for bitmaps,
// which ignore case; "STONE" gives 0 because 'T' is below 't'; the prefix "Ston" sorts before.
TEST_F(CompareKeys, AnswerZeroBeforeOneEqualTwoAfter)
{
    const NamedPointer stone(new Named("Stone", 7));
    struct Case
    {
        NameList::CompareFunc func;
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {CompareKeyWithSubLevelName, "Stone", 1},     {CompareKeyWithSubLevelName, "Rock", 0},
        {CompareKeyWithSubLevelName, "Wall", 2},      {CompareKeyWithSubLevelName, "stone", 2},
        {CompareKeyWithSubLevelName, "Ston", 0},      {CompareKeyWithActorDefName, "STONE", 0},
        {CompareKeyWithActorDefName, "Stone", 1},     {CompareKeyWithSoundDefFileName, "stone", 2},
        {CompareKeyWithSoundDefFileName, "Stone", 1}, {CompareKeyWithBitmapName, "stone", 1},
        {CompareKeyWithBitmapName, "STONE", 1},       {CompareKeyWithBitmapName, "rock", 0},
        {CompareKeyWithBitmapName, "WALL", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.func(c.key, stone), c.expected) << c.key;

    // Handles 3, 7 and 9 against the element's 7 give 0, 1 and 2, the same as the loop index.
    const int handles[] = {3, 7, 9};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CompareKeyWithSoundHandle(handles[i], stone), i);

    // These two take a plain pointer and compare by case: "Sun" sorts after "Door#1" and "Apple"
    // before it.
    Named go("Door#1");
    Named* goPointer = &go;
    EXPECT_EQ(CompareKeyWithGameObjectName(std::string("Door#1"), goPointer), 1);
    EXPECT_EQ(CompareKeyWithGameObjectName(std::string("door#1"), goPointer), 2);
    EXPECT_EQ(CompareKeyWithEntitySetName(std::string("Sun"), goPointer), 2);
    EXPECT_EQ(CompareKeyWithEntitySetName(std::string("Apple"), goPointer), 0);
}

// Inserted through their compare functions, the sub-level list holds Fire, Wood, stone, while the
// case-blind bitmap list holds Fire, stone, Wood.
TEST_F(CompareKeys, BitmapListsFindNamesThatDifferInCaseOtherListsDoNot)
{
    NameList bitmaps(CompareKeyWithBitmapName);
    NameList subLevels(CompareKeyWithSubLevelName);
    for (const char* name : {"Wood", "stone", "Fire"})
    {
        bitmaps.Insert(name, NamedPointer(new Named(name)));
        subLevels.Insert(name, NamedPointer(new Named(name)));
    }
    EXPECT_TRUE(bitmaps.Exists("STONE"));
    EXPECT_TRUE(bitmaps.Exists("fire"));
    EXPECT_FALSE(subLevels.Exists("STONE"));
    EXPECT_TRUE(subLevels.Exists("stone"));
    // Byte order: capitals sort before small letters.
    EXPECT_EQ(subLevels[0]->GetName(), "Fire");
    EXPECT_EQ(subLevels[2]->GetName(), "stone");
    EXPECT_EQ(bitmaps[1]->GetName(), "stone");
}

// Counted pointers fail on their inner pointer check, plain pointers on the element argument.
TEST_F(CompareKeys, NullElementsFailTheirCheck)
{
    const NamedPointer none;
    EXPECT_ASSERTION(CompareKeyWithBitmapName(std::string("a"), none), "m_Pointer");
    EXPECT_ASSERTION(CompareKeyWithSoundHandle(1, none), "m_Pointer");
    Named* noObject = nullptr;
    EXPECT_ASSERTION(CompareKeyWithGameObjectName(std::string("a"), noObject), "a_Element");
}

namespace
{
// Records how many entries the removed list held; -1 means RemoveUserPolys was never called.
class RecordingSubLevel : public CNaloRC
{
public:
    void RemoveUserPolys(CNaloUserPolyList& a_List) { m_Removed = a_List.Count(); }
    int m_Removed = -1;
};
} // namespace

// The list appears on the first request and the same one comes back after; removal hands the
// sub-level both entries, leaves the use count back at 1 and deletes the list.
TEST_F(CompareKeys, SunMarkerListLivesFromItsFirstRequestUntilItsPolygonsAreRemoved)
{
    EXPECT_FALSE(SunMarkerPolyListExists());
    CNaloUserPolyList* list = GetSunMarkerPolyList();
    EXPECT_EQ(list, GetSunMarkerPolyList());
    list->Add(nullptr);
    list->Add(nullptr);
    CNaloRCPointer<RecordingSubLevel> subLevel(new RecordingSubLevel);
    RemoveSunMarkerPolys(subLevel);
    EXPECT_EQ(subLevel->m_Removed, 2);
    EXPECT_EQ(subLevel->GetUseCount(), 1);
    EXPECT_FALSE(SunMarkerPolyListExists());

    EXPECT_ASSERTION(RemoveSunMarkerPolys(CNaloRCPointer<RecordingSubLevel>()), "m_Pointer");
}
