// Frustums and the polygon clippers.
#include "Camera.h"
#include "DriverInterface.h"
#include "Engine.h"
#include "Frustum.h"
#include "GBSPFile.h"
#include "WorldInternal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Builds a plane with normal +x at distance a_Dist. The clippers keep the side with x >= a_Dist: a
// cut at 0 keeps x >= 0, as ClipperSplitsKeepsAndDrops checks.
GFX_Plane XPlane(float a_Dist)
{
    return GFX_Plane{{1.0f, 0.0f, 0.0f}, a_Dist, 6};
}

// Polygons and planes for comparing clippers: a plane through the middle,
// one at a corner, one holding every vertex, one behind all, one on which
// every vertex lies, and a slanted one.
struct ClipCase
{
    const char* Name;
    GFX_Plane Plane;
};

// The pentagon's x runs from -1 to 1.5, so the plane at -5 keeps every vertex and the plane at 5
// keeps none. Tests pick entries 2 and 3 by index, so the order of the entries matters.
const ClipCase kClipCases[] = {
    {"middle", {{1.0f, 0.0f, 0.0f}, 0.0f, 6}},
    {"corner", {{0.70710678f, 0.70710678f, 0.0f}, 1.0f, 6}},
    {"all kept", {{1.0f, 0.0f, 0.0f}, -5.0f, 6}},
    {"none kept", {{1.0f, 0.0f, 0.0f}, 5.0f, 6}},
    {"on plane", {{0.0f, 0.0f, 1.0f}, 0.0f, 6}},
    {"slanted", {{0.6f, -0.8f, 0.0f}, 0.25f, 6}},
};

// A pentagon in z = 0 with distinct attributes per vertex.
constexpr int kPolyCount = 5;
const Vec3d kPoly[kPolyCount] = {{-1, -1, 0}, {1, -1, 0}, {1.5f, 0.5f, 0}, {0, 1.5f, 0}, {-1, 1, 0}};
// The fields are u, v, r, g, b, a. The sixth value differs per vertex (1 to 5), so a test can tell
// whether a clipper carried it.
const Frustum_Attr kPolyAttr[kPolyCount] = {{0, 0, 10, 20, 30, 1},   {8, 0, 50, 60, 70, 2},  {12, 6, 90, 100, 110, 3},
                                            {4, 12, 130, 140, 150, 4}, {0, 8, 170, 180, 190, 5}};

// Holds one clipper's output in a fixed shape, so that results from different clippers can be
// compared field by field.
struct ClipResult
{
    bool Ok = false;
    int Count = 0;
    Vec3d Points[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr Attr[FRUSTUM_MAX_CLIP_VERTS];
};

// With a_Carried zero, both attribute arrays are null and only points are clipped. This matches
// the point-only clippers.
ClipResult Generic(const GFX_Plane& a_Plane, uint32_t a_Carried)
{
    ClipResult r;
    r.Ok = Frustum_ClipToPlane(&a_Plane, kPoly, a_Carried ? kPolyAttr : nullptr, kPolyCount, r.Points,
                               a_Carried ? r.Attr : nullptr, &r.Count, a_Carried);
    return r;
}

// Ok and Count are asserted first, so the loop never reads past the shorter output. A failed
// ASSERT here returns from this helper only, not from the test.
void ExpectSamePoints(const ClipResult& a_Expected, const ClipResult& a_Got, const char* a_Name)
{
    ASSERT_EQ(a_Got.Ok, a_Expected.Ok) << a_Name;
    ASSERT_EQ(a_Got.Count, a_Expected.Count) << a_Name;
    for (int i = 0; i < a_Got.Count; ++i)
    {
        EXPECT_FLOAT_EQ(a_Got.Points[i].x, a_Expected.Points[i].x) << a_Name << " " << i;
        EXPECT_FLOAT_EQ(a_Got.Points[i].y, a_Expected.Points[i].y) << a_Name << " " << i;
        EXPECT_FLOAT_EQ(a_Got.Points[i].z, a_Expected.Points[i].z) << a_Name << " " << i;
    }
}

// Pass a_Alpha false when the expected side was clipped without CLIP_A, so its a values were not
// carried.
void ExpectSameAttr(const Frustum_Attr& a_Expected, const Frustum_Attr& a_Got, bool a_Alpha, const char* a_Name)
{
    EXPECT_FLOAT_EQ(a_Got.u, a_Expected.u) << a_Name;
    EXPECT_FLOAT_EQ(a_Got.v, a_Expected.v) << a_Name;
    EXPECT_FLOAT_EQ(a_Got.r, a_Expected.r) << a_Name;
    EXPECT_FLOAT_EQ(a_Got.g, a_Expected.g) << a_Name;
    EXPECT_FLOAT_EQ(a_Got.b, a_Expected.b) << a_Name;
    if (a_Alpha)
    {
        EXPECT_FLOAT_EQ(a_Got.a, a_Expected.a) << a_Name;
    }
}

// A camera for a 640 x 480 screen.
geCamera* ScreenCamera()
{
    // Bounds are inclusive, giving 640 by 480 pixels.
    const geRect rect{0, 639, 0, 479};
    return geCamera_Create(2.0f, &rect);
}

// Packs one point and its record in the order x, y, z, u, v, r, g, b, a that Frustum_Vertex uses.
Frustum_Vertex Full(const Vec3d& a_P, const Frustum_Attr& a_A)
{
    return {a_P.x, a_P.y, a_P.z, a_A.u, a_A.v, a_A.r, a_A.g, a_A.b, a_A.a};
}
} // namespace

