// Body instances: arrays sized to the body, vertices transformed bone by
// bone (the skin is sorted by bone, so the matrix changes rarely), and the
// face list rebuilt only when the level of detail changes.
#include "BodyInst.h"

#include "ActorFileIO.h"
#include "BodyInternal.h"
#include "Engine/Mem.h"
#include "XFArray.h"

// Poses a shared body for one instance: each instance owns vertex, normal and face arrays that are
// resized to match the body on every geometry request. GetGeometry transforms each used skin
// vertex by its bone's transform, optionally through camera space and a projection, and widens one
// box around the written points. It rotates used normals and repacks the face list only when the
// requested level differs from the last one packed. Create must come before GetGeometry, and
// Destroy frees every array.
struct geBodyInst
{
    // Not owned: Destroy never frees it, so the body must outlive the instance.
    const geBody* Body;
    geBodyInst_Geometry Geometry;
    // The level whose faces are packed in FaceList; -1 means none, so the next request repacks.
    int32_t LastLevelOfDetail;
    // The number of faces FaceList has room for.
    int32_t FaceCapacity;
};

namespace
{
// Maxs starts at -9e9 and Mins at 9e9, so the first widened point sets both; if no vertex is used,
// the box stays inverted.
constexpr float kEmptyBox = 9e9f;

template <typename T>
bool Resize(T** a_Array, int64_t a_Count)
{
    // A zero count frees the array and leaves null instead of reallocating to zero bytes.
    if (a_Count == 0)
    {
        if (*a_Array != nullptr)
            Mem_Free(*a_Array);
        *a_Array = nullptr;
        return true;
    }
    // The byte size is checked before the product is narrowed to uint32_t for Mem_Realloc.
    if (!ActorIO::FitsIn(a_Count, sizeof(T), INT32_MAX))
        return false;
    T* array = static_cast<T*>(Mem_Realloc(*a_Array, static_cast<uint32_t>(a_Count * static_cast<int64_t>(sizeof(T)))));
    // On failure *a_Array keeps the old pointer, and callers update their counts only after
    // success, so the counts stay in step with the array.
    if (array == nullptr)
        return false;
    *a_Array = array;
    return true;
}

// Room for the largest level, so any level fits the face list.
int32_t MostFaces(const geBody* a_Body)
{
    int32_t most = 0;
    for (const geBody_FaceList& level : a_Body->SkinFaces)
        most = level.FaceCount > most ? level.FaceCount : most;
    return most;
}

bool PrepareArrays(geBodyInst* a_Instance)
{
    const geBody* body = a_Instance->Body;
    geBodyInst_Geometry& g = a_Instance->Geometry;
    // Sizes are compared for equality, so a body that shrank also gets its array shrunk.
    if (g.SkinVertexCount != body->SkinVertexCount)
    {
        if (!Resize(&g.SkinVertices, body->SkinVertexCount))
            return false;
        g.SkinVertexCount = body->SkinVertexCount;
    }
    if (g.NormalCount != body->NormalCount)
    {
        if (!Resize(&g.Normals, body->NormalCount))
            return false;
        g.NormalCount = body->NormalCount;
    }
    const int32_t faces = MostFaces(body);
    // Example: levels holding 100, 60, 20 and 0 faces give 100, so the list holds 100 *
    // GE_BODYINST_FACE_SHORTS shorts; FaceListSize counts bytes.
    if (a_Instance->FaceCapacity != faces)
    {
        if (!Resize(&g.FaceList, static_cast<int64_t>(faces) * GE_BODYINST_FACE_SHORTS))
            return false;
        a_Instance->FaceCapacity = faces;
        g.FaceListSize = faces * GE_BODYINST_FACE_SHORTS * static_cast<int32_t>(sizeof(int16_t));
        g.FaceCount = 0;
        // A reallocated face buffer holds no valid level, so -1 forces GetGeometry to repack.
        a_Instance->LastLevelOfDetail = -1;
    }
    return true;
}

// M * diag(sx, sy, sz): the bone's own axes are stretched.
void ScaleTransform(Xform* a_X, const Vec3d* a_Scale)
{
    // Column j is multiplied by component j: a scale of (2,1,1) doubles the first column. Only the
    // 3x3 part is touched, not the translation.
    for (int row = 0; row < 3; ++row)
    {
        a_X->M[row * 3 + 0] *= a_Scale->x;
        a_X->M[row * 3 + 1] *= a_Scale->y;
        a_X->M[row * 3 + 2] *= a_Scale->z;
    }
}

void Widen(geBodyInst_Geometry* a_G, const Vec3d& a_P)
{
    a_G->Mins.x = a_P.x < a_G->Mins.x ? a_P.x : a_G->Mins.x;
    a_G->Mins.y = a_P.y < a_G->Mins.y ? a_P.y : a_G->Mins.y;
    a_G->Mins.z = a_P.z < a_G->Mins.z ? a_P.z : a_G->Mins.z;
    a_G->Maxs.x = a_P.x > a_G->Maxs.x ? a_P.x : a_G->Maxs.x;
    a_G->Maxs.y = a_P.y > a_G->Maxs.y ? a_P.y : a_G->Maxs.y;
    a_G->Maxs.z = a_P.z > a_G->Maxs.z ? a_P.z : a_G->Maxs.z;
}
} // namespace

