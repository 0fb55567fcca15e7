// Test support for the world file reader: a byte writer, a small world laid
// out by hand from the file format (sharing nothing with the reader), memory
// files over bytes, and error-log helpers.
#pragma once

#include "Engine/ErrorLog.h"
#include "Engine/VFile.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace WorldTest
{

class Bytes
{
public:
    void I32(int32_t a_Value)
    {
        for (int i = 0; i < 4; ++i)
            m_Data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(a_Value) >> (8 * i)));
    }
    void F32(float a_Value)
    {
        uint32_t bits;
        std::memcpy(&bits, &a_Value, 4);
        I32(static_cast<int32_t>(bits));
    }
    void Vec(float a_X, float a_Y, float a_Z)
    {
        F32(a_X);
        F32(a_Y);
        F32(a_Z);
    }
    void Raw(const void* a_Data, size_t a_Size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(a_Data);
        m_Data.insert(m_Data.end(), p, p + a_Size);
    }
    void Text(const std::string& a_Text) { Raw(a_Text.data(), a_Text.size()); }
    void Zeros(size_t a_Count) { m_Data.insert(m_Data.end(), a_Count, 0); }
    // Remembers where the next field starts, under a name.
    void Mark(const std::string& a_Name) { m_Marks[a_Name] = m_Data.size(); }

    size_t Size() const { return m_Data.size(); }
    std::vector<uint8_t>& Data() { return m_Data; }
    const std::map<std::string, size_t>& Marks() const { return m_Marks; }

private:
    std::vector<uint8_t> m_Data;
    std::map<std::string, size_t> m_Marks;
};

inline void PatchI32(std::vector<uint8_t>& a_Data, size_t a_Offset, int32_t a_Value)
{
    for (int i = 0; i < 4; ++i)
        a_Data[a_Offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(a_Value) >> (8 * i));
}

// The motion of model 1 in the text form: an empty leaf named "door".
inline const char* TinyMotionText()
{
    return "MOTN 0.F0\nNameID door\nMaintainNames 0\nPathCount 0\nNameChecksum 0\n"
           "Events 0\nNameArray 0\nPathArray 0\n";
}