// Every clip case must give the same Ok, count and points from the classified clippers as from the
// generic one. The UVRGB variant must also match u through b.
TEST(Frustum, ClippersClassifiedFirstAgreeWithTheGenericClipper)
{
    for (const ClipCase& c : kClipCases)
    {
        const ClipResult expected = Generic(c.Plane, 0);
        ClipResult got;
        got.Ok = Frustum_ClipToPlaneClassified(&c.Plane, kPoly, kPolyCount, got.Points, &got.Count);
        ExpectSamePoints(expected, got, c.Name);

        // Without CLIP_A the generic clipper leaves a unset, so alpha is not compared in this
        // loop.
        const ClipResult expectedAttr = Generic(c.Plane, CLIP_UV | CLIP_RGB);
        ClipResult gotAttr;
        gotAttr.Ok = Frustum_ClipToPlaneClassifiedUVRGB(&c.Plane, kPoly, kPolyAttr, kPolyCount, gotAttr.Points,
                                                        gotAttr.Attr, &gotAttr.Count);
        ExpectSamePoints(expectedAttr, gotAttr, c.Name);
        for (int i = 0; i < gotAttr.Count; ++i)
            ExpectSameAttr(expectedAttr.Attr[i], gotAttr.Attr[i], false, c.Name);
    }
    // Early outs: nothing kept fails at once; all kept copies the records
    // whole, the sixth value too, which the generic clipper does not carry.
    ClipResult r;
    // Entry 3 is "none kept"; the call must fail and leave the count at zero.
    EXPECT_FALSE(Frustum_ClipToPlaneClassifiedUVRGB(&kClipCases[3].Plane, kPoly, kPolyAttr, kPolyCount, r.Points,
                                                    r.Attr, &r.Count));
    EXPECT_EQ(r.Count, 0);
    // Entry 2 is "all kept"; here alpha is compared as well, since the records are copied whole.
    ASSERT_TRUE(Frustum_ClipToPlaneClassifiedUVRGB(&kClipCases[2].Plane, kPoly, kPolyAttr, kPolyCount, r.Points,
                                                   r.Attr, &r.Count));
    ASSERT_EQ(r.Count, kPolyCount);
    for (int i = 0; i < kPolyCount; ++i)
        ExpectSameAttr(kPolyAttr[i], r.Attr[i], true, "all kept");
    // Two points make no polygon, even when both are kept.
    EXPECT_FALSE(Frustum_ClipToPlaneClassified(&kClipCases[2].Plane, kPoly, 2, r.Points, &r.Count));
}