geBodyInst* geBodyInst_Create(const geBody* a_Body)
{
    geBodyInst* instance = static_cast<geBodyInst*>(Mem_AllocateClear(sizeof(geBodyInst)));
    if (instance == nullptr)
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "body instance");
        return nullptr;
    }
    instance->Body = a_Body;
    instance->LastLevelOfDetail = -1;
    return instance;
}

void geBodyInst_Destroy(geBodyInst** a_Instance)
{
    if (a_Instance == nullptr || *a_Instance == nullptr)
        return;
    geBodyInst_Geometry& g = (*a_Instance)->Geometry;
    if (g.SkinVertices != nullptr)
        Mem_Free(g.SkinVertices);
    if (g.Normals != nullptr)
        Mem_Free(g.Normals);
    if (g.FaceList != nullptr)
        Mem_Free(g.FaceList);
    Mem_Free(*a_Instance);
    *a_Instance = nullptr;
}

const geBodyInst_Geometry* geBodyInst_GetGeometry(geBodyInst* a_Instance, const Vec3d* a_Scale,
                                                  const XFArray* a_Transforms, int a_Level,
                                                  const geBodyInst_View* a_View)
{
    if (a_Level < 0 || a_Level >= GE_BODY_NUMBER_OF_LOD)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "level of detail");
        return nullptr;
    }
    if (!PrepareArrays(a_Instance))
    {
        ACTOR_ERROR(ACTOR_ERR_MEMORY, "body instance arrays");
        return nullptr;
    }
    const geBody* body = a_Instance->Body;
    int32_t transformCount;
    const Xform* transforms = XFArray_GetElements(a_Transforms, &transformCount);
    // Vertex and normal bone indices address transforms directly, so there must be exactly one
    // transform per bone.
    if (transformCount != body->BoneCount)
    {
        ACTOR_ERROR(ACTOR_ERR_ARGUMENT, "transform count differs from the bone count");
        return nullptr;
    }
    geBodyInst_Geometry& g = a_Instance->Geometry;
    Vec3d_Set(&g.Maxs, -kEmptyBox, -kEmptyBox, -kEmptyBox);
    Vec3d_Set(&g.Mins, kEmptyBox, kEmptyBox, kEmptyBox);

    Xform m;
    // m is rebuilt whenever the bone index changes, so a skin sorted by bone costs one rebuild per
    // run of vertices.
    int bone = -1;
    for (int i = 0; i < body->SkinVertexCount; ++i)
    {
        const geBody_SkinVertex& source = body->SkinVertexArray[i];
        // Unused slots are left unwritten, while index i still matches the body, so face indices
        // address the output arrays directly.
        if (!source.Used)
            continue;
        if (source.BoneIndex != bone)
        {
            bone = source.BoneIndex;
            // With a view, camera space is applied before the scale and every point is then
            // projected, so the box is in projected coordinates.
            if (a_View != nullptr)
                Xform_Multiply(&a_View->CameraSpace, &transforms[bone], &m);
            else
                m = transforms[bone];
            ScaleTransform(&m, a_Scale);
        }
        Vec3d p;
        Xform_Transform(&m, &source.Position, &p);
        if (a_View != nullptr)
        {
            Vec3d projected;
            a_View->Project(a_View->Camera, &p, &projected);
            p = projected;
        }
        geBodyInst_SkinVertex& v = g.SkinVertices[i];
        v.X = p.x;
        v.Y = p.y;
        v.Z = p.z;
        v.U = source.U;
        v.V = source.V;
        v.ReferenceBoneIndex = source.BoneIndex;
        Widen(&g, p);
    }

    // Normals use only the bone transform; a_View and a_Scale are ignored here.
    for (int i = 0; i < body->NormalCount; ++i)
    {
        const geBody_Normal& source = body->NormalArray[i];
        if (source.Used)
            Xform_Rotate(&transforms[source.BoneIndex], &source.Normal, &g.Normals[i]);
    }

    // Faces depend only on the level, not on the pose, so one packing serves every later call at
    // the same level.
    if (a_Level != a_Instance->LastLevelOfDetail)
    {
        const geBody_FaceList& level = body->SkinFaces[a_Level];
        for (int f = 0; f < level.FaceCount; ++f)
        {
            const geBody_Face& face = level.FaceArray[f];
            int16_t* out = g.FaceList + static_cast<ptrdiff_t>(f) * GE_BODYINST_FACE_SHORTS;
            // Layout per face: a zero, the material, then the vertex and normal index of each of
            // the three corners.
            out[0] = 0;
            out[1] = face.MaterialIndex;
            for (int c = 0; c < 3; ++c)
            {
                out[2 + 2 * c] = face.VertexIndex[c];
                out[3 + 2 * c] = face.NormalIndex[c];
            }
        }
        g.FaceCount = level.FaceCount;
        a_Instance->LastLevelOfDetail = a_Level;
    }
    return &g;
}
