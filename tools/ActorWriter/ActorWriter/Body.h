// The static model of an actor: a skeleton of named bones, a skin of
// vertices bound to bones, normals, triangles and named materials (colour and
// optional texture), written as a body file (a packed file holding
// "Geometry" and the directory "Bitmaps").
#pragma once

#include "ActorWriter/MathTypes.h"
#include "ActorWriter/Bitmap.h"
#include "ActorWriter/StringBlock.h"

#include <optional>
#include <vector>

namespace ActorWriter
{

class Body
{
public:
    // One corner of a triangle: position and normal in the space of its bone.
    struct Corner
    {
        Vec3 position;
        Vec3 normal;
        float u = 0.0f, v = 0.0f;
        int bone = 0;
    };

    // Returns the new bone's index. The parent is -1 (the root joint) or an
    // earlier bone; the attachment places the bone relative to its parent.
    int AddBone(const std::string& a_Name, int a_Parent, const Xform& a_Attachment);

    // Returns the new material's index. Names are unique and not empty;
    // colours run 0..255.
    int AddMaterial(const std::string& a_Name, float a_R, float a_G, float a_B,
                    std::optional<Bitmap> a_Bitmap = std::nullopt);

    // Adds a triangle the way the engine's body builder does: corners reuse
    // a vertex of the same bone within 0.001 (position, u and v) and a normal
    // of the same bone within 0.001 after normalising; faces stay sorted by
    // material and vertices by bone. The material is -1 (none) or an
    // existing material. Front faces run counter-clockwise seen from outside.
    void AddFace(const Corner& a_A, const Corner& a_B, const Corner& a_C, int a_Material);

    // Box of the whole body (the box of bone -1); zero until set.
    void SetBoundingBox(Vec3 a_Min, Vec3 a_Max);

    size_t BoneCount() const { return m_Bones.size(); }
    const std::string& BoneName(size_t a_Index) const { return m_BoneNames.Get(a_Index); }
    size_t VertexCount() const { return m_Vertices.size(); }
    size_t NormalCount() const { return m_Normals.size(); }
    size_t FaceCount() const { return m_Faces.size(); }

    // The "Geometry" record.
    std::vector<uint8_t> WriteGeometry() const;
    // The whole body file.
    std::vector<uint8_t> WriteFile() const;

private:
    struct Bone
    {
        Vec3 boxMin{9e9f, 9e9f, 9e9f};
        Vec3 boxMax{-9e9f, -9e9f, -9e9f};
        Xform attachment;
        int16_t parent = -1;
    };
    struct SkinVertex
    {
        Vec3 position;
        float u, v;
        int16_t bone;
    };
    struct Normal
    {
        Vec3 normal;
        int16_t bone;
    };
    struct Material
    {
        float r, g, b;
        std::optional<Bitmap> bitmap;
    };
    struct Face
    {
        int16_t vertex[3];
        int16_t normal[3];
        int16_t material;
    };

    int16_t FindOrAddVertex(const Corner& a_Corner);
    int16_t FindOrAddNormal(const Corner& a_Corner);
    void SortVerticesByBone();

    Vec3 m_BoxMin, m_BoxMax;
    std::vector<SkinVertex> m_Vertices;
    std::vector<Normal> m_Normals;
    std::vector<Bone> m_Bones;
    StringBlock m_BoneNames;
    std::vector<Material> m_Materials;
    StringBlock m_MaterialNames;
    // The one level of detail the builder fills.
    std::vector<Face> m_Faces;
};

} // namespace ActorWriter
