// Body files for the tests: a packed file made with the engine's packed
// file system from a "Geometry" record and bitmap entries given as bytes,
// and a hand-laid geometry record of a one-bone, one-triangle body.
#pragma once

#include "ActorTestFiles.h"

#include <map>
#include <string>

namespace BodyTest
{

using ActorTest::Bytes;

inline void AppendI16(Bytes& a_Bytes, int16_t a_V)
{
    a_Bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(a_V)));
    a_Bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(a_V) >> 8));
}

inline bool WriteEntry(geVFile* a_Folder, const char* a_Name, const Bytes& a_Data)
{
    geVFile* file = geVFile_Open(a_Folder, a_Name, VFILE_OPEN_CREATE);
    if (file == nullptr)
        return false;
    const bool ok = a_Data.empty() || geVFile_Write(file, a_Data.data(), static_cast<int32_t>(a_Data.size()));
    return geVFile_Close(file) && ok;
}

// A packed file holding the entries; directories are made for names given
// in a_Directories (a directory "Bitmaps" is made unless a_NoBitmaps).
inline Bytes Pack(const std::map<std::string, Bytes>& a_Files, const std::map<std::string, Bytes>& a_Bitmaps,
                  bool a_NoBitmaps = false)
{
    ActorTest::WriteFile out;
    geVFile* packed = geVFile_OpenNewSystem(out.File(), VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    EXPECT_NE(packed, nullptr);
    for (const auto& [name, data] : a_Files)
        EXPECT_TRUE(WriteEntry(packed, name.c_str(), data));
    if (!a_NoBitmaps)
    {
        geVFile* bitmaps = geVFile_Open(packed, "Bitmaps", VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
        EXPECT_NE(bitmaps, nullptr);
        for (const auto& [name, data] : a_Bitmaps)
            EXPECT_TRUE(WriteEntry(bitmaps, name.c_str(), data));
        geVFile_Close(bitmaps);
    }
    EXPECT_TRUE(geVFile_Close(packed));
    return out.Data();
}

// Fields of the hand-laid geometry record that tests change.
struct GoldenFields
{
    int16_t vertexBone = 0;
    int16_t normalBone = 0;
    int16_t parent = -1;
    int16_t faceVertex = 2;
    int16_t faceNormal = 0;
    int16_t faceMaterial = 0;
    int32_t levels = 1;
    int32_t faceCount = 1;
    uint32_t marker = 0;
    int16_t boneCount = 1;
};

// "BOD^" 241, box (0,0,0)-(1,1,0), three vertices on bone 0, one normal,
// bone "B", material "M" (200, 100, 50), one face in level 0.
inline Bytes GoldenGeometry(const GoldenFields& a_Fields = {})
{
    ActorTest::Builder b;
    b.Tag("BOD^").I32(241).F32(0).F32(0).F32(0).F32(1).F32(1).F32(0);
    Bytes bytes = b.Data();
    auto f32 = [&bytes](float a_V) {
        ActorTest::Builder one;
        one.F32(a_V);
        bytes.insert(bytes.end(), one.Data().begin(), one.Data().end());
    };
    auto i32 = [&bytes](int32_t a_V) {
        ActorTest::Builder one;
        one.I32(a_V);
        bytes.insert(bytes.end(), one.Data().begin(), one.Data().end());
    };
    AppendI16(bytes, 3);
    const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i)
    {
        f32(positions[i][0]);
        f32(positions[i][1]);
        f32(positions[i][2]);
        f32(positions[i][0]); // u
        f32(positions[i][1]); // v
        AppendI16(bytes, 1);
        AppendI16(bytes, i == 2 ? a_Fields.vertexBone : 0);
    }
    AppendI16(bytes, 1);
    f32(0);
    f32(0);
    f32(1);
    AppendI16(bytes, 1);
    AppendI16(bytes, a_Fields.normalBone);
    AppendI16(bytes, a_Fields.boneCount);
    for (int bone = 0; bone < a_Fields.boneCount; ++bone)
    {
        for (float v : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f})
            f32(v);
        for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f})
            f32(v);
        AppendI16(bytes, a_Fields.parent);
        AppendI16(bytes, 0);
    }
    // Bone names: "SBKB", count, data size, offsets from the table, texts.
    ActorTest::Builder names;
    names.Tag("SBKB").I32(1).I32(6).I32(4).Zero("B");
    bytes.insert(bytes.end(), names.Data().begin(), names.Data().end());
    AppendI16(bytes, 1);
    i32(static_cast<int32_t>(a_Fields.marker));
    f32(200);
    f32(100);
    f32(50);
    ActorTest::Builder materials;
    materials.Tag("SBKB").I32(1).I32(6).I32(4).Zero("M");
    bytes.insert(bytes.end(), materials.Data().begin(), materials.Data().end());
    i32(a_Fields.levels);
    for (int level = 0; level < a_Fields.levels && level < 5; ++level)
    {
        i32(level == 0 ? a_Fields.faceCount : 0);
        for (int f = 0; level == 0 && f < a_Fields.faceCount && f < 2; ++f)
        {
            AppendI16(bytes, 0);
            AppendI16(bytes, 1);
            AppendI16(bytes, a_Fields.faceVertex);
            for (int c = 0; c < 3; ++c)
                AppendI16(bytes, a_Fields.faceNormal);
            AppendI16(bytes, a_Fields.faceMaterial);
        }
    }
    return bytes;
}

} // namespace BodyTest
