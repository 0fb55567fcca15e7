// List kept sorted by a three-way compare function (0 key before element,
// 1 equal, 2 after), searched by bisection and lockable against changes.
#pragma once

#include "NaloAssert.h"

#include <type_traits>
#include <vector>

// T is the stored element and K the key searched by; the compare function takes the key first, so
// a list can be searched with a key of another type than its elements.
template <class T, class K = T>
class CNaloSortedList
{
public:
    using CompareFunc = int (*)(const K& a_Key, const T& a_Element);

    // With a_Descending the list keeps the compare function's later elements first: FindIndex
    // swaps the meanings of 0 and 2, while 1 still means found.
    explicit CNaloSortedList(CompareFunc a_Func = nullptr, bool a_Descending = false)
        : m_Descending(a_Descending), m_Func(a_Func)
    {
    }

    void SetCompareFunc(CompareFunc a_Func) { m_Func = a_Func; }

    int Count() const { return static_cast<int>(m_Items.size()); }

    T& operator[](int a_Index)
    {
        NALO_ASSERT(a_Index>=0 && a_Index<Count());
        return m_Items[static_cast<size_t>(a_Index)];
    }
    const T& operator[](int a_Index) const
    {
        NALO_ASSERT(a_Index>=0 && a_Index<Count());
        return m_Items[static_cast<size_t>(a_Index)];
    }

    // The lock is checked only by assertions in Insert, RemoveAt (and so Remove) and DeleteAll;
    // operator[] and Find still hand out writable elements.
    bool GetIsLocked() const { return m_Locked; }
    void SetIsLocked(bool a_Locked) { m_Locked = a_Locked; }

    // The index of a_Key when found, else the index where it is to be inserted.
    int FindIndex(const K& a_Key, bool& a_Found) const
    {
        NALO_ASSERT(m_Func);
        a_Found = false;
        if (m_Items.empty())
            return 0;
        int lo = 0;
        int hi = Count() - 1;
        int mid = 0;
        // Records whether the last step raised lo, which puts the insert place just after the last
        // probed element, else at it. Example: items 10, 20, 30 and key 25: mid 1 (20) moves lo to
        // 2, mid 2 (30) moves hi to 1, so 2 comes back; key 35 moves lo twice and returns 3.
        bool movedLo = false;
        while (hi >= lo)
        {
            // Written as lo plus half the span so that lo + hi is never formed and cannot
            // overflow.
            mid = lo + (hi - lo) / 2;
            const int answer = m_Func(a_Key, m_Items[static_cast<size_t>(mid)]);
            if (answer == 1)
            {
                a_Found = true;
                return mid;
            }
            const bool after = m_Descending ? answer == 0 : answer == 2;
            if (after)
            {
                lo = mid + 1;
                movedLo = true;
            }
            else
            {
                hi = mid - 1;
                movedLo = false;
            }
        }
        return movedLo ? mid + 1 : mid;
    }

    bool Exists(const K& a_Key) const
    {
        bool found = false;
        FindIndex(a_Key, found);
        return found;
    }

    // Inserts a_Element at the place of a_Key; returns its index.
    int Insert(const K& a_Key, const T& a_Element)
    {
        NALO_ASSERT(!GetIsLocked());
        bool exist = false;
        const int index = FindIndex(a_Key, exist);
        // Keys are unique: a key already present breaks this assertion.
        NALO_ASSERT(! exist);
        m_Items.insert(m_Items.begin() + index, a_Element);
        return index;
    }

    void RemoveAt(int a_Index)
    {
        NALO_ASSERT(a_Index>=0 && a_Index<Count());
        NALO_ASSERT(!GetIsLocked());
        m_Items.erase(m_Items.begin() + a_Index);
    }

    void Remove(const K& a_Key)
    {
        bool exist = false;
        const int index = FindIndex(a_Key, exist);
        // The key must be present; Find keeps the same rule.
        NALO_ASSERT(exist);
        RemoveAt(index);
    }

    T& Find(const K& a_Key)
    {
        bool exist = false;
        const int index = FindIndex(a_Key, exist);
        NALO_ASSERT(exist);
        return m_Items[static_cast<size_t>(index)];
    }

    // Drops every element: counted elements release their objects, plain
    // pointers are deleted.
    void DeleteAll()
    {
        NALO_ASSERT(!GetIsLocked());
        // Decided at compile time: for a pointer T each element is deleted before the clear, so
        // the list owns what it points to; other element types are only destroyed by the clear.
        if constexpr (std::is_pointer_v<T>)
            for (T item : m_Items)
                delete item;
        m_Items.clear();
    }

private:
    std::vector<T> m_Items;
    bool m_Descending;
    CompareFunc m_Func;
    bool m_Locked = false;
};
