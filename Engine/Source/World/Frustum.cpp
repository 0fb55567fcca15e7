// Frustum construction, plane tests and the polygon clippers.
#include "Frustum.h"

#include "Camera.h"
#include "DriverInterface.h"
#include "Engine.h"
#include "Engine/Xform.h"
#include "GBSPFile.h"
#include "WorldInternal.h"

#include <cmath>
#include <cstring>

float Plane_Distance(const GBSP_Plane* Plane, const Vec3d* Point)
{
    // Types 0, 1 and 2 are axial planes whose normal has only an x, y or z part, so a single
    // product gives the signed distance; every other type takes the full dot product.
    switch (Plane->Type)
    {
    case 0:
        return Point->x * Plane->Normal.x - Plane->Dist;
    case 1:
        return Point->y * Plane->Normal.y - Plane->Dist;
    case 2:
        return Point->z * Plane->Normal.z - Plane->Dist;
    default:
        return Vec3d_DotProduct(&Plane->Normal, Point) - Plane->Dist;
    }
}

// Measures the distance from the front of a face: the face's plane comes from the current render
// state's BSP, and PlaneSide flips the sign. Returns 0 when there is no BSP or the plane index is
// out of range.
float Plane_DistanceSided(const GBSP_Face* Face, const Vec3d* Point)
{
    const World_BSP* bsp = World_GetRenderState()->BSP;
    if (bsp == nullptr || Face->PlaneNum < 0 || Face->PlaneNum >= bsp->BSPData.NumPlanes)
        return 0.0f;
    const float d = Plane_Distance(&bsp->BSPData.Planes[Face->PlaneNum], Point);
    return Face->PlaneSide ? -d : d;
}

float Plane_DistanceGeneral(const GFX_Plane* Plane, const Vec3d* Point)
{
    return Vec3d_DotProduct(&Plane->Normal, Point) - Plane->Dist;
}

// The normal is (A-B)×(C-B), normalized, so the winding order of the three points decides which
// way the plane faces. Type 6 makes Plane_Distance take the full dot product.
void Plane_FromPoints(GFX_Plane* Plane, const Vec3d* A, const Vec3d* B, const Vec3d* C)
{
    Vec3d ab;
    Vec3d cb;
    Vec3d_Subtract(A, B, &ab);
    Vec3d_Subtract(C, B, &cb);
    Vec3d_CrossProduct(&ab, &cb, &Plane->Normal);
    Vec3d_Normalize(&Plane->Normal);
    Plane->Dist = Vec3d_DotProduct(&Plane->Normal, A);
    Plane->Type = 6;
}

int Plane_CountInFront(const Vec3d* Points, const GFX_Plane* Plane, int Count, int32_t* Counter)
{
    int n = 0;
    // On the plane counts as in front (>= Dist), the same rule the clippers use to keep a vertex.
    for (int i = 0; i < Count; ++i)
        if (Vec3d_DotProduct(&Plane->Normal, &Points[i]) >= Plane->Dist)
            ++n;
    if (Counter != nullptr)
        *Counter += n;
    return n;
}

// For each plane, builds indices into a box stored as {min.x, min.y, min.z, max.x, max.y, max.z}.
// The front corner takes the max where the normal part is >= 0 and the min otherwise; the back
// corner is the opposite. For a normal of (1, -1, 0), the front indices are 3, 1, 5 and the back
// indices are 0, 4, 2. Every builder here reruns this after changing its planes.
void Frustum_SetCornerSelectors(Frustum_Info* Frustum)
{
    for (int i = 0; i < Frustum->NumPlanes; ++i)
    {
        const float n[3] = {Frustum->Planes[i].Normal.x, Frustum->Planes[i].Normal.y,
                            Frustum->Planes[i].Normal.z};
        for (int a = 0; a < 3; ++a)
        {
            Frustum->FrontCorner[i][a] = n[a] >= 0.0f ? a + 3 : a;
            Frustum->BackCorner[i][a] = n[a] >= 0.0f ? a : a + 3;
        }
    }
}

