// Field-by-field encoding of the way-point cache file.
#include "KovoWayPointCacheFile.h"

#include "NaloAssert.h"

#include <cstring>

// The signature's text and its terminating zero are both compared when reading, so a file whose
// signature differs in any of the SIGNATURE_SIZE bytes is refused.
const char CKovoWayPointCacheFile::SIGNATURE[SIGNATURE_SIZE] = "Helvaragon WPS file version 7";

namespace
{
// Assembles the four bytes low byte first, so the value does not depend on the host's byte order;
// for example 01 00 00 00 gives 1, and FF FF FF FF gives -1 through the cast to signed.
int32_t GetInt(const uint8_t* a_In)
{
    const uint32_t v = static_cast<uint32_t>(a_In[0]) | (static_cast<uint32_t>(a_In[1]) << 8) |
                       (static_cast<uint32_t>(a_In[2]) << 16) | (static_cast<uint32_t>(a_In[3]) << 24);
    return static_cast<int32_t>(v);
}

float GetFloat(const uint8_t* a_In)
{
    // The bits are moved with memcpy rather than through a pointer cast, so the float comes back
    // with exactly the bit pattern that PutFloat32 wrote.
    const uint32_t bits = static_cast<uint32_t>(GetInt(a_In));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Record offsets.
constexpr size_t c_Id = 12;
constexpr size_t c_SubSystem = 16;
constexpr size_t c_Name = 20;
// The name field runs from byte 20 to 83 and bytes 84 to 87 stay zero; the eight links fill 88 to
// 119, the four references 120 to 135, and the sun index and kind end the record at 144.
constexpr size_t c_Links = 88;
constexpr size_t c_References = 120;
constexpr size_t c_Sun = 136;
constexpr size_t c_Kind = 140;
// Header offsets.
constexpr size_t c_Signature = 16;
} // namespace

void CKovoWayPointCacheFile::PutInt32(uint8_t* a_Out, int32_t a_Value)
{
    const uint32_t v = static_cast<uint32_t>(a_Value);
    a_Out[0] = static_cast<uint8_t>(v);
    a_Out[1] = static_cast<uint8_t>(v >> 8);
    a_Out[2] = static_cast<uint8_t>(v >> 16);
    a_Out[3] = static_cast<uint8_t>(v >> 24);
}

void CKovoWayPointCacheFile::PutFloat32(uint8_t* a_Out, float a_Value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &a_Value, sizeof bits);
    PutInt32(a_Out, static_cast<int32_t>(bits));
}

void CKovoWayPointCacheFile::EncodeHeader(const Header& a_Header, uint8_t a_Out[HEADER_SIZE])
{
    // Zeroing first leaves bytes 46 and 47, which follow the 30-byte signature at 16, as zeros, so
    // equal headers always encode to equal bytes.
    std::memset(a_Out, 0, HEADER_SIZE);
    PutInt32(a_Out + 0, a_Header.m_NrRecords);
    PutInt32(a_Out + 4, a_Header.m_NrSunEntities);
    PutInt32(a_Out + 8, a_Header.m_NrEntities);
    PutInt32(a_Out + 12, a_Header.m_CheckSum);
    std::memcpy(a_Out + c_Signature, SIGNATURE, SIGNATURE_SIZE);
}

bool CKovoWayPointCacheFile::DecodeHeader(const uint8_t* a_Data, size_t a_Size, Header& a_Header)
{
    if (a_Data == nullptr || a_Size < HEADER_SIZE)
        return false;
    if (std::memcmp(a_Data + c_Signature, SIGNATURE, SIGNATURE_SIZE) != 0)
        return false;
    a_Header.m_NrRecords = GetInt(a_Data + 0);
    a_Header.m_NrSunEntities = GetInt(a_Data + 4);
    a_Header.m_NrEntities = GetInt(a_Data + 8);
    a_Header.m_CheckSum = GetInt(a_Data + 12);
    return true;
}

void CKovoWayPointCacheFile::EncodeRecord(const Record& a_Record, uint8_t a_Out[RECORD_SIZE])
{
    NALO_ASSERT_TEXT(a_Record.m_Name.length() < NAME_SIZE, "m_Name.length() < 64", "");
    // The record is zeroed before the name is copied without its zero, so the rest of the field
    // supplies the terminator that DecodeRecord looks for; the memset must therefore come first.
    std::memset(a_Out, 0, RECORD_SIZE);
    PutFloat32(a_Out + 0, a_Record.m_X);
    PutFloat32(a_Out + 4, a_Record.m_Y);
    PutFloat32(a_Out + 8, a_Record.m_Z);
    PutInt32(a_Out + c_Id, a_Record.m_Id);
    PutInt32(a_Out + c_SubSystem, a_Record.m_SubSystemId);
    std::memcpy(a_Out + c_Name, a_Record.m_Name.data(), a_Record.m_Name.length());
    for (int i = 0; i < NR_LINKS; ++i)
        PutInt32(a_Out + c_Links + 4 * i, a_Record.m_Links[i]);
    for (int i = 0; i < NR_REFERENCES; ++i)
        PutInt32(a_Out + c_References + 4 * i, a_Record.m_References[i]);
    PutInt32(a_Out + c_Sun, a_Record.m_SunIndex);
    PutInt32(a_Out + c_Kind, a_Record.m_Kind);
}

bool CKovoWayPointCacheFile::DecodeRecord(const uint8_t* a_Data, size_t a_Size, Record& a_Record)
{
    if (a_Data == nullptr || a_Size < RECORD_SIZE)
        return false;
    const auto* name = reinterpret_cast<const char*>(a_Data + c_Name);
    // The search stops after NAME_SIZE bytes, so a name field without a zero is refused instead of
    // being read on into the links.
    const void* end = std::memchr(name, 0, NAME_SIZE);
    if (end == nullptr)
        return false;
    // Only the bytes before the first zero form the name; anything after it in the field is
    // ignored.
    a_Record.m_Name.assign(name, static_cast<const char*>(end) - name);
    a_Record.m_X = GetFloat(a_Data + 0);
    a_Record.m_Y = GetFloat(a_Data + 4);
    a_Record.m_Z = GetFloat(a_Data + 8);
    a_Record.m_Id = GetInt(a_Data + c_Id);
    a_Record.m_SubSystemId = GetInt(a_Data + c_SubSystem);
    for (int i = 0; i < NR_LINKS; ++i)
        a_Record.m_Links[i] = GetInt(a_Data + c_Links + 4 * i);
    for (int i = 0; i < NR_REFERENCES; ++i)
        a_Record.m_References[i] = GetInt(a_Data + c_References + 4 * i);
    a_Record.m_SunIndex = GetInt(a_Data + c_Sun);
    a_Record.m_Kind = GetInt(a_Data + c_Kind);
    return true;
}
