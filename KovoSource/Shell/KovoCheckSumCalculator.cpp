// Byte n (counted from 1) goes to sum n mod 4: the first to sum 1, the
// fourth to sum 0.
#include "KovoCheckSumCalculator.h"

#include <cstring>

void CKovoCheckSumCalculator::AddBytes(const void* a_Data, uint32_t a_Length)
{
    if (a_Data == nullptr)
        return;
    const auto* bytes = static_cast<const uint8_t*>(a_Data);
    for (uint32_t i = 0; i < a_Length; ++i)
    {
        // Unsigned arithmetic: the count wraps instead of overflowing after
        // 2^31 bytes, and the slot stays the same (2^32 is a multiple of 4).
        m_Count = static_cast<int32_t>(static_cast<uint32_t>(m_Count) + 1u);
        uint8_t& sum = m_Sums[static_cast<uint32_t>(m_Count) % 4u];
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
}

void CKovoCheckSumCalculator::AddString(const char* a_Text)
{
    if (a_Text == nullptr)
        return;
    AddBytes(a_Text, static_cast<uint32_t>(std::strlen(a_Text)));
}

int32_t CKovoCheckSumCalculator::GetCheckSum() const
{
    const uint32_t word = static_cast<uint32_t>(m_Sums[0]) | (static_cast<uint32_t>(m_Sums[1]) << 8) |
                          (static_cast<uint32_t>(m_Sums[2]) << 16) |
                          (static_cast<uint32_t>(m_Sums[3]) << 24);
    return static_cast<int32_t>(word);
}