// Builds four side planes in camera space, all through the camera origin (Dist 0), from the
// camera's x and y frustum values. When the far clip is on, a fifth plane with normal +z and Dist
// -(far / zscale) keeps the points with z >= -far / zscale.
void Frustum_SetFromCamera(Frustum_Info* Frustum, const geCamera* Camera)
{
    float h, k, v, w;
    Camera_GetFrustumX(Camera, &h, &k);
    Camera_GetFrustumY(Camera, &v, &w);
    const Vec3d normals[4] = {{h, 0.0f, -k}, {-h, 0.0f, -k}, {0.0f, v, -w}, {0.0f, -v, -w}};
    Frustum->NumPlanes = 4;
    for (int i = 0; i < 4; ++i)
    {
        Frustum->Planes[i].Normal = normals[i];
        Vec3d_Normalize(&Frustum->Planes[i].Normal);
        Frustum->Planes[i].Dist = 0.0f;
        Frustum->Planes[i].Type = 6;
    }
    int32_t farOn = 0;
    float farDistance = 0.0f;
    geCamera_GetFarClipPlane(Camera, &farOn, &farDistance);
    if (farOn)
    {
        GFX_Plane& p = Frustum->Planes[Frustum->NumPlanes++];
        p.Normal = {0.0f, 0.0f, 1.0f};
        p.Dist = -(farDistance / geCamera_GetZScale(Camera));
        p.Type = 6;
    }
    Frustum_SetCornerSelectors(Frustum);
}

// Each polygon edge, together with the origin, gives a plane through the origin. Flip swaps the
// cross product order and so reverses every normal. A polygon with more than FRUSTUM_MAX_PLANES -
// 1 points is refused and leaves the frustum unchanged.
bool Frustum_SetFromPolygon(Frustum_Info* Frustum, const Vec3d* Points, int Count, int Flip)
{
    if (Count > FRUSTUM_MAX_PLANES - 1)
        return false;
    Frustum->NumPlanes = 0;
    for (int i = 0; i < Count; ++i)
    {
        const Vec3d* a = &Points[i];
        const Vec3d* b = &Points[(i + 1) % Count];
        // An edge whose ends compare equal within 0.1 is skipped, since it would give a
        // zero-length cross product.
        if (Vec3d_Compare(a, b, 0.1f))
            continue;
        Vec3d edge;
        Vec3d_Subtract(b, a, &edge);
        GFX_Plane& p = Frustum->Planes[Frustum->NumPlanes++];
        if (Flip)
            Vec3d_CrossProduct(&edge, a, &p.Normal);
        else
            Vec3d_CrossProduct(a, &edge, &p.Normal);
        Vec3d_Normalize(&p.Normal);
        p.Dist = 0.0f;
        p.Type = 6;
    }
    Frustum_SetCornerSelectors(Frustum);
    return true;
}

namespace
{
// Rotates each normal to world space. The result is built in a local frustum and copied out at the
// end, so In and Out may be the same object.
void ToWorld(const Frustum_Info* a_In, const geCamera* a_Camera, Frustum_Info* a_Out, bool a_Position)
{
    const Xform* toWorld = geCamera_GetWorldSpaceXForm(a_Camera);
    const Vec3d* position = Camera_GetPosition(a_Camera);
    Frustum_Info out;
    out.NumPlanes = a_In->NumPlanes;
    for (int i = 0; i < a_In->NumPlanes; ++i)
    {
        const GFX_Plane& in = a_In->Planes[i];
        GFX_Plane& p = out.Planes[i];
        Xform_Rotate(toWorld, &in.Normal, &p.Normal);
        // With a_Position, each plane passes through the camera. The 0.001 bias leaves a point
        // exactly on the plane at +0.001, so that point counts as inside.
        p.Dist = a_Position ? Vec3d_DotProduct(position, &p.Normal) - 0.001f : 0.0f;
        // A plane with a non-zero Dist (the far plane) is offset by the world-space point
        // Normal*Dist, projected onto the rotated normal.
        if (in.Dist != 0.0f)
        {
            Vec3d onPlane;
            Vec3d_Scale(&in.Normal, in.Dist, &onPlane);
            Vec3d rotated;
            Xform_Rotate(toWorld, &onPlane, &rotated);
            p.Dist += Vec3d_DotProduct(&p.Normal, &rotated);
        }
        p.Type = 6;
    }
    Frustum_SetCornerSelectors(&out);
    *a_Out = out;
}
} // namespace

