// Hash and equality of names without regard to ASCII case (files, sections,
// keys), for indexes looked up by a name as given: no lower-case copy per
// lookup. Other bytes (UTF-8 included) compare as they are.
#pragma once

#include <cstddef>
#include <string_view>

// Each byte with ASCII capitals made small, looked up rather than compared:
// hashes and comparisons of names run over every character.
struct PlatformLowerTable
{
    unsigned char m_Lower[256];
    constexpr PlatformLowerTable() : m_Lower()
    {
        for (int c = 0; c < 256; ++c)
            m_Lower[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
};
inline constexpr PlatformLowerTable c_PlatformLower{};

inline char PlatformLowerAscii(char a_C) noexcept
{
    return static_cast<char>(c_PlatformLower.m_Lower[static_cast<unsigned char>(a_C)]);
}

struct PlatformNoCaseHash
{
    using is_transparent = void;
    size_t operator()(std::string_view a_Text) const noexcept
    {
        size_t hash = 14695981039346656037ull; // FNV-1a
        for (const char c : a_Text)
            hash = (hash ^ static_cast<unsigned char>(PlatformLowerAscii(c))) * 1099511628211ull;
        return hash;
    }
};

struct PlatformNoCaseEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a_First, std::string_view a_Second) const noexcept
    {
        if (a_First.size() != a_Second.size())
            return false;
        for (size_t i = 0; i < a_First.size(); ++i)
            if (PlatformLowerAscii(a_First[i]) != PlatformLowerAscii(a_Second[i]))
                return false;
        return true;
    }
};
