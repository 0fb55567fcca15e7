// Live objects, counted objects and pointers, lists, sorted lists and
// iterators, with their assertion texts.
#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloDebugSwitches.h"
#include "NaloSetting.h"
#include "NaloException.h"
#include "NaloIterator.h"
#include "NaloLinkedList.h"
#include "NaloList.h"
#include "NaloObject.h"
#include "NaloRC.h"
#include "NaloRCPointer.h"
#include "NaloSortedList.h"
#include "NaloTrace.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <string>
#include <vector>

namespace
{
using kovotest::g_LastExpression;
using kovotest::RecordingHandler;

// Installs RecordingHandler so a failed check throws and records its expression for
// EXPECT_ASSERTION, and TearDown restores the handler that was there before.
class Containers : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_OldHandler = GetNaloAssertHandler();
        SetNaloAssertHandler(RecordingHandler);
        // Clears the expression so that one left from an earlier test cannot satisfy
        // EXPECT_ASSERTION.
        g_LastExpression.clear();
    }
    void TearDown() override
    {
        SetNaloAssertHandler(m_OldHandler);
        TempFolderTest::TearDown();
    }
    NaloAssertHandlerFunc m_OldHandler = nullptr;
};

// Two separate classes so that MemReport has two types to list.
class Alpha : public CNaloObject
{
};
class Beta : public CNaloObject
{
};

// Counts its destructions in an outside int, which the test can still read after the object is
// gone.
class Counted : public CNaloRC
{
public:
    explicit Counted(int* a_Deaths) : m_Deaths(a_Deaths) {}
    ~Counted() override { ++*m_Deaths; }
    int* m_Deaths;
};

// Holds a pointer to itself: releasing it during destruction reaches
// DeleteObject a second time, which must do nothing.
class SelfHolder : public CNaloRC
{
public:
    explicit SelfHolder(int* a_Deaths) : m_Deaths(a_Deaths) {}
    ~SelfHolder() override
    {
        ++*m_Deaths;
        // Setting the count to 1 before releasing makes the release drop it to 0 and reach
        // DeleteObject again while the destructor runs; deaths staying at 3 shows that this second
        // call deletes nothing.
        SetUseCount(1);
        m_Self.Release();
    }
    CNaloRCPointer<SelfHolder> m_Self;
    int* m_Deaths;
};

std::vector<std::string> g_Lines;
void CollectSink(const char* a_Text)
{
    g_Lines.emplace_back(a_Text);
}
} // namespace

TEST_F(Containers, ObjectsGetSerialNumbersAndAreCountedWhileAlive)
{
    const int before = CNaloObject::GetLiveCount();
    Alpha a;
    Alpha copy(a);
    EXPECT_TRUE(a.IsConstructed());
    // A copy gets a serial number of its own, the next one after the original's.
    EXPECT_EQ(copy.GetSerialNumber(), a.GetSerialNumber() + 1);
    copy = a; // assignment copies nothing
    EXPECT_EQ(copy.GetSerialNumber(), a.GetSerialNumber() + 1);
    {
        Beta b;
        // Here a, copy and b are alive, which is 3 more than before.
        EXPECT_EQ(CNaloObject::GetLiveCount(), before + 3);
    }
    EXPECT_EQ(CNaloObject::GetLiveCount(), before + 2);
}

TEST_F(Containers, MemReportListsClassesNewestFirst)
{
    std::vector<Alpha> alphas(2);
    Beta beta;
    // This leaves three Alpha objects (two in the vector plus newest) and one Beta.
    Alpha newest;
    g_Lines.clear();
    ASSERT_TRUE(AddTraceSink(CollectSink));
    CNaloObject::MemReport(false, "title");
    RemoveTraceSink(CollectSink);
    // At least the header, the two type lines, the total and the footer.
    ASSERT_GE(g_Lines.size(), 5u);
    EXPECT_EQ(g_Lines[0], "--------- MemReport: \n");
    EXPECT_EQ(g_Lines[1], "  3    object(s) of type (anonymous namespace)::Alpha still exist\n");
    EXPECT_EQ(g_Lines[2], "  1    object(s) of type (anonymous namespace)::Beta still exist\n");
    EXPECT_EQ(g_Lines.back(), "---------\n");
    // The total is the count of every live object, including ones not made by this test.
    EXPECT_EQ(g_Lines[g_Lines.size() - 2],
              "Total of " + std::to_string(CNaloObject::GetLiveCount()) + " object(s) still exist\n");
}

