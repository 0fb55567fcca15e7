// Bodies: building (bones, materials, faces with welded vertices and
// normals), queries, and the body file. The reader checks every count,
// index and parent once, so body instances and the puppet can index the
// arrays without further tests.
#include "BodyInternal.h"

#include "ActorFileIO.h"
#include "Bitmap/Bitmap.h"
#include "Bitmap/BitmapFile.h"
#include "Engine/Mem.h"
#include "StrBlock.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A file must carry exactly this version; no other version is converted.
constexpr int32_t kVersion = 241;
const uint32_t kTag = ActorIO::Tag("BOD^");
// One tolerance for welding positions, texture coordinates and normals in AddSkinVertex and
// AddNormal.
constexpr float kWeld = 0.001f;
// The min of 9e9 and max of -9e9 form an inverted box that the first point shrinks onto itself;
// geBody_GetBoundingBox reports such a box as absent.
constexpr float kEmptyBox = 9e9f;
// File bytes per record, used to bound counts before allocating: a skin vertex is 5 floats and 2
// int16 (24), a normal 3 floats and 2 int16 (16), a bone 18 floats and 2 int16 (76), a material a
// word and 3 floats (16), a face 7 int16 (14).
constexpr int32_t kSkinVertexBytes = 24;
constexpr int32_t kNormalBytes = 16;
constexpr int32_t kBoneBytes = 76;
constexpr int32_t kMaterialBytes = 16;
constexpr int32_t kFaceBytes = 14;

// Grows a block to hold a_Count records; the block stays as it was on failure.
template <typename T>
bool Grow(T** a_Array, int64_t a_Count)
{
    // The byte size is checked in 64 bits against the 32-bit size Mem_Realloc takes. The owner's
    // count is left alone, so callers raise it only after filling the new slot.
    if (!ActorIO::FitsIn(a_Count, sizeof(T), INT32_MAX))
        return false;
    T* grown = static_cast<T*>(Mem_Realloc(*a_Array, static_cast<uint32_t>(a_Count * static_cast<int64_t>(sizeof(T)))));
    if (grown == nullptr)
        return false;
    *a_Array = grown;
    return true;
}

template <typename T>
T* AllocateArray(int64_t a_Count)
{
    // Zero or negative counts give null, so readers allocate only for positive counts. Memory is
    // cleared, so pointers in the records, such as material bitmaps, start null.
    if (a_Count <= 0 || !ActorIO::FitsIn(a_Count, sizeof(T), INT32_MAX))
        return nullptr;
    return static_cast<T*>(Mem_AllocateClear(static_cast<uint32_t>(a_Count * static_cast<int64_t>(sizeof(T)))));
}

void EmptyBox(Vec3d* a_Min, Vec3d* a_Max)
{
    Vec3d_Set(a_Min, kEmptyBox, kEmptyBox, kEmptyBox);
    Vec3d_Set(a_Max, -kEmptyBox, -kEmptyBox, -kEmptyBox);
}

bool ReadI16(geVFile* a_File, int16_t* a_Value)
{
    // Lowest byte first, with the sign taken from the top bit through the casts: the bytes FF FF
    // give -1.
    uint8_t b[2];
    if (!ActorIO::ReadBytes(a_File, b, 2))
        return false;
    *a_Value = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    return true;
}

bool WriteI16(geVFile* a_File, int16_t a_Value)
{
    const uint16_t v = static_cast<uint16_t>(a_Value);
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return ActorIO::WriteBytes(a_File, b, 2);
}

bool ReadVec(geVFile* a_File, Vec3d* a_V)
{
    return ActorIO::ReadF32(a_File, &a_V->x) && ActorIO::ReadF32(a_File, &a_V->y) &&
           ActorIO::ReadF32(a_File, &a_V->z);
}

bool WriteVec(geVFile* a_File, const Vec3d* a_V)
{
    return ActorIO::WriteF32(a_File, a_V->x) && ActorIO::WriteF32(a_File, a_V->y) &&
           ActorIO::WriteF32(a_File, a_V->z);
}

// A count of records of a_Bytes each: not negative, and no more than the
// bytes left in the file can hold.
bool ReadCount(geVFile* a_File, int16_t* a_Count, int32_t a_Bytes)
{
    if (!ReadI16(a_File, a_Count))
        return false;
    // The count comes from 16 bits, so it is at most 32767. With the file's remaining bytes as the
    // limit, 1000 vertices (24000 bytes) against 500 bytes left are refused before allocation.
    return *a_Count >= 0 && ActorIO::FitsIn(*a_Count, a_Bytes, ActorIO::Remaining(a_File));
}

geBody* Allocate()
{
    geBody* body = static_cast<geBody*>(Mem_AllocateClear(sizeof(geBody)));
    if (body == nullptr)
        return nullptr;
    // A fresh body counts one level of detail; Self pointing at the body is the mark
    // geBody_IsValid checks, and Free clears it.
    body->LevelsOfDetail = 1;
    body->Self = body;
    return body;
}

