// CRC-32 (ISO-HDLC, as in zlib and PNG): reflected, starting at all ones,
// complemented at the end.
#pragma once

#include <cstdint>

uint32_t Checksum32_Start(void);
uint32_t Checksum32_AddByte(uint32_t a_Sum, uint8_t a_Byte);
uint32_t Checksum32_AddWord16(uint32_t a_Sum, uint16_t a_Value);
uint32_t Checksum32_AddWord32(uint32_t a_Sum, uint32_t a_Value);
uint32_t Checksum32_Finish(uint32_t a_Sum);
// 0 for null data.
uint32_t Checksum32_Buffer(const void* a_Data, uint32_t a_Length);
