// An index of names without regard to ASCII case, for lists whose owner
// keeps the names: open addressing over one vector of (hash, position)
// pairs, so building it allocates once per growth instead of once per name,
// and a lookup reads the name back from its owner (a_NameAt(position)).
// The first position added under a name stays; later twins are refused.
#pragma once

#include "Runtime/PlatformNoCase.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class PlatformNoCaseIndex
{
public:
    static constexpr size_t NONE = static_cast<size_t>(-1);

    void Clear()
    {
        m_Slots.clear();
        m_Count = 0;
    }
    size_t Size() const { return m_Count; }

    // Room for a_Count names without growing.
    void Reserve(size_t a_Count)
    {
        size_t size = 8;
        while (size * 3 < a_Count * 4)
            size *= 2;
        if (size > m_Slots.size())
            Rehash(size);
    }

    // The position added under a_Name, or NONE.
    template <class NameAt>
    size_t Find(std::string_view a_Name, const NameAt& a_NameAt) const
    {
        if (m_Count == 0)
            return NONE;
        const uint32_t hash = Hash(a_Name);
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
        {
            const Slot& slot = m_Slots[i];
            if (slot.position == EMPTY)
                return NONE;
            if (slot.hash == hash && PlatformNoCaseEqual{}(std::string_view(a_NameAt(slot.position)), a_Name))
                return slot.position;
        }
    }

    // Adds a_Name at a_Position; false (nothing changed) when the name is
    // already there.
    template <class NameAt>
    bool Add(std::string_view a_Name, size_t a_Position, const NameAt& a_NameAt)
    {
        if ((m_Count + 1) * 4 > m_Slots.size() * 3)
            Rehash(m_Slots.empty() ? 8 : m_Slots.size() * 2);
        const uint32_t hash = Hash(a_Name);
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
        {
            Slot& slot = m_Slots[i];
            if (slot.position == EMPTY)
            {
                slot.hash = hash;
                slot.position = static_cast<uint32_t>(a_Position);
                ++m_Count;
                return true;
            }
            if (slot.hash == hash && PlatformNoCaseEqual{}(std::string_view(a_NameAt(slot.position)), a_Name))
                return false;
        }
    }

private:
    static constexpr uint32_t EMPTY = UINT32_MAX;
    struct Slot
    {
        uint32_t hash = 0;
        uint32_t position = EMPTY;
    };

    static uint32_t Hash(std::string_view a_Name)
    {
        const size_t hash = PlatformNoCaseHash{}(a_Name);
        return static_cast<uint32_t>(hash ^ (hash >> 32));
    }

    void Rehash(size_t a_Size)
    {
        std::vector<Slot> old(a_Size);
        old.swap(m_Slots);
        const size_t mask = m_Slots.size() - 1;
        for (const Slot& slot : old)
            if (slot.position != EMPTY)
            {
                size_t i = slot.hash & mask;
                while (m_Slots[i].position != EMPTY)
                    i = (i + 1) & mask;
                m_Slots[i] = slot;
            }
    }

    std::vector<Slot> m_Slots; // a power of two long, at most 3/4 full
    size_t m_Count = 0;
};