// Frees everything the body holds, whatever state a failed read left it in.
void Free(geBody* a_Body)
{
    // Any array may be null, after a count of 0 or a read that stopped early.
    if (a_Body->SkinVertexArray != nullptr)
        Mem_Free(a_Body->SkinVertexArray);
    if (a_Body->NormalArray != nullptr)
        Mem_Free(a_Body->NormalArray);
    if (a_Body->BoneArray != nullptr)
        Mem_Free(a_Body->BoneArray);
    StrBlock_Destroy(&a_Body->BoneNames);
    StrBlock_Destroy(&a_Body->MaterialNames);
    if (a_Body->MaterialArray != nullptr)
    {
        // MaterialCount is set only once the array exists, and the array is cleared, so records
        // not yet read have null bitmaps here.
        for (int i = 0; i < a_Body->MaterialCount; ++i)
            if (a_Body->MaterialArray[i].Bitmap != nullptr)
                geBitmap_Destroy(&a_Body->MaterialArray[i].Bitmap);
        Mem_Free(a_Body->MaterialArray);
    }
    for (geBody_FaceList& level : a_Body->SkinFaces)
        if (level.FaceArray != nullptr)
            Mem_Free(level.FaceArray);
    a_Body->Self = nullptr;
    Mem_Free(a_Body);
}

bool BoneValid(const geBody* a_Body, int a_Index)
{
    return a_Index >= 0 && a_Index < a_Body->BoneCount;
}

bool Near(float a_A, float a_B)
{
    return std::fabs(a_A - a_B) <= kWeld;
}

// The index of a matching vertex, or of a new one appended (room for it
// was made beforehand).
int16_t AddSkinVertex(geBody* a_Body, const Vec3d* a_Position, float a_U, float a_V, int a_Bone)
{
    // Linear search for a vertex on the same bone whose position and texture coordinates each lie
    // within kWeld; a matching corner reuses it instead of adding a duplicate.
    for (int16_t i = 0; i < a_Body->SkinVertexCount; ++i)
    {
        const geBody_SkinVertex& v = a_Body->SkinVertexArray[i];
        if (v.BoneIndex == a_Bone && Vec3d_Compare(&v.Position, a_Position, kWeld) && Near(v.U, a_U) &&
            Near(v.V, a_V))
            return i;
    }
    // The caller reserved this slot. Each new vertex widens its bone's box, which geBody_AddBone
    // starts empty.
    geBody_SkinVertex& v = a_Body->SkinVertexArray[a_Body->SkinVertexCount];
    v.Position = *a_Position;
    v.U = a_U;
    v.V = a_V;
    v.Used = 1;
    v.BoneIndex = static_cast<int16_t>(a_Bone);
    geBody_Bone& bone = a_Body->BoneArray[a_Bone];
    bone.BoxMin.x = std::fmin(bone.BoxMin.x, a_Position->x);
    bone.BoxMin.y = std::fmin(bone.BoxMin.y, a_Position->y);
    bone.BoxMin.z = std::fmin(bone.BoxMin.z, a_Position->z);
    bone.BoxMax.x = std::fmax(bone.BoxMax.x, a_Position->x);
    bone.BoxMax.y = std::fmax(bone.BoxMax.y, a_Position->y);
    bone.BoxMax.z = std::fmax(bone.BoxMax.z, a_Position->z);
    // Returns the index before the increment, which is the new vertex's slot.
    return a_Body->SkinVertexCount++;
}

int16_t AddNormal(geBody* a_Body, const Vec3d* a_Normal, int a_Bone)
{
    Vec3d n = *a_Normal;
    // Normalized before comparing, so (0, 0, 2) and (0, 0, 1) weld into one normal.
    Vec3d_Normalize(&n);
    for (int16_t i = 0; i < a_Body->NormalCount; ++i)
    {
        const geBody_Normal& existing = a_Body->NormalArray[i];
        if (existing.BoneIndex == a_Bone && Vec3d_Compare(&existing.Normal, &n, kWeld))
            return i;
    }
    geBody_Normal& added = a_Body->NormalArray[a_Body->NormalCount];
    added.Normal = n;
    added.Used = 1;
    added.BoneIndex = static_cast<int16_t>(a_Bone);
    return a_Body->NormalCount++;
}

void InsertFace(geBody* a_Body, const geBody_Face& a_Face)
{
    geBody_FaceList& level = a_Body->SkinFaces[0];
    int i = level.FaceCount;
    // Keeps faces ordered by material. A new face goes after faces with an equal material, so each
    // material's faces stay in the order added. Example: materials 0, 0, 2 and a new face of 1
    // give 0, 0, 1, 2.
    while (i > 0 && level.FaceArray[i - 1].MaterialIndex > a_Face.MaterialIndex)
    {
        level.FaceArray[i] = level.FaceArray[i - 1];
        --i;
    }
    level.FaceArray[i] = a_Face;
    level.FaceCount += 1;
}