// The packed-vertex clipper must match the generic clipper run with every attribute flag, alpha
// included.
TEST(Frustum, FullVertexClipperAgreesWithTheGenericClipper)
{
    Frustum_Vertex poly[kPolyCount];
    for (int i = 0; i < kPolyCount; ++i)
        poly[i] = Full(kPoly[i], kPolyAttr[i]);
    for (const ClipCase& c : kClipCases)
    {
        const ClipResult expected = Generic(c.Plane, CLIP_UV | CLIP_RGB | CLIP_A);
        Frustum_Vertex out[FRUSTUM_MAX_CLIP_VERTS];
        ClipResult got;
        // The output is unpacked into a ClipResult so that the shared comparison helpers can be
        // used.
        got.Ok = Frustum_ClipVertsToPlane(&c.Plane, poly, kPolyCount, out, &got.Count);
        for (int i = 0; i < got.Count; ++i)
        {
            got.Points[i] = {out[i].x, out[i].y, out[i].z};
            got.Attr[i] = {out[i].u, out[i].v, out[i].r, out[i].g, out[i].b, out[i].a};
        }
        ExpectSamePoints(expected, got, c.Name);
        for (int i = 0; i < got.Count; ++i)
            ExpectSameAttr(expected.Attr[i], got.Attr[i], true, c.Name);
    }
}

// Compares the plane-by-plane clipper for packed vertices with Frustum_ClipToPlanes on the same
// camera frustum. Masks run from no bits to the low four bits. Both clippers rewrite their arrays
// and counts in place, so the arrays are rebuilt from the quad on each pass.
TEST(Frustum, FullVerticesClippedByMaskedPlanes)
{
    geCamera* camera = ScreenCamera();
    ASSERT_NE(camera, nullptr);
    Frustum_Info f;
    Frustum_SetFromCamera(&f, camera);
    // A wide quad ahead of the camera, cut by the left and right planes.
    const Vec3d quad[4] = {{-100, -1, -10}, {100, -1, -10}, {100, 1, -10}, {-100, 1, -10}};
    const Frustum_Attr quadAttr[4] = {{0, 0, 0, 0, 0, 0}, {1, 0, 255, 0, 0, 10}, {1, 1, 255, 255, 0, 20}, {0, 1, 0, 255, 0, 30}};
    for (const uint32_t mask : {0x0u, 0x1u, 0x3u, 0xFu})
    {
        Vec3d points[FRUSTUM_MAX_CLIP_VERTS];
        Frustum_Attr attr[FRUSTUM_MAX_CLIP_VERTS];
        // Output is written back into the input arrays, so these must have room for any vertices
        // the clip adds.
        Frustum_Vertex verts[FRUSTUM_MAX_FULL_VERTS];
        for (int i = 0; i < 4; ++i)
        {
            points[i] = quad[i];
            attr[i] = quadAttr[i];
            verts[i] = Full(quad[i], quadAttr[i]);
        }
        int expectedCount = 4;
        int count = 4;
        const bool expectedOk =
            Frustum_ClipToPlanes(&f, mask, points, attr, &expectedCount, CLIP_UV | CLIP_RGB | CLIP_A);
        ASSERT_EQ(Frustum_ClipVertsToPlanes(&f, mask, verts, &count), expectedOk) << mask;
        ASSERT_EQ(count, expectedCount) << mask;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_FLOAT_EQ(verts[i].x, points[i].x) << mask;
            EXPECT_FLOAT_EQ(verts[i].u, attr[i].u) << mask;
            EXPECT_FLOAT_EQ(verts[i].r, attr[i].r) << mask;
            EXPECT_FLOAT_EQ(verts[i].a, attr[i].a) << mask;
        }
    }

    // A polygon wholly behind the camera fails.
    Frustum_Vertex behind[FRUSTUM_MAX_FULL_VERTS] = {
        {-1, -1, 10, 0, 0, 0, 0, 0, 0}, {1, -1, 10, 0, 0, 0, 0, 0, 0}, {0, 1, 10, 0, 0, 0, 0, 0, 0}};
    int n = 3;
    // The camera frustum keeps points ahead at negative z, so a triangle at z = 10 is outside
    // every plane.
    EXPECT_FALSE(Frustum_ClipVertsToPlanes(&f, 0xF, behind, &n));

    // A 30-gon that one plane cuts at a corner would leave 31 vertices: refused,
    // as is a 31-gon from the start.
    Frustum_Vertex ring[FRUSTUM_MAX_CLIP_VERTS] = {};
    // i = 30 gives angle 2π, which repeats vertex 0. Only the 31-vertex call reads that entry.
    for (int i = 0; i < 31; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 30.0f;
        ring[i] = {std::cos(a), std::sin(a), -5.0f, 0, 0, 0, 0, 0, 0};
    }
    Frustum_Info cut;
    cut.NumPlanes = 1;
    cut.Planes[0] = {{-1.0f, 0.0f, 0.0f}, -0.99f, 6}; // keeps x <= 0.99: clips off vertex 0
    // Run after the plane is written by hand and before cut is used for clipping.
    Frustum_SetCornerSelectors(&cut);
    n = 30;
    // Vertex 0 sits at x = 1, beyond 0.99, while its neighbours at x ≈ 0.978 are kept. Cutting
    // that corner swaps one vertex for two crossing points, turning 30 into 31.
    EXPECT_FALSE(Frustum_ClipVertsToPlanes(&cut, 1, ring, &n));
    n = 31;
    // Mask 0 clips by no plane, yet a 31-vertex input is still refused, so the size limit applies
    // to the input as well.
    EXPECT_FALSE(Frustum_ClipVertsToPlanes(&cut, 0, ring, &n));
    geCamera_Destroy(&camera);
}

