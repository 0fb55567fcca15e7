// Table-driven CRC-32; the table is built at compile time from the
// reflected polynomial 0xEDB88320.
#include "Checksum32.h"

#include <array>

namespace
{
// Each entry is the byte value run through eight shift-and-xor steps of the reflected polynomial:
// the register state after one byte.
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();
} // namespace

uint32_t Checksum32_Start(void)
{
    return 0xFFFFFFFFu;
}

uint32_t Checksum32_AddByte(uint32_t a_Sum, uint8_t a_Byte)
{
    // The register's low byte, xored with the incoming byte, picks the table entry, and the
    // register shifts right by one byte.
    return (a_Sum >> 8) ^ kTable[(a_Sum ^ a_Byte) & 255u];
}

uint32_t Checksum32_AddWord16(uint32_t a_Sum, uint16_t a_Value)
{
    // Low byte first, matching the value's little-endian layout.
    a_Sum = Checksum32_AddByte(a_Sum, static_cast<uint8_t>(a_Value));
    return Checksum32_AddByte(a_Sum, static_cast<uint8_t>(a_Value >> 8));
}

uint32_t Checksum32_AddWord32(uint32_t a_Sum, uint32_t a_Value)
{
    for (int i = 0; i < 4; ++i)
        a_Sum = Checksum32_AddByte(a_Sum, static_cast<uint8_t>(a_Value >> (8 * i)));
    return a_Sum;
}

uint32_t Checksum32_Finish(uint32_t a_Sum)
{
    return ~a_Sum;
}

// An empty buffer gives ~0xFFFFFFFF = 0, the same as null data.
uint32_t Checksum32_Buffer(const void* a_Data, uint32_t a_Length)
{
    if (a_Data == nullptr)
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(a_Data);
    uint32_t sum = Checksum32_Start();
    for (uint32_t i = 0; i < a_Length; ++i)
        sum = Checksum32_AddByte(sum, bytes[i]);
    return Checksum32_Finish(sum);
}