void SortSkinVertices(geBody* a_Body)
{
    const int n = a_Body->SkinVertexCount;
    // Stable bubble sort of vertices by bone that stops after a pass without a swap. Each swap
    // also exchanges every face index, on every level, that names either slot, so faces keep their
    // corners. Example: bones 1, 0 with a corner at 0 become bones 0, 1 with that corner at 1.
    // Normals keep their order.
    for (int pass = 0; pass < n; ++pass)
    {
        bool swapped = false;
        for (int j = 0; j + 1 < n; ++j)
        {
            geBody_SkinVertex* v = a_Body->SkinVertexArray;
            if (v[j + 1].BoneIndex >= v[j].BoneIndex)
                continue;
            const geBody_SkinVertex swap = v[j];
            v[j] = v[j + 1];
            v[j + 1] = swap;
            for (geBody_FaceList& level : a_Body->SkinFaces)
                for (int f = 0; f < level.FaceCount; ++f)
                    for (int16_t& index : level.FaceArray[f].VertexIndex)
                    {
                        if (index == j)
                            index = static_cast<int16_t>(j + 1);
                        else if (index == j + 1)
                            index = static_cast<int16_t>(j);
                    }
            swapped = true;
        }
        if (!swapped)
            break;
    }
}

geBody* FailRead(geBody* a_Body, int32_t a_Error, const char* a_Message)
{
    ACTOR_ERROR(a_Error, a_Message);
    // The body may be partly read; Free copes with null arrays.
    if (a_Body != nullptr)
        Free(a_Body);
    return nullptr;
}

// Reads the "Geometry" record; a_Markers receives one flag per material
// (allocated here, freed by the caller).
bool ReadGeometry(geVFile* a_File, geBody* a_Body, uint8_t** a_Markers)
{
    uint32_t tag;
    int32_t version;
    // The fields come in WriteGeometry's order: tag, version, box, vertices, normals, bones, bone
    // names, materials, material names, level count, then each level's faces.
    if (!ActorIO::ReadU32(a_File, &tag) || !ActorIO::ReadI32(a_File, &version))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "body header");
        return false;
    }
    if (tag != kTag)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "body tag");
        return false;
    }
    if (version != kVersion)
    {
        ACTOR_ERROR(ACTOR_ERR_VERSION, "body version");
        return false;
    }
    if (!ReadVec(a_File, &a_Body->BoundingBoxMin) || !ReadVec(a_File, &a_Body->BoundingBoxMax))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "body box");
        return false;
    }

    int16_t count;
    if (!ReadCount(a_File, &count, kSkinVertexBytes))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "skin vertex count");
        return false;
    }
    // Arrays are allocated only for a positive count, so an empty section leaves a null array with
    // a count of 0.
    if (count > 0 && (a_Body->SkinVertexArray = AllocateArray<geBody_SkinVertex>(count)) == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "skin vertices");
        return false;
    }
    a_Body->SkinVertexCount = count;
    for (int i = 0; i < count; ++i)
    {
        geBody_SkinVertex& v = a_Body->SkinVertexArray[i];
        if (!ReadVec(a_File, &v.Position) || !ActorIO::ReadF32(a_File, &v.U) || !ActorIO::ReadF32(a_File, &v.V) ||
            !ReadI16(a_File, &v.Used) || !ReadI16(a_File, &v.BoneIndex))
        {
            ACTOR_ERROR(ACTOR_ERR_READ, "skin vertex");
            return false;
        }
    }

    if (!ReadCount(a_File, &count, kNormalBytes))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "normal count");
        return false;
    }
    if (count > 0 && (a_Body->NormalArray = AllocateArray<geBody_Normal>(count)) == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "normals");
        return false;
    }
    a_Body->NormalCount = count;
    for (int i = 0; i < count; ++i)
    {
        geBody_Normal& n = a_Body->NormalArray[i];
        if (!ReadVec(a_File, &n.Normal) || !ReadI16(a_File, &n.Used) || !ReadI16(a_File, &n.BoneIndex))
        {
            ACTOR_ERROR(ACTOR_ERR_READ, "normal");
            return false;
        }
    }

    if (!ReadCount(a_File, &count, kBoneBytes))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "bone count");
        return false;
    }
    if (count > 0 && (a_Body->BoneArray = AllocateArray<geBody_Bone>(count)) == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "bones");
        return false;
    }
    a_Body->BoneCount = count;
    for (int i = 0; i < count; ++i)
    {
        geBody_Bone& b = a_Body->BoneArray[i];
        bool ok = ReadVec(a_File, &b.BoxMin) && ReadVec(a_File, &b.BoxMax);
        // The attachment's 9 matrix entries come between the boxes and the translation.
        for (int m = 0; ok && m < 9; ++m)
            ok = ActorIO::ReadF32(a_File, &b.AttachmentTransform.M[m]);
        // Two bytes after the parent index, written as 0 and discarded on reading.
        int16_t padding;
        ok = ok && ReadVec(a_File, &b.AttachmentTransform.Translation) && ReadI16(a_File, &b.ParentIndex) &&
             ReadI16(a_File, &padding);
        if (!ok)
        {
            ACTOR_ERROR(ACTOR_ERR_READ, "bone");
            return false;
        }
    }
    // Bone names follow the bones; CheckGeometry later demands one name per bone.
    if ((a_Body->BoneNames = StrBlock_CreateFromFile(a_File)) == nullptr)
        return false;

    if (!ReadCount(a_File, &count, kMaterialBytes))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "material count");
        return false;
    }
    if (count > 0)
    {
        // One byte per material, telling ReadBitmaps whether a bitmap entry must exist.
        a_Body->MaterialArray = AllocateArray<geBody_Material>(count);
        *a_Markers = AllocateArray<uint8_t>(count);
        if (a_Body->MaterialArray == nullptr || *a_Markers == nullptr)
        {
            ACTOR_ERROR(ACTOR_ERR_MEMORY, "materials");
            return false;
        }
    }
    a_Body->MaterialCount = count;
    for (int i = 0; i < count; ++i)
    {
        geBody_Material& m = a_Body->MaterialArray[i];
        uint32_t marker;
        if (!ActorIO::ReadU32(a_File, &marker) || !ActorIO::ReadF32(a_File, &m.Red) ||
            !ActorIO::ReadF32(a_File, &m.Green) || !ActorIO::ReadF32(a_File, &m.Blue))
        {
            ACTOR_ERROR(ACTOR_ERR_READ, "material");
            return false;
        }
        // The bitmap itself comes from the "Bitmaps" directory.
        (*a_Markers)[i] = marker != 0 ? 1 : 0;
    }
    if ((a_Body->MaterialNames = StrBlock_CreateFromFile(a_File)) == nullptr)
        return false;

    int32_t levels;
    if (!ActorIO::ReadI32(a_File, &levels))
    {
        ACTOR_ERROR(ACTOR_ERR_READ, "levels of detail");
        return false;
    }
    // Up to GE_BODY_NUMBER_OF_LOD levels are accepted.
    if (levels >= GE_BODY_NUMBER_OF_LOD + 1)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "levels of detail");
        return false;
    }
    a_Body->LevelsOfDetail = levels;
    for (int level = 0; level < levels; ++level)
    {
        int32_t faces;
        if (!ActorIO::ReadI32(a_File, &faces))
        {
            ACTOR_ERROR(ACTOR_ERR_READ, "face count");
            return false;
        }
        // Face counts are kept in 16 bits.
        if (faces < 0 || faces > GE_BODY_MAX_COUNT || !ActorIO::FitsIn(faces, kFaceBytes, ActorIO::Remaining(a_File)))
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "face count");
            return false;
        }
        geBody_FaceList& list = a_Body->SkinFaces[level];
        if (faces > 0 && (list.FaceArray = AllocateArray<geBody_Face>(faces)) == nullptr)
        {
            ACTOR_ERROR(ACTOR_ERR_MEMORY, "faces");
            return false;
        }
        list.FaceCount = static_cast<int16_t>(faces);
        // Face indices are taken as read; CheckGeometry validates them once the whole record is
        // in.
        for (int f = 0; f < faces; ++f)
        {
            geBody_Face& face = list.FaceArray[f];
            bool ok = true;
            for (int16_t& index : face.VertexIndex)
                ok = ok && ReadI16(a_File, &index);
            for (int16_t& index : face.NormalIndex)
                ok = ok && ReadI16(a_File, &index);
            if (!ok || !ReadI16(a_File, &face.MaterialIndex))
            {
                ACTOR_ERROR(ACTOR_ERR_READ, "face");
                return false;
            }
        }
    }
    return true;
}