// For p = (10, 5, 5): plane 0 gives 10 − 4 = 6, and plane 1 gives 0.6·5 + 0.8·5 − 2 = 5. A side of
// 1 or 7 negates the distance. Plane numbers 2 (equal to NumPlanes) and -1 give 0, as does having
// no current BSP.
TEST(Frustum, SidedDistanceFollowsTheFacesSideOfTheCurrentPlanes)
{
    auto bsp = std::make_unique<World_BSP>();
    GBSP_Plane planes[2] = {{{1.0f, 0.0f, 0.0f}, 4.0f, 0}, {{0.0f, 0.6f, 0.8f}, 2.0f, 6}};
    // The BSP points at this stack array, so the current BSP is cleared before the array goes out
    // of scope.
    bsp->BSPData.Planes = planes;
    bsp->BSPData.NumPlanes = 2;
    const Vec3d p{10.0f, 5.0f, 5.0f};
    GBSP_Face face{};
    EXPECT_FLOAT_EQ(Plane_DistanceSided(&face, &p), 0.0f); // no current BSP
    World_SetBSP(bsp.get());
    struct Case
    {
        int32_t PlaneNum, PlaneSide;
        float Expected;
    } cases[] = {{0, 0, 6.0f}, {0, 1, -6.0f}, {1, 0, 5.0f}, {1, 7, -5.0f}, {2, 0, 0.0f}, {-1, 0, 0.0f}};
    for (const Case& c : cases)
    {
        face.PlaneNum = c.PlaneNum;
        face.PlaneSide = c.PlaneSide;
        EXPECT_FLOAT_EQ(Plane_DistanceSided(&face, &p), c.Expected) << c.PlaneNum << "/" << c.PlaneSide;
    }
    // Clears the global current BSP so that later tests start without one.
    World_SetBSP(nullptr);
}