// One of everything, written field by field from the format:
// model 0 with one node (plane y = 0) over an empty leaf 0 and a solid leaf 1;
// model 1, a door, is leaf 2 alone and has a motion; one triangle face with a
// 2 x 2 lightmap of one style and a 2 x 2 texture; one cluster seeing itself;
// areas 0 and 1 with one portal through model 1; no hull nodes.
inline Bytes TinyWorld()
{
    Bytes b;
    auto chunk = [&](int32_t a_Type, int32_t a_Size, int32_t a_Count) {
        b.Mark("chunk" + std::to_string(a_Type));
        b.I32(a_Type);
        b.I32(a_Size);
        b.Mark("count" + std::to_string(a_Type));
        b.I32(a_Count);
    };

    chunk(0, 28, 1);
    b.Mark("tag");
    b.Text(std::string("GBSP\0", 5));
    b.Zeros(3);
    b.Mark("version");
    b.I32(15);
    b.Zeros(16);

    chunk(1, 80, 2);
    b.Mark("model0.head");
    b.I32(0);
    b.Zeros(4);
    b.Vec(-64, -64, -64);
    b.Vec(64, 64, 64);
    b.Vec(0, 0, 0);
    b.Zeros(8);
    b.Mark("model0.firstLeaf");
    b.I32(0);
    b.I32(2);
    b.Zeros(4);
    b.Mark("model0.clusters");
    b.I32(1);
    b.I32(0);
    b.I32(0);
    b.I32(0x7777); // the in-memory motion word: ignored
    b.Mark("model1.head");
    b.I32(-3);
    b.Zeros(4);
    b.Vec(-8, 0, -8);
    b.Vec(8, 32, 8);
    b.Vec(0, 16, 0);
    b.Zeros(8);
    b.I32(2);
    b.I32(1);
    b.Zeros(4);
    b.I32(0);
    b.Mark("model1.area0");
    b.I32(1);
    b.I32(1);
    b.Zeros(4);

    chunk(2, 44, 1);
    b.Mark("node.front");
    b.I32(-1);
    b.Mark("node.back");
    b.I32(-2);
    b.Mark("node.numFaces");
    b.I32(1);
    b.I32(0);
    b.Mark("node.plane");
    b.I32(0);
    b.Vec(-64, -64, -64);
    b.Vec(64, 64, 64);

    chunk(3, 12, 0);

    chunk(4, 60, 3);
    b.I32(0); // leaf 0: empty
    b.Vec(-64, 0, -64);
    b.Vec(64, 64, 64);
    b.Mark("leaf0.firstFace");
    b.I32(0);
    b.I32(1);
    b.Zeros(8);
    b.Mark("leaf0.cluster");
    b.I32(0);
    b.Mark("leaf0.area");
    b.I32(1);
    b.Mark("leaf0.firstSide");
    b.I32(0);
    b.I32(1);
    b.I32(1); // leaf 1: solid
    b.Vec(-64, -64, -64);
    b.Vec(64, 0, 64);
    b.I32(0);
    b.I32(0);
    b.Zeros(8);
    b.I32(-1);
    b.I32(0);
    b.I32(0);
    b.I32(0);
    b.I32(1); // leaf 2: the door
    b.Vec(-8, 0, -8);
    b.Vec(8, 32, 8);
    b.I32(0);
    b.I32(0);
    b.Zeros(8);
    b.I32(-1);
    b.I32(0);
    b.I32(0);
    b.I32(0);

    chunk(5, 4, 1);
    b.Mark("cluster0");
    b.I32(0);

    chunk(6, 8, 2);
    b.I32(0);
    b.I32(0);
    b.I32(1);
    b.Mark("area1.firstPortal");
    b.I32(0);

    chunk(7, 8, 1);
    b.Mark("portal.model");
    b.I32(1);
    b.Mark("portal.area");
    b.I32(1);

    chunk(8, 8, 1);
    b.Mark("leafSide.plane");
    b.I32(0);
    b.I32(1);

    chunk(10, 20, 1);
    b.Vec(0, 1, 0);
    b.F32(0);
    b.I32(1);

    chunk(11, 36, 1);
    b.Mark("face.firstVert");
    b.I32(0);
    b.Mark("face.numVerts");
    b.I32(3);
    b.Mark("face.plane");
    b.I32(0);
    b.I32(0);
    b.Mark("face.texInfo");
    b.I32(0);
    b.Mark("face.lightOfs");
    b.I32(0);
    b.Mark("face.lightWidth");
    b.I32(0x50002); // only the low 16 bits count: 2
    b.I32(2);
    b.Mark("face.styles");
    b.Raw("\x00\xFF\xFF\xFF", 4);

    chunk(12, 4, 1);
    b.Mark("leafFace0");
    b.I32(0);

    chunk(13, 4, 3);
    b.Mark("faceVert0");
    b.I32(0);
    b.I32(1);
    b.I32(2);

    chunk(14, 12, 3);
    b.Vec(-32, 0, -32);
    b.Vec(32, 0, -32);
    b.Vec(0, 0, 32);

    chunk(15, 12, 3);
    b.Vec(255, 0, 0);
    b.Vec(0, 255, 0);
    b.Vec(0, 0, 255);

    chunk(16, 1, 4);
    b.I32(0); // no entities

    chunk(17, 64, 1);
    b.Vec(1, 0, 0);
    b.Vec(0, 0, 1);
    b.F32(0.5f);
    b.F32(0.25f);
    b.F32(1);
    b.F32(2);
    b.I32(0x10);
    b.Zeros(8);
    b.F32(128);
    b.Zeros(4);
    b.Mark("texInfo.texture");
    b.I32(0);

    chunk(18, 52, 1);
    b.Mark("texture.name");
    b.Text("stone");
    b.Zeros(32 - 5);
    b.I32(1);
    b.Mark("texture.width");
    b.I32(2);
    b.I32(2);
    b.Mark("texture.offset");
    b.I32(0);
    b.Mark("texture.palette");
    b.I32(0);

    chunk(19, 1, 4);
    b.Raw("\x01\x02\x03\xFF", 4);

    chunk(20, 1, 13);
    b.Zeros(1); // not read by the lighting
    for (int texel = 0; texel < 4; ++texel)
        b.Raw("\x40\x80\xC0", 3);

    chunk(21, 1, 1);
    b.Raw("\x01", 1);

    chunk(22, 44, 1);
    b.Vec(0, 1, 0);
    b.F32(15);
    b.Mark("sky.texture0");
    b.I32(0);
    for (int i = 0; i < 5; ++i)
        b.I32(-1);
    b.F32(1.5f);

    chunk(23, 768, 1);
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t rgb[3] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7};
        b.Raw(rgb, 3);
    }

    // Size and count of the motions chunk are not read.
    chunk(24, 0, 0);
    b.Mark("motions");
    b.Text("Engine_Motion_File 1.0\nNumMotions 1\n");
    b.Mark("modelNum");
    b.Text("ModelNum 1\n");
    b.Text(TinyMotionText());

    b.Mark("end");
    chunk(0xFFFF, 0, 0);
    return b;
}

// A read-only memory file over the bytes (which must outlive it).
inline geVFile* OpenBytes(const std::vector<uint8_t>& a_Bytes)
{
    static uint8_t s_Empty = 0;
    VFile_MemoryBlock block = {a_Bytes.empty() ? &s_Empty : const_cast<uint8_t*>(a_Bytes.data()),
                               static_cast<int32_t>(a_Bytes.size())};
    return geVFile_OpenNewSystem(nullptr, VFILE_TYPE_MEMORY, nullptr, &block, VFILE_OPEN_READONLY);
}

// Error numbers logged since the log was last cleared, oldest first.
inline std::vector<int32_t> ErrorNumbers()
{
    std::vector<int32_t> numbers;
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t number = 0;
        const char* text = nullptr;
        ErrorLog_Report(i, &number, &text);
        numbers.push_back(number);
    }
    return numbers;
}

inline std::string ErrorTexts()
{
    std::string all;
    for (int i = 0; i < ErrorLog_Count(); ++i)
    {
        int32_t number = 0;
        const char* text = nullptr;
        ErrorLog_Report(i, &number, &text);
        all += std::to_string(number) + ": " + (text ? text : "") + "\n";
    }
    return all;
}

} // namespace WorldTest