// Cross-references of a read body: names for every bone and material,
// bones of vertices and normals, parents before children, face indices.
bool CheckGeometry(const geBody* a_Body)
{
    // Runs only after ReadGeometry succeeded, so every array matches its count, and this is the
    // only place the read indices are tested.
    if (StrBlock_GetCount(a_Body->BoneNames) != a_Body->BoneCount ||
        StrBlock_GetCount(a_Body->MaterialNames) != a_Body->MaterialCount)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "body name blocks do not match the bone or material count");
        return false;
    }
    for (int i = 0; i < a_Body->SkinVertexCount; ++i)
        if (!BoneValid(a_Body, a_Body->SkinVertexArray[i].BoneIndex))
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "skin vertex bone index");
            return false;
        }
    for (int i = 0; i < a_Body->NormalCount; ++i)
        if (!BoneValid(a_Body, a_Body->NormalArray[i].BoneIndex))
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "normal bone index");
            return false;
        }
    for (int i = 0; i < a_Body->BoneCount; ++i)
    {
        const int parent = a_Body->BoneArray[i].ParentIndex;
        // Parent -1 marks a root; any other parent must have a smaller index. So walking bones in
        // index order meets each parent before its children, and no cycle can form.
        if (parent < -1 || parent >= i)
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "bone parent is not an earlier bone");
            return false;
        }
    }
    for (const geBody_FaceList& level : a_Body->SkinFaces)
        for (int f = 0; f < level.FaceCount; ++f)
        {
            const geBody_Face& face = level.FaceArray[f];
            for (int c = 0; c < 3; ++c)
                if (face.VertexIndex[c] < 0 || face.VertexIndex[c] >= a_Body->SkinVertexCount ||
                    face.NormalIndex[c] < 0 || face.NormalIndex[c] >= a_Body->NormalCount)
                {
                    ACTOR_ERROR(ACTOR_ERR_FORMAT, "face vertex or normal index");
                    return false;
                }
            // Material -1 is a face without material, which geBody_AddFace accepts too.
            if (face.MaterialIndex < -1 || face.MaterialIndex >= a_Body->MaterialCount)
            {
                ACTOR_ERROR(ACTOR_ERR_FORMAT, "face material index");
                return false;
            }
        }
    return true;
}