TEST_F(Containers, CountedPointersShareAndDeleteOnce)
{
    int deaths = 0;
    {
        CNaloRCPointer<Counted> a(new Counted(&deaths));
        EXPECT_EQ(a->GetUseCount(), 1);
        {
            CNaloRCPointer<Counted> b(a);
            EXPECT_EQ(a->GetUseCount(), 2);
            // Assigning the object a pointer already holds leaves the count at 2.
            b = a; // same object: no change
            EXPECT_EQ(a->GetUseCount(), 2);
        }
        EXPECT_EQ(a->GetUseCount(), 1);
        CNaloRCPointer<Counted> other(new Counted(&deaths));
        other = a; // releases the other's only use
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(a->GetUseCount(), 2);
        other.Release();
        EXPECT_TRUE(other.IsNull());
        other.Release(); // empty: nothing
        EXPECT_TRUE(a.IsNotNull());
    }
    EXPECT_EQ(deaths, 2);

    CNaloRCPointer<Counted> empty;
    // Dereferencing an empty pointer fails the check on "m_Pointer".
    EXPECT_ASSERTION(empty->GetUseCount(), "m_Pointer");

    // Forced deletion whatever the count; a re-entrant release does nothing.
    SelfHolder* holder = new SelfHolder(&deaths);
    // The object now holds a pointer to itself, and the count is then forced to 0.
    holder->m_Self = CNaloRCPointer<SelfHolder>(holder);
    holder->SetUseCount(0);
    // DeleteObject(true) deletes it whatever the count is.
    holder->DeleteObject(true);
    EXPECT_EQ(deaths, 3);
}

TEST_F(Containers, DeletionIsTracedWhenDebugCleanupIsOn)
{
    // The DebugCleanup setting and the extra trace sink are used only inside RunInChild, which is
    // expected to return 0, and the log it writes in m_Folder is read afterwards.
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [] {
                                       // The switch may exist already (made by
                                       // an earlier test in this process).
                                       GET_GLOBAL_SETTING_DebugCleanup().SetValue("1");
                                       AddTraceSink(AppendToDebugLog);
                                       int deaths = 0;
                                       CNaloRCPointer<Counted> p(new Counted(&deaths));
                                       p.Release();
                                       Counted* forced = new Counted(&deaths);
                                       forced->DeleteObject(true);
                                       EXPECT_EQ(deaths, 2);
                                   }),
              0);
    // One line per deletion: "forced 0" for the count reaching zero on Release and "forced 1" for
    // DeleteObject(true).
    EXPECT_EQ(kovotest::ReadFile(m_Folder / "KovoDebug01.log"),
              "CNaloRC<(anonymous namespace)::Counted>deletes the object (forced 0)\n"
              "CNaloRC<(anonymous namespace)::Counted>deletes the object (forced 1)\n");
}

TEST_F(Containers, ListRemovalMovesTheLastElementAndChecksTheIndex)
{
    CNaloList<int> list;
    for (int i = 0; i < 4; ++i)
        list.Add(i * 10);
    // In [0, 10, 20, 30], removing index 1 moves the last element 30 into that slot, giving [0,
    // 30, 20].
    list.RemoveAt(1);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1], 30);
    // Removing the last index leaves [0, 30].
    list.RemoveAt(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_ASSERTION(list.RemoveAt(-1), "a_Index>=0 && a_Index<Count()");
    EXPECT_ASSERTION(list.RemoveAt(2), "a_Index>=0 && a_Index<Count()");
    EXPECT_ASSERTION(list[-1], "a_Index>=0 && a_Index<Count()");
    // The refused calls left the list unchanged.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetLast(), 30);
    list.Clear();
    EXPECT_ASSERTION(list.GetLast(), "Count()>0");
}

// Compares a key with an element in the form CNaloSortedList expects.
int CompareIntKeys(const int& a_Key, const int& a_Element)
{
    return NaloCompareInts(a_Key, a_Element);
}