// Frustum_ProjectPlain must match geCamera_Project for each point under either render flag. It
// copies u and b from the records and takes alpha from its last argument.
TEST(Frustum, PlainProjectorUsesTheCameraProjectionWhateverTheFlags)
{
    geCamera* camera = ScreenCamera();
    ASSERT_NE(camera, nullptr);
    // Ahead, far off to the side (clamped by the render projector), behind.
    const Vec3d points[3] = {{1.0f, 2.0f, -10.0f}, {500.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 5.0f}};
    const Frustum_Attr attr[3] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}};
    // EngineRenderFlags is global, so it is saved here and restored at the end for later tests.
    const uint32_t savedFlags = EngineRenderFlags;
    for (const uint32_t flags : {0u, GE_RENDER_VERTEX_LIGHTING})
    {
        EngineRenderFlags = flags;
        ScreenVertex plain[3], render[3];
        Frustum_ProjectPlain(camera, points, attr, 3, plain, true, 99.0f);
        Frustum_Project(camera, points, attr, 3, render, true, 99.0f);
        for (int i = 0; i < 3; ++i)
        {
            Vec3d expected;
            geCamera_Project(camera, &points[i], &expected);
            EXPECT_FLOAT_EQ(plain[i].x, expected.x) << i;
            EXPECT_FLOAT_EQ(plain[i].y, expected.y) << i;
            EXPECT_FLOAT_EQ(plain[i].z, expected.z) << i;
            EXPECT_FLOAT_EQ(plain[i].u, attr[i].u);
            EXPECT_FLOAT_EQ(plain[i].b, attr[i].b);
            EXPECT_FLOAT_EQ(plain[i].a, 99.0f);
            // Inside the screen the two projectors agree.
            if (i == 0)
            {
                EXPECT_FLOAT_EQ(render[i].x, plain[i].x);
            }
        }
        // The clamping claim is checked only with flags 0.
        if (flags == 0)
        {
            EXPECT_LT(render[1].x, plain[1].x); // the render projector clamps to the screen
        }
    }
    ScreenVertex white[1];
    // With the colour argument false, r comes out 255 rather than the record's 3.
    Frustum_ProjectPlain(camera, points, attr, 1, white, false, 1.0f);
    EXPECT_FLOAT_EQ(white[0].r, 255.0f);
    EngineRenderFlags = savedFlags;
    geCamera_Destroy(&camera);
}

// Clipping the square at x = 0 keeps the two x = 1 corners and adds crossing points (0, -1) and
// (0, 1), so n = 4. Since u goes from 0 at x = -1 to 10 at x = 1, u = (x + 1)·5, which is 5 at x =
// 0. Likewise r = (x + 1)·50.
TEST(Frustum, ClipperSplitsKeepsAndDrops)
{
    const Vec3d square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Frustum_Attr attr[4] = {{0, 0, 0, 0, 0, 0}, {10, 0, 100, 0, 0, 7}, {10, 10, 100, 0, 0, 7}, {0, 10, 0, 0, 0, 0}};
    Vec3d out[FRUSTUM_MAX_CLIP_VERTS];
    Frustum_Attr outAttr[FRUSTUM_MAX_CLIP_VERTS];
    int n = 0;
    // Cut through the middle: the half with x >= 0 and u, r interpolated.
    GFX_Plane half = XPlane(0.0f);
    ASSERT_TRUE(Frustum_ClipToPlane(&half, square, attr, 4, out, outAttr, &n, CLIP_UV | CLIP_RGB));
    EXPECT_EQ(n, 4);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_GE(out[i].x, 0.0f);
        EXPECT_FLOAT_EQ(outAttr[i].u, (out[i].x + 1.0f) * 5.0f);
        EXPECT_FLOAT_EQ(outAttr[i].r, (out[i].x + 1.0f) * 50.0f);
        // Vertices 1 and 2 carry a = 7, but without CLIP_A every output a is 0.
        EXPECT_FLOAT_EQ(outAttr[i].a, 0.0f); // not carried
    }
    // Every vertex on the plane: kept whole.
    const Vec3d onPlane[3] = {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}};
    GFX_Plane at2 = XPlane(2.0f);
    // Every vertex is at distance zero from x = 2, and all three are kept.
    ASSERT_TRUE(Frustum_ClipToPlane(&at2, onPlane, nullptr, 3, out, nullptr, &n, 0));
    EXPECT_EQ(n, 3);
    // Wholly behind: nothing left.
    GFX_Plane far = XPlane(5.0f);
    // A failed clip sets n to 0.
    EXPECT_FALSE(Frustum_ClipToPlane(&far, square, attr, 4, out, outAttr, &n, CLIP_UV));
    EXPECT_EQ(n, 0);
}

