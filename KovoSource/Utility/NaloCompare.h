// Three-way compare functions for the sorted lists: 0 when the first sorts
// before the second, 1 when they are equal, 2 when it sorts after.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

int NaloCompareStrings(const std::string& a_First, const std::string& a_Second);
int NaloCompareStringsNoCase(const std::string& a_First, const std::string& a_Second);
int NaloCompareInts(const int& a_First, const int& a_Second);

// Equality without regard to ASCII case (names of files, sections, keys).
bool NaloSameNoCase(const std::string& a_First, const std::string& a_Second);

// The text with ASCII capitals made small (keys of case-free lookups).
std::string NaloLowerCase(const std::string& a_Text);

// Hash and equality of names without regard to ASCII case, for indexes
// looked up by a name as given: no lower-case copy per lookup.
struct NaloNoCaseHash
{
    using is_transparent = void;
    size_t operator()(std::string_view a_Text) const noexcept
    {
        size_t hash = 14695981039346656037ull;
        for (const char c : a_Text)
        {
            const unsigned char u = static_cast<unsigned char>(c);
            hash = (hash ^ ((u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u)) * 1099511628211ull;
        }
        return hash;
    }
};

struct NaloNoCaseEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a_First, std::string_view a_Second) const noexcept
    {
        if (a_First.size() != a_Second.size())
            return false;
        for (size_t i = 0; i < a_First.size(); ++i)
        {
            const unsigned char a = static_cast<unsigned char>(a_First[i]);
            const unsigned char b = static_cast<unsigned char>(a_Second[i]);
            if (a != b && ((a | 0x20) != (b | 0x20) || (a | 0x20) < 'a' || (a | 0x20) > 'z'))
                return false;
        }
        return true;
    }
};