TEST_F(Containers, SortedListFindsAndInsertsInOrder)
{
    struct Case
    {
        std::vector<int> elements;
        bool descending;
        int key;
        bool found;
        int index;
    } cases[] = {
        {{}, false, 5, false, 0},          {{5}, false, 7, false, 1},
        {{5}, false, 3, false, 0},         {{1, 3, 5, 7}, false, 5, true, 2},
        {{1, 3, 5, 7}, false, 4, false, 2}, {{1, 3, 5, 7}, false, 9, false, 4},
        {{7, 5, 3, 1}, true, 4, false, 2},  {{7, 5, 3, 1}, true, 1, true, 3},
    };
    for (const Case& c : cases)
    {
        CNaloSortedList<int> list(CompareIntKeys, c.descending);
        // Descending lists get their elements in reverse of the expected order, so the check below
        // shows that the list orders them itself.
        if (c.descending)
            for (auto it = c.elements.rbegin(); it != c.elements.rend(); ++it)
                list.Insert(*it, *it);
        else
            for (int e : c.elements)
                list.Insert(e, e);
        for (int i = 0; i < list.Count(); ++i)
            ASSERT_EQ(list[i], c.elements[static_cast<size_t>(i)]);
        // found starts as the opposite of the expected result, so the check shows that FindIndex
        // actually sets it.
        bool found = !c.found;
        EXPECT_EQ(list.FindIndex(c.key, found), c.index) << "key " << c.key;
        EXPECT_EQ(found, c.found) << "key " << c.key;
    }

    CNaloSortedList<int> list(CompareIntKeys);
    list.Insert(2, 2);
    // A key already present cannot be inserted again, and finding a missing key fails the check on
    // "exist".
    EXPECT_ASSERTION(list.Insert(2, 2), "! exist");
    EXPECT_ASSERTION(list.Find(3), "exist");
    // While locked, inserting and removing fail their checks.
    list.SetIsLocked(true);
    EXPECT_ASSERTION(list.Insert(4, 4), "!GetIsLocked()");
    EXPECT_ASSERTION(list.RemoveAt(0), "!GetIsLocked()");
    list.SetIsLocked(false);
    list.Remove(2);
    EXPECT_EQ(list.Count(), 0);
    // A list built without a compare function fails the check on "m_Func" when it searches.
    CNaloSortedList<int> noFunc;
    bool found = false;
    EXPECT_ASSERTION(noFunc.FindIndex(1, found), "m_Func");
}

TEST_F(Containers, SortedListOfCountedPointersReleasesOnDestruction)
{
    int deaths = 0;
    {
        // Every element compares as key 1, which is enough for a list with a single element.
        CNaloSortedList<CNaloRCPointer<Counted>, int> list(
            [](const int& a_Key, const CNaloRCPointer<Counted>&) { return NaloCompareInts(a_Key, 1); });
        list.Insert(1, CNaloRCPointer<Counted>(new Counted(&deaths)));
        // The temporary pointer has gone, so the list holds the only use.
        EXPECT_EQ(list[0]->GetUseCount(), 1);
    }
    EXPECT_EQ(deaths, 1);

    // Plain pointers are deleted (the leak checker would see them otherwise).
    CNaloSortedList<Counted*, int> plain(
        [](const int& a_Key, Counted* const&) { return NaloCompareInts(a_Key, 1); });
    plain.Insert(1, new Counted(&deaths));
    // DeleteAll deletes the pointed-to objects and empties the list.
    plain.DeleteAll();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(plain.Count(), 0);
}

TEST_F(Containers, IteratorsWalkListsAndCheckTheirBounds)
{
    CNaloList<int> list;
    list.Add(1);
    list.Add(2);
    CNaloVectorIterator<int> it(list);
    EXPECT_TRUE(it.IsFirst());
    int sum = 0;
    for (it.First(); it.IsValid(); it.Next())
        sum += it.Get();
    EXPECT_EQ(sum, 3);
    // After the loop the iterator is past the end, so Next and GetRef fail their IsValid check,
    // while Prev steps back to the last element, 2.
    EXPECT_TRUE(it.IsEnd());
    EXPECT_ASSERTION(it.Next(), "IsValid()");
    EXPECT_ASSERTION(it.GetRef(), "IsValid()");
    it.Prev();
    EXPECT_EQ(*it.GetRef(), 2);
    it.First();
    // Stepping back from the first element fails.
    EXPECT_ASSERTION(it.Prev(), "!IsFirst()");

    struct Item
    {
        CNaloLinkedListNode<Item> link;
        int value;
    } items[3];
    CNaloLinkedList<Item> linked;
    for (int i = 0; i < 3; ++i)
    {
        items[i].value = i;
        // Each node points back to its item, and the linked-list iterator's Get returns that
        // pointer.
        items[i].link.m_Object = &items[i];
        // Inserting 0, 1 and 2 at the head gives the order 2, 1, 0, and removing 1 leaves 2, 0.
        linked.InsertAtHead(&items[i].link);
    }
    linked.Remove(&items[1].link);
    std::vector<int> seen;
    CNaloLinkedListIterator<Item> walk(&linked);
    for (; walk.IsValid(); walk.Next())
        seen.push_back(walk.Get()->value);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    // Past the last node, Get fails the check on "m_Node".
    EXPECT_ASSERTION(walk.Get(), "m_Node");
    // A null node is refused by the check on "a_Node!=0".
    EXPECT_ASSERTION(linked.InsertAtHead(nullptr), "a_Node!=0");
}