// One plane is made per edge, so 31 points give 31 planes and 32 points are refused.
TEST(Frustum, PolygonFrustumNeedsAtMostThirtyOnePoints)
{
    std::vector<Vec3d> ring;
    for (int i = 0; i < 32; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
        ring.push_back({std::cos(a), std::sin(a), -5.0f});
    }
    Frustum_Info f;
    EXPECT_FALSE(Frustum_SetFromPolygon(&f, ring.data(), 32, 0));
    ASSERT_TRUE(Frustum_SetFromPolygon(&f, ring.data(), 31, 0));
    EXPECT_EQ(f.NumPlanes, 31);
    // The centre of the ring, seen through it, lies inside one of the two windings.
    Frustum_Info flipped;
    // The last argument flips the winding. Exactly one of the two frustums holds the centre, as
    // the EXPECT_NE requires.
    ASSERT_TRUE(Frustum_SetFromPolygon(&flipped, ring.data(), 31, 1));
    const Vec3d centre{0.0f, 0.0f, -10.0f};
    EXPECT_NE(Frustum_SphereInside(&f, &centre, 0.0f), Frustum_SphereInside(&flipped, &centre, 0.0f));
}

TEST(Frustum, CameraFrustumInCameraAndWorldSpace)
{
    geCamera* camera = ScreenCamera();
    ASSERT_NE(camera, nullptr);
    Frustum_Info f;
    Frustum_SetFromCamera(&f, camera);
    // The camera frustum has four side planes and no near plane; enabling the far clip adds a
    // fifth.
    EXPECT_EQ(f.NumPlanes, 4);
    const Vec3d ahead{0.0f, 0.0f, -10.0f}, behind{0.0f, 0.0f, 10.0f}, wide{20.0f, 0.0f, -10.0f};
    EXPECT_TRUE(Frustum_SphereInside(&f, &ahead, 0.0f));
    EXPECT_FALSE(Frustum_SphereInside(&f, &behind, 0.0f));
    // (20, 0, -10) is ahead of the camera but outside a side plane.
    EXPECT_FALSE(Frustum_SphereInside(&f, &wide, 0.0f));
    geCamera_SetFarClipPlane(camera, 1, 100.0f);
    Frustum_SetFromCamera(&f, camera);
    EXPECT_EQ(f.NumPlanes, 5);

    // A camera at (100, 0, 0) looking along +x sees (200, 0, 0) but not the origin.
    geCamera_SetFarClipPlane(camera, 0, 0.0f);
    Frustum_SetFromCamera(&f, camera);
    Xform x;
    // Turns the camera's -z view direction to +x. With the translation, the origin then lies
    // behind the camera.
    Xform_SetYRotation(&x, -1.5707963f);
    x.Translation = {100.0f, 0.0f, 0.0f};
    geCamera_SetWorldSpaceXForm(camera, &x);
    Frustum_Info world;
    Frustum_TransformToWorld(&f, camera, &world);
    const Vec3d seen{200.0f, 0.0f, 0.0f}, unseen{0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(Frustum_SphereInside(&world, &seen, 0.0f));
    EXPECT_FALSE(Frustum_SphereInside(&world, &unseen, 0.0f));
    const Vec3d boxMin{190.0f, -5.0f, -5.0f}, boxMax{210.0f, 5.0f, 5.0f};
    const Vec3d backMin{-20.0f, -5.0f, -5.0f}, backMax{0.0f, 5.0f, 5.0f};
    EXPECT_TRUE(Frustum_BoxInside(&world, &boxMin, &boxMax));
    // The box from x = -20 to 0 lies wholly behind a camera at x = 100 looking along +x.
    EXPECT_FALSE(Frustum_BoxInside(&world, &backMin, &backMax));
    geCamera_Destroy(&camera);
}
