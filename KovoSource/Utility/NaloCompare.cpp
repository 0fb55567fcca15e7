// Orderings by bytes, by bytes without case, and of integers.
#include "NaloCompare.h"

#include <cstring>

namespace
{
// A negative difference maps to 0, zero to 1 and a positive difference to 2.
int ThreeWay(int a_Difference)
{
    return a_Difference < 0 ? 0 : (a_Difference == 0 ? 1 : 2);
}

// Only 'A'..'Z' are changed; all other bytes, those above 127 included, stay as they are.
int LowerAscii(unsigned char a_C)
{
    return (a_C >= 'A' && a_C <= 'Z') ? a_C - 'A' + 'a' : a_C;
}
} // namespace

int NaloCompareStrings(const std::string& a_First, const std::string& a_Second)
{
    return ThreeWay(a_First.compare(a_Second));
}

int NaloCompareStringsNoCase(const std::string& a_First, const std::string& a_Second)
{
    // As the standard comparison of zero-terminated texts: stops at a zero.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(a_First.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(a_Second.c_str());
    // Stops at the first zero in a or at the first difference. For example, "abc" against "ABD"
    // stops at c and d, 99 - 100 = -1, giving 0.
    while (*a != 0 && LowerAscii(*a) == LowerAscii(*b))
    {
        ++a;
        ++b;
    }
    return ThreeWay(LowerAscii(*a) - LowerAscii(*b));
}

// The values are compared directly instead of subtracted, so INT_MIN against INT_MAX still gives
// 0.
int NaloCompareInts(const int& a_First, const int& a_Second)
{
    return a_First < a_Second ? 0 : (a_First == a_Second ? 1 : 2);
}

bool NaloSameNoCase(const std::string& a_First, const std::string& a_Second)
{
    // Texts of different lengths are never the same here, even when one only adds a zero byte that
    // NaloCompareStringsNoCase would stop at.
    if (a_First.size() != a_Second.size())
        return false;
    for (size_t i = 0; i < a_First.size(); ++i)
        if (LowerAscii(static_cast<unsigned char>(a_First[i])) !=
            LowerAscii(static_cast<unsigned char>(a_Second[i])))
            return false;
    return true;
}

std::string NaloLowerCase(const std::string& a_Text)
{
    std::string lower = a_Text;
    for (char& c : lower)
        c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
    return lower;
}