bool ReadBitmaps(geVFile* a_System, geBody* a_Body, const uint8_t* a_Markers)
{
    // The directory must exist even when no material has a bitmap.
    geVFile* directory = geVFile_Open(a_System, "Bitmaps", VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
    if (directory == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_FORMAT, "body without \"Bitmaps\"");
        return false;
    }
    bool ok = true;
    for (int i = 0; ok && i < a_Body->MaterialCount; ++i)
    {
        if (!a_Markers[i])
            continue;
        char name[16];
        // Entries are named by the material's decimal index, as geBody_WriteToFile names them.
        std::snprintf(name, sizeof name, "%d", i);
        geVFile* entry = geVFile_Open(directory, name, VFILE_OPEN_READONLY);
        if (entry == nullptr)
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "material bitmap missing");
            ok = false;
            break;
        }
        geBitmap* bitmap = geBitmap_CreateFromFile(entry);
        // The entry is closed as soon as the bitmap is created, whether or not creation worked.
        geVFile_Close(entry);
        // Each loaded bitmap gets 4 mip levels. On failure only this bitmap is destroyed here;
        // bitmaps already stored for earlier materials go with the body in FailRead.
        if (bitmap == nullptr || !geBitmap_SetMipCount(bitmap, 4))
        {
            ACTOR_ERROR(ACTOR_ERR_FORMAT, "material bitmap");
            if (bitmap != nullptr)
                geBitmap_Destroy(&bitmap);
            ok = false;
            break;
        }
        a_Body->MaterialArray[i].Bitmap = bitmap;
    }
    geVFile_Close(directory);
    return ok;
}

bool WriteGeometry(const geBody* a_Body, geVFile* a_File)
{
    // Mirrors ReadGeometry field by field: counts are int16 except the level count and the face
    // counts, which are int32 as the reader expects.
    bool ok = ActorIO::WriteTag(a_File, kTag) && ActorIO::WriteI32(a_File, kVersion) &&
              WriteVec(a_File, &a_Body->BoundingBoxMin) && WriteVec(a_File, &a_Body->BoundingBoxMax) &&
              WriteI16(a_File, a_Body->SkinVertexCount);
    for (int i = 0; ok && i < a_Body->SkinVertexCount; ++i)
    {
        const geBody_SkinVertex& v = a_Body->SkinVertexArray[i];
        ok = WriteVec(a_File, &v.Position) && ActorIO::WriteF32(a_File, v.U) && ActorIO::WriteF32(a_File, v.V) &&
             WriteI16(a_File, v.Used) && WriteI16(a_File, v.BoneIndex);
    }
    ok = ok && WriteI16(a_File, a_Body->NormalCount);
    for (int i = 0; ok && i < a_Body->NormalCount; ++i)
    {
        const geBody_Normal& n = a_Body->NormalArray[i];
        ok = WriteVec(a_File, &n.Normal) && WriteI16(a_File, n.Used) && WriteI16(a_File, n.BoneIndex);
    }
    ok = ok && WriteI16(a_File, a_Body->BoneCount);
    for (int i = 0; ok && i < a_Body->BoneCount; ++i)
    {
        const geBody_Bone& b = a_Body->BoneArray[i];
        ok = WriteVec(a_File, &b.BoxMin) && WriteVec(a_File, &b.BoxMax);
        for (int m = 0; ok && m < 9; ++m)
            ok = ActorIO::WriteF32(a_File, b.AttachmentTransform.M[m]);
        ok = ok && WriteVec(a_File, &b.AttachmentTransform.Translation) && WriteI16(a_File, b.ParentIndex) &&
             WriteI16(a_File, 0);
    }
    ok = ok && StrBlock_WriteToBinaryFile(a_Body->BoneNames, a_File) && WriteI16(a_File, a_Body->MaterialCount);
    for (int i = 0; ok && i < a_Body->MaterialCount; ++i)
    {
        const geBody_Material& m = a_Body->MaterialArray[i];
        // The record keeps only a 1 or 0 for the bitmap; the bitmap itself goes into the "Bitmaps"
        // directory.
        ok = ActorIO::WriteU32(a_File, m.Bitmap != nullptr ? 1u : 0u) && ActorIO::WriteF32(a_File, m.Red) &&
             ActorIO::WriteF32(a_File, m.Green) && ActorIO::WriteF32(a_File, m.Blue);
    }
    ok = ok && StrBlock_WriteToBinaryFile(a_Body->MaterialNames, a_File) &&
         ActorIO::WriteI32(a_File, a_Body->LevelsOfDetail);
    for (int level = 0; ok && level < a_Body->LevelsOfDetail; ++level)
    {
        const geBody_FaceList& list = a_Body->SkinFaces[level];
        ok = ActorIO::WriteI32(a_File, list.FaceCount);
        for (int f = 0; ok && f < list.FaceCount; ++f)
        {
            const geBody_Face& face = list.FaceArray[f];
            for (int c = 0; ok && c < 3; ++c)
                ok = WriteI16(a_File, face.VertexIndex[c]);
            for (int c = 0; ok && c < 3; ++c)
                ok = WriteI16(a_File, face.NormalIndex[c]);
            ok = ok && WriteI16(a_File, face.MaterialIndex);
        }
    }
    return ok;
}
} // namespace

