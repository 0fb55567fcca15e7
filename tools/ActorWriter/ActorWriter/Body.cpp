// Body builder and writer. The geometry record is written field by field in
// the order the body reader takes it; bone records keep their two padding
// bytes, written as zeros.
#include "ActorWriter/Body.h"

#include "ActorWriter/PackedFileWriter.h"

#include <cmath>

namespace ActorWriter
{

namespace
{

// Absolute per-component weld tolerance: 1.0 and 1.0009 count as the same value, while 1.0 and
// 1.002 do not.
constexpr float kWeldTolerance = 0.001f;

// The comparison includes the tolerance itself. A NaN on either side is never near anything,
// because fabs(NaN) <= 0.001 is false.
bool Near(float a_A, float a_B)
{
    return std::fabs(a_B - a_A) <= kWeldTolerance;
}

// Each axis is tested on its own, so this is a box test rather than a distance test. For example,
// (0,0,0) and (0.001,0.001,0.001) weld even though they are about 0.0017 apart.
bool Near(const Vec3& a_A, const Vec3& a_B)
{
    return Near(a_A.x, a_B.x) && Near(a_A.y, a_B.y) && Near(a_A.z, a_B.z);
}

// Writes x, y and z as three little-endian floats, 12 bytes in all.
void WriteVec3(ByteWriter& a_Out, const Vec3& a_V)
{
    a_Out.F32(a_V.x);
    a_Out.F32(a_V.y);
    a_Out.F32(a_V.z);
}

} // namespace

// A parent must be -1 or an index already returned, so every bone comes after its parent. Each
// name is appended with its bone, which keeps m_BoneNames and m_Bones index-aligned.
int Body::AddBone(const std::string& a_Name, int a_Parent, const Xform& a_Attachment)
{
    if (a_Parent < -1 || a_Parent >= static_cast<int>(m_Bones.size()))
    {
        throw WriteError("bone \"" + a_Name + "\" has a parent that is not an earlier bone");
    }
    // The new count must fit the 16-bit bone count that WriteGeometry writes. It is checked before
    // any change, so a throw here adds neither a name nor a bone.
    CheckedI16(m_Bones.size() + 1, "bone count");
    m_BoneNames.Append(a_Name);
    // A new bone's box starts inverted (min 9e9, max -9e9). FindOrAddVertex widens it, and a bone
    // that never gets a vertex is written with that inverted box.
    Bone bone;
    bone.attachment = a_Attachment;
    bone.parent = static_cast<int16_t>(a_Parent);
    m_Bones.push_back(bone);
    return static_cast<int>(m_Bones.size() - 1);
}

int Body::AddMaterial(const std::string& a_Name, float a_R, float a_G, float a_B,
                      std::optional<Bitmap> a_Bitmap)
{
    // Find returning 0 or more means the name is taken. An empty name is refused the same way.
    if (a_Name.empty() || m_MaterialNames.Find(a_Name) >= 0)
    {
        throw WriteError("material name empty or used already: \"" + a_Name + "\"");
    }
    CheckedI16(m_Materials.size() + 1, "material count");
    m_MaterialNames.Append(a_Name);
    // The index of this material is what faces store. Only a material with a bitmap later gets a
    // "Bitmaps\<index>" entry.
    m_Materials.push_back({a_R, a_G, a_B, std::move(a_Bitmap)});
    return static_cast<int>(m_Materials.size() - 1);
}

// Linear search over every vertex, so each corner costs O(vertex count). A match needs the same
// bone plus position, u and v within tolerance. The normal plays no part, so corners that differ
// only in normal share one vertex. The returned index may later change through SortVerticesByBone,
// which renumbers faces to match.
int16_t Body::FindOrAddVertex(const Corner& a_Corner)
{
    for (size_t i = 0; i < m_Vertices.size(); ++i)
    {
        const SkinVertex& v = m_Vertices[i];
        if (v.bone == a_Corner.bone && Near(v.position, a_Corner.position) && Near(v.u, a_Corner.u) &&
            Near(v.v, a_Corner.v))
        {
            return static_cast<int16_t>(i);
        }
    }
    // Two checks: the new index must fit, and so must the resulting count. With 32767 vertices,
    // index 32767 passes the first check, but the count 32768 fails the second.
    const int16_t index = CheckedI16(m_Vertices.size(), "vertex count");
    CheckedI16(m_Vertices.size() + 1, "vertex count");
    m_Vertices.push_back({a_Corner.position, a_Corner.u, a_Corner.v, static_cast<int16_t>(a_Corner.bone)});
    // AddFace has already checked the bone index. Only a new vertex widens the bone's box; a
    // reused vertex already lies inside it, within tolerance.
    Bone& bone = m_Bones[static_cast<size_t>(a_Corner.bone)];
    const Vec3& p = a_Corner.position;
    bone.boxMin = {std::fmin(bone.boxMin.x, p.x), std::fmin(bone.boxMin.y, p.y), std::fmin(bone.boxMin.z, p.z)};
    bone.boxMax = {std::fmax(bone.boxMax.x, p.x), std::fmax(bone.boxMax.y, p.y), std::fmax(bone.boxMax.z, p.z)};
    return index;
}

// Normalising before the search lets (0,0,2) and (0,0,1) weld into one normal, but only when both
// are bound to the same bone.
int16_t Body::FindOrAddNormal(const Corner& a_Corner)
{
    Vec3 n = a_Corner.normal;
    if (!Vec3Normalize(n))
    {
        throw WriteError("face corner with a zero normal");
    }
    for (size_t i = 0; i < m_Normals.size(); ++i)
    {
        if (m_Normals[i].bone == a_Corner.bone && Near(m_Normals[i].normal, n))
        {
            return static_cast<int16_t>(i);
        }
    }
    const int16_t index = CheckedI16(m_Normals.size(), "normal count");
    CheckedI16(m_Normals.size() + 1, "normal count");
    m_Normals.push_back({n, static_cast<int16_t>(a_Corner.bone)});
    return index;
}

// Runs after every AddFace. Vertices added earlier are already in bone order, so each pass mostly
// bubbles the newly appended vertices back into place. Normals are not sorted.
void Body::SortVerticesByBone()
{
    // Bubble passes that swap neighbours and renumber the faces with them,
    // which keeps equal bones in their order of addition.
    const size_t n = m_Vertices.size();
    for (size_t pass = 0; pass < n; ++pass)
    {
        bool swapped = false;
        for (size_t j = 0; j + 1 < n; ++j)
        {
            if (m_Vertices[j + 1].bone < m_Vertices[j].bone)
            {
                std::swap(m_Vertices[j], m_Vertices[j + 1]);
                const auto a = static_cast<int16_t>(j);
                const auto b = static_cast<int16_t>(j + 1);
                for (Face& f : m_Faces)
                {
                    for (int16_t& vi : f.vertex)
                    {
                        // Exchanges indices j and j+1 in every face so each face still points at
                        // the same data. With j = 3, face {3,4,5} becomes {4,3,5}.
                        vi = vi == a ? b : (vi == b ? a : vi);
                    }
                }
                swapped = true;
            }
        }
        // A pass with no swap means every neighbour pair is in order, so the remaining passes are
        // skipped.
        if (!swapped)
        {
            break;
        }
    }
}

void Body::AddFace(const Corner& a_A, const Corner& a_B, const Corner& a_C, int a_Material)
{
    const Corner* corners[3] = {&a_A, &a_B, &a_C};
    for (const Corner* c : corners)
    {
        if (c->bone < 0 || c->bone >= static_cast<int>(m_Bones.size()))
        {
            throw WriteError("face corner bound to a bone that does not exist");
        }
        // The normal is checked on a copy here, so a zero normal on any corner throws before any
        // vertex or normal is added. FindOrAddNormal normalises it again.
        Vec3 n = c->normal;
        if (!Vec3Normalize(n))
        {
            throw WriteError("face corner with a zero normal");
        }
    }
    if (a_Material < -1 || a_Material >= static_cast<int>(m_Materials.size()))
    {
        throw WriteError("face with a material that does not exist");
    }
    // Caps faces at 32767, even though WriteGeometry writes the face count as a 32-bit field.
    CheckedI16(m_Faces.size() + 1, "face count");

    Face face{};
    for (int i = 0; i < 3; ++i)
    {
        face.vertex[i] = FindOrAddVertex(*corners[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        face.normal[i] = FindOrAddNormal(*corners[i]);
    }
    face.material = static_cast<int16_t>(a_Material);

    // The face is inserted after the last face whose material is not greater than its own. Faces
    // therefore stay grouped by ascending material, with -1 first and equal materials in order of
    // addition. Example: materials [0,0,2] plus a new 1 gives at = 2 and the result [0,0,1,2].
    size_t at = m_Faces.size();
    while (at > 0 && m_Faces[at - 1].material > face.material)
    {
        --at;
    }
    m_Faces.insert(m_Faces.begin() + static_cast<std::ptrdiff_t>(at), face);
    // New vertices were appended at the end and may belong to an earlier bone, so bone order has
    // to be restored.
    SortVerticesByBone();
}

void Body::SetBoundingBox(Vec3 a_Min, Vec3 a_Max)
{
    m_BoxMin = a_Min;
    m_BoxMax = a_Max;
}

// Writes, in order: tag and version 241, the body box, vertices, normals, bones, bone names,
// materials, material names, then one level of faces. Each count is checked again against its
// field width.
std::vector<uint8_t> Body::WriteGeometry() const
{
    ByteWriter out;
    out.Tag("BOD^");
    out.I32(241);
    WriteVec3(out, m_BoxMin);
    WriteVec3(out, m_BoxMax);

    out.I16(CheckedI16(m_Vertices.size(), "vertex count"));
    for (const SkinVertex& v : m_Vertices)
    {
        WriteVec3(out, v.position);
        out.F32(v.u);
        out.F32(v.v);
        out.I16(1); // used
        out.I16(v.bone);
    }

    out.I16(CheckedI16(m_Normals.size(), "normal count"));
    for (const Normal& n : m_Normals)
    {
        WriteVec3(out, n.normal);
        out.I16(1); // used
        out.I16(n.bone);
    }

    out.I16(CheckedI16(m_Bones.size(), "bone count"));
    for (const Bone& b : m_Bones)
    {
        WriteVec3(out, b.boxMin);
        WriteVec3(out, b.boxMax);
        // Writes every element of the attachment's m array in stored order, followed by its
        // translation.
        for (float m : b.attachment.m)
        {
            out.F32(m);
        }
        WriteVec3(out, b.attachment.t);
        out.I16(b.parent);
        out.U16(0); // padding
    }
    m_BoneNames.WriteBinary(out);

    out.I16(CheckedI16(m_Materials.size(), "material count"));
    for (const Material& m : m_Materials)
    {
        // A 32-bit flag that is 1 when the material has a bitmap. The pixels themselves go into
        // the "Bitmaps" directory under the material's index.
        out.U32(m.bitmap ? 1u : 0u);
        out.F32(m.r);
        out.F32(m.g);
        out.F32(m.b);
    }
    m_MaterialNames.WriteBinary(out);

    out.I32(1); // levels of detail
    out.I32(CheckedI32(m_Faces.size(), "face count"));
    for (const Face& f : m_Faces)
    {
        for (int16_t v : f.vertex)
        {
            out.I16(v);
        }
        for (int16_t n : f.normal)
        {
            out.I16(n);
        }
        out.I16(f.material);
    }
    return out.Take();
}

// "Geometry" is written first, and the "Bitmaps" directory is always added, even when empty,
// before any file in it. In the box actor only material 1 has a bitmap, so the only bitmap entry
// is "Bitmaps\1".
std::vector<uint8_t> Body::WriteFile() const
{
    PackedFileWriter packed;
    packed.AddFile("Geometry", WriteGeometry());
    packed.AddDirectory("Bitmaps");
    for (size_t i = 0; i < m_Materials.size(); ++i)
    {
        if (m_Materials[i].bitmap)
        {
            ByteWriter bitmap;
            m_Materials[i].bitmap->WriteGeBm(bitmap);
            packed.AddFile("Bitmaps\\" + std::to_string(i), bitmap.Take());
        }
    }
    return packed.Finish();
}

} // namespace ActorWriter
