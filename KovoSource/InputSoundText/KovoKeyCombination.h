// Keys that must all be held at once, in the order they were written. Nearly
// every combination has one to three keys: those are kept in the object, so
// the many combinations a load of bindings makes and copies cost no block of
// memory each; longer ones (only a hand-written file has them) keep theirs
// in a vector.
#pragma once

#include "NaloAssert.h"

#include <algorithm>
#include <vector>

class CKovoKeyCombination
{
public:
    CKovoKeyCombination() = default;
    CKovoKeyCombination(const CKovoKeyCombination&) = default;
    CKovoKeyCombination& operator=(const CKovoKeyCombination&) = default;
    // A combination moved from is empty.
    CKovoKeyCombination(CKovoKeyCombination&& a_Other) noexcept
        : m_Count(a_Other.m_Count), m_More(std::move(a_Other.m_More))
    {
        std::copy(a_Other.m_Own, a_Other.m_Own + OWN, m_Own);
        a_Other.m_Count = 0;
        a_Other.m_More.clear();
    }
    CKovoKeyCombination& operator=(CKovoKeyCombination&& a_Other) noexcept
    {
        if (this != &a_Other)
        {
            m_Count = a_Other.m_Count;
            std::copy(a_Other.m_Own, a_Other.m_Own + OWN, m_Own);
            m_More = std::move(a_Other.m_More);
            a_Other.m_Count = 0;
            a_Other.m_More.clear();
        }
        return *this;
    }

    int Count() const { return m_Count; }

    void Add(int a_Code)
    {
        if (m_Count < OWN)
            m_Own[m_Count] = a_Code;
        else
        {
            if (m_Count == OWN)
                m_More.assign(m_Own, m_Own + OWN);
            m_More.push_back(a_Code);
        }
        ++m_Count;
    }

    int& operator[](int a_Index)
    {
        NALO_ASSERT(a_Index>=0 && a_Index<Count());
        return Codes()[a_Index];
    }
    int operator[](int a_Index) const
    {
        NALO_ASSERT(a_Index>=0 && a_Index<Count());
        return Codes()[a_Index];
    }

    void Clear()
    {
        m_Count = 0;
        m_More.clear();
    }

    // For loops over every key (no index checks on the way).
    const int* begin() const { return Codes(); }
    const int* end() const { return Codes() + m_Count; }

private:
    static constexpr int OWN = 3;

    int* Codes() { return m_Count > OWN ? m_More.data() : m_Own; }
    const int* Codes() const { return m_Count > OWN ? m_More.data() : m_Own; }

    int m_Count = 0;
    int m_Own[OWN] = {};
    // Every key, once there are more than OWN.
    std::vector<int> m_More;
};