geBody* geBody_Create(void)
{
    geBody* body = Allocate();
    // Both name blocks are needed from the start, because adding bones and materials appends to
    // them; Free handles a body missing either.
    if (body == nullptr || (body->BoneNames = StrBlock_Create()) == nullptr ||
        (body->MaterialNames = StrBlock_Create()) == nullptr)
    {
        if (body != nullptr)
            Free(body);
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "body");
        return nullptr;
    }
    return body;
}

void geBody_Destroy(geBody** a_Body)
{
    // A null handle or a null body is ignored.
    if (a_Body == nullptr || *a_Body == nullptr)
        return;
    Free(*a_Body);
    *a_Body = nullptr;
}

int geBody_IsValid(const geBody* a_Body)
{
    return a_Body != nullptr && a_Body->Self == a_Body ? 1 : 0;
}

int geBody_GetBoneCount(const geBody* a_Body)
{
    return a_Body->BoneCount;
}

int geBody_GetBone(const geBody* a_Body, int a_Index, const char** a_Name, Xform* a_Attachment, int* a_Parent)
{
    if (!BoneValid(a_Body, a_Index))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "bone index");
        return 0;
    }
    *a_Name = StrBlock_GetString(a_Body->BoneNames, a_Index);
    *a_Attachment = a_Body->BoneArray[a_Index].AttachmentTransform;
    *a_Parent = a_Body->BoneArray[a_Index].ParentIndex;
    return 1;
}

int geBody_GetBoneByName(const geBody* a_Body, const char* a_Name, int* a_Index, Xform* a_Attachment,
                         int* a_Parent)
{
    // A null name fails without a log entry. Matching is exact and case-sensitive, and the first
    // bone with the name wins, since bone names, unlike material names, are not checked for
    // uniqueness.
    if (a_Name == nullptr)
        return 0;
    for (int i = 0; i < a_Body->BoneCount; ++i)
        if (std::strcmp(StrBlock_GetString(a_Body->BoneNames, i), a_Name) == 0)
        {
            *a_Index = i;
            *a_Attachment = a_Body->BoneArray[i].AttachmentTransform;
            *a_Parent = a_Body->BoneArray[i].ParentIndex;
            return 1;
        }
    return 0;
}

int32_t geBody_GetBoneNameChecksum(const geBody* a_Body)
{
    // A body without a bone name block gives 0.
    return a_Body->BoneNames != nullptr ? StrBlock_Checksum(a_Body->BoneNames) : 0;
}

int geBody_GetBoundingBox(const geBody* a_Body, int a_Index, Vec3d* a_Min, Vec3d* a_Max)
{
    // GE_BODY_ROOT selects the whole body's box rather than a bone's.
    if (a_Index == GE_BODY_ROOT)
    {
        *a_Min = a_Body->BoundingBoxMin;
        *a_Max = a_Body->BoundingBoxMax;
        return 1;
    }
    if (!BoneValid(a_Body, a_Index))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "bone index");
        return 0;
    }
    const geBody_Bone& bone = a_Body->BoneArray[a_Index];
    // A bone still holding the empty box from geBody_AddBone, with no vertex added, reports no
    // box. Testing x alone suffices for those boxes, since EmptyBox and AddSkinVertex change all
    // three axes together.
    if (bone.BoxMin.x > bone.BoxMax.x)
        return 0;
    *a_Min = bone.BoxMin;
    *a_Max = bone.BoxMax;
    return 1;
}

int geBody_SetBoundingBox(geBody* a_Body, int a_Index, const Vec3d* a_Min, const Vec3d* a_Max)
{
    if (a_Index == GE_BODY_ROOT)
    {
        a_Body->BoundingBoxMin = *a_Min;
        a_Body->BoundingBoxMax = *a_Max;
        return 1;
    }
    if (!BoneValid(a_Body, a_Index))
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "bone index");
        return 0;
    }
    // Replaces the box AddSkinVertex grows; a later face on this bone can widen it again.
    a_Body->BoneArray[a_Index].BoxMin = *a_Min;
    a_Body->BoneArray[a_Index].BoxMax = *a_Max;
    return 1;
}

int geBody_GetGeometryStats(const geBody* a_Body, int a_Level, int* a_Vertices, int* a_Faces, int* a_Normals)
{
    // Vertex and normal counts are shared by all levels; only the face count depends on the level.
    if (a_Level < 0 || a_Level >= GE_BODY_NUMBER_OF_LOD)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "level of detail");
        return 0;
    }
    *a_Vertices = a_Body->SkinVertexCount;
    *a_Faces = a_Body->SkinFaces[a_Level].FaceCount;
    *a_Normals = a_Body->NormalCount;
    return 1;
}

int geBody_GetMaterialCount(const geBody* a_Body)
{
    return a_Body->MaterialCount;
}

int geBody_GetMaterial(const geBody* a_Body, int a_Index, const char** a_Name, geBitmap** a_Bitmap, float* a_R,
                       float* a_G, float* a_B)
{
    if (a_Index < 0 || a_Index >= a_Body->MaterialCount)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "material index");
        return 0;
    }
    const geBody_Material& m = a_Body->MaterialArray[a_Index];
    *a_Name = StrBlock_GetString(a_Body->MaterialNames, a_Index);
    *a_Bitmap = m.Bitmap;
    *a_R = m.Red;
    *a_G = m.Green;
    *a_B = m.Blue;
    return 1;
}

