// A running checksum over bytes: four 8-bit sums fed in turn, read as one
// little-endian 32-bit word. The way-point cache's checksum builds on it.
#pragma once

#include "NaloObject.h"

#include <cstdint>

class CKovoCheckSumCalculator : public CNaloObject
{
public:
    CKovoCheckSumCalculator() = default;
    ~CKovoCheckSumCalculator() override = default;

    // Nothing for null data. The byte count runs on across calls, so bytes
    // given in parts sum as if given at once.
    void AddBytes(const void* a_Data, uint32_t a_Length);
    // The characters without the terminating zero; nothing for null.
    void AddString(const char* a_Text);

    // Sum 0 in the lowest byte.
    int32_t GetCheckSum() const;
    int32_t GetByteCount() const { return m_Count; }

private:
    uint8_t m_Sums[4] = {0, 0, 0, 0};
    int32_t m_Count = 0;
};
