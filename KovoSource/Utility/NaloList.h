// Indexed, growable list; removal moves the last element into the gap.
#pragma once

#include "NaloAssert.h"

#include <utility>
#include <vector>

template <class T>
class CNaloList
{
public:
    int Count() const { return static_cast<int>(m_Items.size()); }

    void Add(const T& a_Item) { m_Items.push_back(a_Item); }
    void Add(T&& a_Item) { m_Items.push_back(std::move(a_Item)); }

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

    // The former last element takes the place of the removed one.
    void RemoveAt(int a_Index)
    {
        NALO_ASSERT(a_Index>=0 && a_Index<Count());
        NALO_ASSERT(Count()>0);
        const size_t i = static_cast<size_t>(a_Index);
        if (i + 1 != m_Items.size())
            m_Items[i] = std::move(m_Items.back());
        m_Items.pop_back();
    }

    T& GetLast()
    {
        NALO_ASSERT(Count()>0);
        return m_Items.back();
    }

    void Clear() { m_Items.clear(); }
    // Room for a_Count elements without growing.
    void Reserve(int a_Count) { m_Items.reserve(static_cast<size_t>(a_Count)); }

    // For loops over every element (no index checks on the way).
    const T* begin() const { return m_Items.data(); }
    const T* end() const { return m_Items.data() + m_Items.size(); }

protected:
    std::vector<T> m_Items;
};