int geBody_SetMaterial(geBody* a_Body, int a_Index, geBitmap* a_Bitmap, float a_R, float a_G, float a_B)
{
    if (a_Index < 0 || a_Index >= a_Body->MaterialCount)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "material index");
        return 0;
    }
    geBody_Material& m = a_Body->MaterialArray[a_Index];
    // The new bitmap gets its reference before the old one is dropped, so passing the bitmap
    // already set keeps it alive.
    if (a_Bitmap != nullptr)
        geBitmap_CreateRef(a_Bitmap);
    if (m.Bitmap != nullptr)
        geBitmap_Destroy(&m.Bitmap);
    m.Bitmap = a_Bitmap;
    m.Red = a_R;
    m.Green = a_G;
    m.Blue = a_B;
    return 1;
}

int geBody_AddMaterial(geBody* a_Body, const char* a_Name, geBitmap* a_Bitmap, float a_R, float a_G, float a_B,
                       int* a_Index)
{
    // Material names must be non-empty and unique, as StrBlock_Find reports.
    if (a_Name == nullptr || a_Name[0] == '\0' || StrBlock_Find(a_Body->MaterialNames, a_Name, nullptr))
    {
        ACTOR_ERROR(ACTOR_ERR_NAME, "material name empty or used");
        return 0;
    }
    // The array grows before the name is appended, and the count rises only after both. A failed
    // append leaves a larger array but the same MaterialCount.
    if (a_Body->MaterialCount >= GE_BODY_MAX_COUNT ||
        !Grow(&a_Body->MaterialArray, static_cast<int64_t>(a_Body->MaterialCount) + 1))
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "materials");
        return 0;
    }
    if (!StrBlock_Append(&a_Body->MaterialNames, a_Name))
        return 0;
    geBody_Material& m = a_Body->MaterialArray[a_Body->MaterialCount];
    m.Bitmap = a_Bitmap;
    m.Red = a_R;
    m.Green = a_G;
    m.Blue = a_B;
    // The body takes its own reference, dropped through geBitmap_Destroy in Free or
    // geBody_SetMaterial.
    if (a_Bitmap != nullptr)
        geBitmap_CreateRef(a_Bitmap);
    if (a_Index != nullptr)
        *a_Index = a_Body->MaterialCount;
    a_Body->MaterialCount += 1;
    return 1;
}

int geBody_AddBone(geBody* a_Body, int a_Parent, const char* a_Name, const Xform* a_Attachment, int* a_Index)
{
    // The parent must be -1 or an existing bone, which keeps the parents-first rule CheckGeometry
    // demands of files.
    if (a_Parent < -1 || a_Parent >= a_Body->BoneCount)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "bone parent is not an earlier bone");
        return 0;
    }
    if (a_Body->BoneCount >= GE_BODY_MAX_COUNT ||
        !Grow(&a_Body->BoneArray, static_cast<int64_t>(a_Body->BoneCount) + 1))
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "bones");
        return 0;
    }
    // A null name is stored as an empty string, so there is always one name per bone.
    if (!StrBlock_Append(&a_Body->BoneNames, a_Name != nullptr ? a_Name : ""))
        return 0;
    geBody_Bone& bone = a_Body->BoneArray[a_Body->BoneCount];
    // The box starts empty and grows as faces add vertices on this bone.
    EmptyBox(&bone.BoxMin, &bone.BoxMax);
    if (a_Attachment != nullptr)
        bone.AttachmentTransform = *a_Attachment;
    else
        Xform_SetIdentity(&bone.AttachmentTransform);
    bone.ParentIndex = static_cast<int16_t>(a_Parent);
    if (a_Index != nullptr)
        *a_Index = a_Body->BoneCount;
    a_Body->BoneCount += 1;
    return 1;
}