void Frustum_TransformToWorld(const Frustum_Info* In, const geCamera* Camera, Frustum_Info* Out)
{
    ToWorld(In, Camera, Out, true);
}

void Frustum_RotateToWorld(const Frustum_Info* In, const geCamera* Camera, Frustum_Info* Out)
{
    ToWorld(In, Camera, Out, false);
}

// A sphere is rejected only when it lies wholly behind some plane (distance < -Radius); a sphere
// that straddles a plane counts as inside.
bool Frustum_SphereInside(const Frustum_Info* Frustum, const Vec3d* Center, float Radius)
{
    for (int i = 0; i < Frustum->NumPlanes; ++i)
        if (Plane_DistanceGeneral(&Frustum->Planes[i], Center) < -Radius)
            return false;
    return true;
}

// Tests the most-forward corner of the box against each plane. If even that corner is on or behind
// a plane, the whole box is behind it and the function returns false.
bool Frustum_BoxInside(const Frustum_Info* Frustum, const Vec3d* Mins, const Vec3d* Maxs)
{
    const float box[6] = {Mins->x, Mins->y, Mins->z, Maxs->x, Maxs->y, Maxs->z};
    for (int i = 0; i < Frustum->NumPlanes; ++i)
    {
        const Vec3d corner{box[Frustum->FrontCorner[i][0]], box[Frustum->FrontCorner[i][1]],
                           box[Frustum->FrontCorner[i][2]]};
        if (Plane_DistanceGeneral(&Frustum->Planes[i], &corner) <= 0.0f)
            return false;
    }
    return true;
}

// Keeps each vertex with dot >= Dist and adds the crossing point of every edge that changes side.
// For example, d1 = 2, d2 = -2 and Dist = 0 give a ratio of 0.5, the midpoint. Only the attributes
// named in Carried are copied or interpolated; the others are zeroed. Output stops at
// FRUSTUM_MAX_CLIP_VERTS, and the result is true only when more than two vertices remain.
bool Frustum_ClipToPlane(const GFX_Plane* Plane, const Vec3d* In, const Frustum_Attr* InAttr,
                         int InCount, Vec3d* Out, Frustum_Attr* OutAttr, int* OutCount,
                         uint32_t Carried)
{
    int n = 0;
    if (InCount <= 0 || InCount >= FRUSTUM_MAX_CLIP_VERTS)
    {
        *OutCount = 0;
        return false;
    }
    const bool attrs = InAttr != nullptr && OutAttr != nullptr && Carried != 0;
    auto copyAttr = [&](const Frustum_Attr& a_From, Frustum_Attr& a_To) {
        if (Carried & CLIP_UV)
        {
            a_To.u = a_From.u;
            a_To.v = a_From.v;
        }
        if (Carried & CLIP_RGB)
        {
            a_To.r = a_From.r;
            a_To.g = a_From.g;
            a_To.b = a_From.b;
        }
        if (Carried & CLIP_A)
            a_To.a = a_From.a;
    };
    for (int i = 0; i < InCount && n < FRUSTUM_MAX_CLIP_VERTS; ++i)
    {
        const int j = (i + 1) % InCount;
        const float d1 = Vec3d_DotProduct(&Plane->Normal, &In[i]);
        const float d2 = Vec3d_DotProduct(&Plane->Normal, &In[j]);
        const bool keep1 = d1 >= Plane->Dist;
        const bool keep2 = d2 >= Plane->Dist;
        if (keep1)
        {
            Out[n] = In[i];
            if (attrs)
            {
                OutAttr[n] = {};
                copyAttr(InAttr[i], OutAttr[n]);
            }
            ++n;
        }
        if (keep1 != keep2 && n < FRUSTUM_MAX_CLIP_VERTS)
        {
            // d2 differs from d1 here because keep1 and keep2 differ.
            const float ratio = (Plane->Dist - d1) / (d2 - d1);
            Vec3d delta;
            Vec3d_Subtract(&In[j], &In[i], &delta);
            Vec3d_AddScaled(&In[i], ratio, &delta, &Out[n]);
            if (attrs)
            {
                const Frustum_Attr& a = InAttr[i];
                const Frustum_Attr& b = InAttr[j];
                Frustum_Attr& o = OutAttr[n];
                o = {};
                if (Carried & CLIP_UV)
                {
                    o.u = a.u + (b.u - a.u) * ratio;
                    o.v = a.v + (b.v - a.v) * ratio;
                }
                if (Carried & CLIP_RGB)
                {
                    o.r = a.r + (b.r - a.r) * ratio;
                    o.g = a.g + (b.g - a.g) * ratio;
                    o.b = a.b + (b.b - a.b) * ratio;
                }
                if (Carried & CLIP_A)
                    o.a = a.a + (b.a - a.a) * ratio;
            }
            ++n;
        }
    }
    *OutCount = n;
    return n > 2;
}

