// Array dimensions: bounds per dimension, the subscript check (runtime error
// 3007), element numbering and the printed form.
#pragma once

#include "NSVnt.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class CNSBound
{
public:
    CNSBound();  // open: no bounds
    CNSBound(int32_t a_Lower, int32_t a_Upper);
    virtual ~CNSBound();
    CNSBound(const CNSBound&) = default;
    CNSBound& operator=(const CNSBound&) = default;

    int32_t GetLower() const { return m_Lower; }
    int32_t GetUpper() const { return m_Upper; }
    bool IsOpen() const { return m_Open; }

    // upper - lower + 1 for a closed dimension (0 when upper lies below
    // lower); 0 for an open one.
    int64_t Size() const;

    // Runtime error 3007 for an index outside a closed dimension.
    void CheckIndex(int32_t a_Index) const;

    void PrintTo(std::ostream& a_Stream) const;

private:
    int32_t m_Lower;
    int32_t m_Upper;
    bool m_Open;
};

class CNSBounds : public std::vector<CNSBound>
{
public:
    // Each dimension checks the subscript at its position; a list shorter
    // than the dimensions is refused with runtime error 3007 as well.
    void CheckIndices(const CNSIndexList& a_Indices) const;

    // Product of the dimension sizes (open dimensions count 0), saturating
    // at INT64_MAX so a caller can refuse a huge allocation.
    int64_t ElementCount() const;

    // Row-major element number of checked subscripts; -1 when a dimension
    // is open (such arrays have no elements of their own) or the number
    // does not fit in 64 bits.
    int64_t ElementIndex(const CNSIndexList& a_Indices) const;

    // "[lower TO upper]" per dimension, "[]" for an open one.
    void PrintTo(std::ostream& a_Stream) const;
    std::string ToText() const;
};