int geBody_AddFace(geBody* a_Body, const Vec3d* a_Vertex1, const Vec3d* a_Normal1, float a_U1, float a_V1,
                   int a_Bone1, const Vec3d* a_Vertex2, const Vec3d* a_Normal2, float a_U2, float a_V2,
                   int a_Bone2, const Vec3d* a_Vertex3, const Vec3d* a_Normal3, float a_U3, float a_V3,
                   int a_Bone3, int a_Material)
{
    const Vec3d* positions[3] = {a_Vertex1, a_Vertex2, a_Vertex3};
    const Vec3d* normals[3] = {a_Normal1, a_Normal2, a_Normal3};
    const float us[3] = {a_U1, a_U2, a_U3};
    const float vs[3] = {a_V1, a_V2, a_V3};
    const int bones[3] = {a_Bone1, a_Bone2, a_Bone3};
    // All three corners' bones and the material are checked before anything changes.
    for (int bone : bones)
        if (!BoneValid(a_Body, bone))
        {
            ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "face corner bone");
            return 0;
        }
    if (a_Material < -1 || a_Material >= a_Body->MaterialCount)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "face material");
        return 0;
    }
    // Room for the worst case first, so the face goes in whole or not at all.
    geBody_FaceList& level = a_Body->SkinFaces[0];
    // Reserves the worst case of three new vertices, three new normals and one face, each kept
    // within GE_BODY_MAX_COUNT so indices fit 16 bits.
    if (a_Body->SkinVertexCount > GE_BODY_MAX_COUNT - 3 || a_Body->NormalCount > GE_BODY_MAX_COUNT - 3 ||
        level.FaceCount >= GE_BODY_MAX_COUNT ||
        !Grow(&a_Body->SkinVertexArray, static_cast<int64_t>(a_Body->SkinVertexCount) + 3) ||
        !Grow(&a_Body->NormalArray, static_cast<int64_t>(a_Body->NormalCount) + 3) ||
        !Grow(&level.FaceArray, static_cast<int64_t>(level.FaceCount) + 1))
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "face");
        return 0;
    }
    // Faces always go into level 0; other levels come only from files.
    geBody_Face face;
    for (int c = 0; c < 3; ++c)
        face.VertexIndex[c] = AddSkinVertex(a_Body, positions[c], us[c], vs[c], bones[c]);
    for (int c = 0; c < 3; ++c)
        face.NormalIndex[c] = AddNormal(a_Body, normals[c], bones[c]);
    face.MaterialIndex = static_cast<int16_t>(a_Material);
    InsertFace(a_Body, face);
    // Sorting runs after every face and renumbers the new face's corners with the rest.
    SortSkinVertices(a_Body);
    return 1;
}

void geBody_ResetLevelsOfDetail(geBody* a_Body)
{
    // Only level 0 counts afterwards; the face arrays of other levels stay allocated and are freed
    // with the body.
    a_Body->LevelsOfDetail = 1;
}

geBody* geBody_CreateFromFile(geVFile* a_File)
{
    // The packed system is opened first and "Geometry" is read and checked. Bitmaps load only if
    // the geometry passed, and the markers and the system are released on every path.
    geVFile* system = geVFile_OpenNewSystem(a_File, VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_READONLY | VFILE_OPEN_DIRECTORY);
    if (system == nullptr)
        return FailRead(nullptr, ACTOR_ERR_FORMAT, "body file is no packed file");
    geVFile* geometry = geVFile_Open(system, "Geometry", VFILE_OPEN_READONLY);
    if (geometry == nullptr)
    {
        geVFile_Close(system);
        return FailRead(nullptr, ACTOR_ERR_FORMAT, "body without \"Geometry\"");
    }
    geBody* body = Allocate();
    if (body == nullptr)
    {
        geVFile_Close(geometry);
        geVFile_Close(system);
        return FailRead(nullptr, ACTOR_ERR_MEMORY, "body");
    }
    uint8_t* markers = nullptr;
    bool ok = ReadGeometry(geometry, body, &markers) && CheckGeometry(body);
    // Geometry is closed before the bitmaps are opened, whether or not the read worked.
    geVFile_Close(geometry);
    ok = ok && ReadBitmaps(system, body, markers);
    if (markers != nullptr)
        Mem_Free(markers);
    geVFile_Close(system);
    // The specific errors were logged along the way; this adds one general entry and frees the
    // partial body.
    if (!ok)
        return FailRead(body, ACTOR_ERR_FORMAT, "body file");
    return body;
}

int geBody_WriteToFile(const geBody* a_Body, geVFile* a_File)
{
    // "Bitmaps" is created only after "Geometry" was written and closed. Each close result is
    // folded into ok, so a failed close also fails the write.
    geVFile* system = geVFile_OpenNewSystem(a_File, VFILE_TYPE_PACKED, nullptr, nullptr,
                                            VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY);
    if (system == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_WRITE, "body file");
        return 0;
    }
    bool ok = false;
    geVFile* geometry = geVFile_Open(system, "Geometry", VFILE_OPEN_CREATE);
    if (geometry != nullptr)
    {
        ok = WriteGeometry(a_Body, geometry);
        ok = geVFile_Close(geometry) && ok;
    }
    geVFile* directory =
        ok ? geVFile_Open(system, "Bitmaps", VFILE_OPEN_CREATE | VFILE_OPEN_DIRECTORY) : nullptr;
    ok = ok && directory != nullptr;
    for (int i = 0; ok && i < a_Body->MaterialCount; ++i)
    {
        const geBitmap* bitmap = a_Body->MaterialArray[i].Bitmap;
        // Materials without a bitmap get no entry, matching their 0 marker in the geometry.
        if (bitmap == nullptr)
            continue;
        char name[16];
        // Named by decimal index, as ReadBitmaps looks them up.
        std::snprintf(name, sizeof name, "%d", i);
        geVFile* entry = geVFile_Open(directory, name, VFILE_OPEN_CREATE);
        ok = entry != nullptr && geBitmap_WriteToFile(bitmap, entry);
        if (entry != nullptr)
            ok = geVFile_Close(entry) && ok;
    }
    if (directory != nullptr)
        ok = geVFile_Close(directory) && ok;
    ok = geVFile_Close(system) && ok;
    if (!ok)
        ACTOR_ERROR(ACTOR_ERR_WRITE, "body file");
    return ok ? 1 : 0;
}