// Bit i of Mask selects plane i. Each pass clips into local arrays and copies the result back into
// Points and Attr, so the caller's arrays hold the polygon in place. On false, Count holds the
// last clip's count and earlier planes have already changed the arrays.
bool Frustum_ClipToPlanes(const Frustum_Info* Frustum, uint32_t Mask, Vec3d* Points,
                          Frustum_Attr* Attr, int* Count, uint32_t Carried)
{
    Vec3d points[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr attr[FRUSTUM_MAX_CLIP_VERTS];
    for (int i = 0; i < Frustum->NumPlanes; ++i)
    {
        if (!(Mask & (1u << i)))
            continue;
        int n = 0;
        if (*Count >= FRUSTUM_MAX_CLIP_VERTS - 1)
            return false;
        if (!Frustum_ClipToPlane(&Frustum->Planes[i], Points, Attr, *Count, points,
                                 Attr != nullptr ? attr : nullptr, &n, Carried))
        {
            *Count = n;
            return false;
        }
        std::memcpy(Points, points, sizeof(Vec3d) * static_cast<size_t>(n));
        if (Attr != nullptr)
            std::memcpy(Attr, attr, sizeof(Frustum_Attr) * static_cast<size_t>(n));
        *Count = n;
    }
    return *Count > 2;
}

// Counts the vertices in front first. If none are in front, the output is empty and the result
// false. If all are in front, the input is copied unchanged, with no interpolation. Otherwise the
// polygon is clipped, carrying uv and rgb when InAttr is given.
bool Frustum_ClipToPlaneClassifiedUVRGB(const GFX_Plane* Plane, const Vec3d* In, const Frustum_Attr* InAttr,
                                        int InCount, Vec3d* Out, Frustum_Attr* OutAttr, int* OutCount)
{
    if (InCount <= 0 || InCount >= FRUSTUM_MAX_CLIP_VERTS)
    {
        *OutCount = 0;
        return false;
    }
    int kept = 0;
    for (int i = 0; i < InCount; ++i)
        kept += Vec3d_DotProduct(&Plane->Normal, &In[i]) >= Plane->Dist ? 1 : 0;
    if (kept == 0)
    {
        *OutCount = 0;
        return false;
    }
    if (kept < InCount)
        return Frustum_ClipToPlane(Plane, In, InAttr, InCount, Out, OutAttr, OutCount,
                                   InAttr != nullptr ? CLIP_UV | CLIP_RGB : 0);
    std::memcpy(Out, In, sizeof(Vec3d) * static_cast<size_t>(InCount));
    if (InAttr != nullptr && OutAttr != nullptr)
        std::memcpy(OutAttr, InAttr, sizeof(Frustum_Attr) * static_cast<size_t>(InCount));
    *OutCount = InCount;
    return InCount > 2;
}

bool Frustum_ClipToPlaneClassified(const GFX_Plane* Plane, const Vec3d* In, int InCount, Vec3d* Out,
                                   int* OutCount)
{
    return Frustum_ClipToPlaneClassifiedUVRGB(Plane, In, nullptr, InCount, Out, nullptr, OutCount);
}

// Splits each full vertex into a point and its attributes, clips carrying all six attributes, and
// rebuilds *OutCount full vertices in Out.
bool Frustum_ClipVertsToPlane(const GFX_Plane* Plane, const Frustum_Vertex* In, int InCount,
                              Frustum_Vertex* Out, int* OutCount)
{
    if (InCount <= 0 || InCount >= FRUSTUM_MAX_CLIP_VERTS)
    {
        *OutCount = 0;
        return false;
    }
    // A full vertex is a point and the six carried attributes.
    Vec3d points[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr attr[FRUSTUM_MAX_CLIP_VERTS];
    for (int i = 0; i < InCount; ++i)
    {
        points[i] = {In[i].x, In[i].y, In[i].z};
        attr[i] = {In[i].u, In[i].v, In[i].r, In[i].g, In[i].b, In[i].a};
    }
    Vec3d outPoints[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr outAttr[FRUSTUM_MAX_CLIP_VERTS];
    const bool ok = Frustum_ClipToPlane(Plane, points, attr, InCount, outPoints, outAttr, OutCount,
                                        CLIP_UV | CLIP_RGB | CLIP_A);
    for (int i = 0; i < *OutCount; ++i)
    {
        const Vec3d& p = outPoints[i];
        const Frustum_Attr& a = outAttr[i];
        Out[i] = {p.x, p.y, p.z, a.u, a.v, a.r, a.g, a.b, a.a};
    }
    return ok;
}

// Every plane's result must keep 3..FRUSTUM_MAX_FULL_VERTS vertices, so Verts never needs room for
// more than FRUSTUM_MAX_FULL_VERTS. On false, earlier planes may already have changed Verts.
bool Frustum_ClipVertsToPlanes(const Frustum_Info* Frustum, uint32_t Mask, Frustum_Vertex* Verts, int* Count)
{
    if (*Count < 3 || *Count > FRUSTUM_MAX_FULL_VERTS)
        return false;
    Frustum_Vertex clipped[FRUSTUM_MAX_CLIP_VERTS];
    for (int i = 0; i < Frustum->NumPlanes; ++i)
    {
        if (!(Mask & (1u << i)))
            continue;
        int n = 0;
        if (!Frustum_ClipVertsToPlane(&Frustum->Planes[i], Verts, *Count, clipped, &n) || n < 3 ||
            n > FRUSTUM_MAX_FULL_VERTS)
            return false;
        std::memcpy(Verts, clipped, sizeof(Frustum_Vertex) * static_cast<size_t>(n));
        *Count = n;
    }
    return true;
}

namespace
{
using ProjectFunction = Vec3d* (*)(const geCamera*, const Vec3d*, Vec3d*);

// Without attributes, uv is 0. Colors are 255 unless UseColors is set and attributes are given.
// Every vertex gets the same alpha.
void Project(ProjectFunction a_Project, const geCamera* a_Camera, const Vec3d* a_Points,
             const Frustum_Attr* a_Attr, int a_Count, ScreenVertex* a_Out, bool a_UseColors, float a_Alpha)
{
    for (int i = 0; i < a_Count; ++i)
    {
        Vec3d s;
        a_Project(a_Camera, &a_Points[i], &s);
        ScreenVertex& v = a_Out[i];
        v.x = s.x;
        v.y = s.y;
        v.z = s.z;
        v.u = a_Attr != nullptr ? a_Attr[i].u : 0.0f;
        v.v = a_Attr != nullptr ? a_Attr[i].v : 0.0f;
        if (a_UseColors && a_Attr != nullptr)
        {
            v.r = a_Attr[i].r;
            v.g = a_Attr[i].g;
            v.b = a_Attr[i].b;
        }
        else
        {
            v.r = v.g = v.b = 255.0f;
        }
        v.a = a_Alpha;
    }
}
} // namespace

void Frustum_Project(const geCamera* Camera, const Vec3d* Points, const Frustum_Attr* Attr,
                     int Count, ScreenVertex* Out, bool UseColors, float Alpha)
{
    // With vertex lighting on, projection is unclamped; otherwise it is clamped.
    const bool unclamped = (EngineRenderFlags & GE_RENDER_VERTEX_LIGHTING) != 0;
    Project(unclamped ? Camera_ProjectUnclamped : Camera_ProjectClamped, Camera, Points, Attr, Count, Out,
            UseColors, Alpha);
}

void Frustum_ProjectPlain(const geCamera* Camera, const Vec3d* Points, const Frustum_Attr* Attr,
                          int Count, ScreenVertex* Out, bool UseColors, float Alpha)
{
    // Always uses geCamera_Project, whatever the render flags are.
    Project(geCamera_Project, Camera, Points, Attr, Count, Out, UseColors, Alpha);
}
