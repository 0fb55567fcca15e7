// Array dimensions and the subscript checks of array accesses.
#include "NSBounds.h"

#include "NSLog.h"
#include "NSRuntimeError.h"

#include <sstream>

// An open bound stores 0 and 0, but Size, CheckIndex and PrintTo all test m_Open first and never
// use them.
CNSBound::CNSBound() : m_Lower(0), m_Upper(0), m_Open(true) {}

CNSBound::CNSBound(int32_t a_Lower, int32_t a_Upper) : m_Lower(a_Lower), m_Upper(a_Upper), m_Open(false) {}

CNSBound::~CNSBound() = default;

int64_t CNSBound::Size() const
{
    if (m_Open)
        return 0;
    // The subtraction is done in 64 bits, so [-2147483648 TO 2147483647] yields 4294967296 without
    // overflow. [3 TO 1] yields -1, which is clamped to 0.
    const int64_t size = static_cast<int64_t>(m_Upper) - m_Lower + 1;
    return size > 0 ? size : 0;
}

void CNSBound::CheckIndex(int32_t a_Index) const
{
    // An open dimension accepts any index.
    if (!m_Open && (a_Index < m_Lower || a_Index > m_Upper))
        RaiseRuntimeError(NSERR_ARRAY_BOUNDS,
                          NSFormat("array: index=%d out of bounds[%d,%d]", a_Index, m_Lower, m_Upper), "", "");
}

void CNSBound::PrintTo(std::ostream& a_Stream) const
{
    a_Stream << "[";
    if (!m_Open)
        a_Stream << m_Lower << " TO " << m_Upper;
    a_Stream << "]";
}

void CNSBounds::CheckIndices(const CNSIndexList& a_Indices) const
{
    // Fewer subscripts than dimensions is refused. Subscripts beyond size() are never examined.
    if (a_Indices.size() < size())
        RaiseRuntimeError(NSERR_ARRAY_BOUNDS,
                          NSFormat("array: %d subscripts for %d dimensions", static_cast<int>(a_Indices.size()),
                                   static_cast<int>(size())),
                          "", "");
    for (size_t i = 0; i < size(); ++i)
        (*this)[i].CheckIndex(a_Indices[i]);
}

int64_t CNSBounds::ElementCount() const
{
    // The count starts at 1, so bounds with no dimensions report one element.
    int64_t count = 1;
    for (const CNSBound& bound : *this)
    {
        const int64_t dimension = bound.Size();
        if (dimension == 0)
            return 0;
        if (count > INT64_MAX / dimension)
            count = INT64_MAX;
        else
            count *= dimension;
    }
    return count;
}

int64_t CNSBounds::ElementIndex(const CNSIndexList& a_Indices) const
{
    int64_t index = 0;
    for (size_t i = 0; i < size(); ++i)
    {
        const CNSBound& bound = (*this)[i];
        if (bound.IsOpen() || i >= a_Indices.size())
            return -1;
        // Row-major numbering: for [1 TO 3][0 TO 4] with subscripts (2, 3), the first step gives
        // 0*3 + 1 = 1 and the second 1*5 + 3 = 8. The overflow builtins turn any wrap into -1
        // instead of a wrong number.
        const int64_t offset = static_cast<int64_t>(a_Indices[i]) - bound.GetLower();
        if (__builtin_mul_overflow(index, bound.Size(), &index) || __builtin_add_overflow(index, offset, &index))
            return -1;
    }
    return index;
}

void CNSBounds::PrintTo(std::ostream& a_Stream) const
{
    // Each dimension prints in turn, giving for example "[1 TO 3][]" for a closed dimension
    // followed by an open one.
    for (const CNSBound& bound : *this)
        bound.PrintTo(a_Stream);
}

std::string CNSBounds::ToText() const
{
    std::ostringstream text;
    PrintTo(text);
    return text.str();
}
