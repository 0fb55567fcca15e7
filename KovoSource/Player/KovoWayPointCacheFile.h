// The layout of the way-point cache file (".WPS"): a 48-byte header and one
// 144-byte record per way point in id order; integers and floats 32-bit
// little-endian. Encoding goes field by field, and decoding checks every
// length, so no struct is ever copied from file bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CKovoWayPointCacheFile
{
public:
    static constexpr size_t HEADER_SIZE = 48;
    static constexpr size_t RECORD_SIZE = 144;
    // The name field holds at most 63 characters and a terminating zero.
    static constexpr size_t NAME_SIZE = 64;
    static constexpr int NR_LINKS = 8;
    static constexpr int NR_REFERENCES = 4;
    // "Helvaragon WPS file version 7" and its zero.
    static constexpr size_t SIGNATURE_SIZE = 30;
    static const char SIGNATURE[SIGNATURE_SIZE];

    struct Header
    {
        int32_t m_NrRecords = 0;
        // Not checked when reading.
        int32_t m_NrSunEntities = 0;
        int32_t m_NrEntities = 0;
        int32_t m_CheckSum = 0;
    };

    struct Record
    {
        float m_X = 0.0f;
        float m_Y = 0.0f;
        float m_Z = 0.0f;
        int32_t m_Id = -1;
        int32_t m_SubSystemId = -1;
        std::string m_Name;
        int32_t m_Links[NR_LINKS] = {-1, -1, -1, -1, -1, -1, -1, -1};
        int32_t m_References[NR_REFERENCES] = {-1, -1, -1, -1};
        int32_t m_SunIndex = -1;
        int32_t m_Kind = 0;
    };

    // One 32-bit value in file order (little-endian), whatever the host.
    static void PutInt32(uint8_t* a_Out, int32_t a_Value);
    static void PutFloat32(uint8_t* a_Out, float a_Value);

    // The padding bytes are written as zeros.
    static void EncodeHeader(const Header& a_Header, uint8_t a_Out[HEADER_SIZE]);
    // False when fewer than HEADER_SIZE bytes are given or the signature
    // (text and zero) differs.
    static bool DecodeHeader(const uint8_t* a_Data, size_t a_Size, Header& a_Header);

    // Asserts "m_Name.length() < 64".
    static void EncodeRecord(const Record& a_Record, uint8_t a_Out[RECORD_SIZE]);
    // False when fewer than RECORD_SIZE bytes are given or the name field
    // holds no terminating zero.
    static bool DecodeRecord(const uint8_t* a_Data, size_t a_Size, Record& a_Record);
};
