// Frustums and the polygon clippers.
#include "Camera.h"
#include "Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
GFX_Plane XPlane(float a_Dist)
{
    return GFX_Plane{{1.0f, 0.0f, 0.0f}, a_Dist, 6};
}
} // namespace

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
        EXPECT_FLOAT_EQ(outAttr[i].a, 0.0f); // not carried
    }
    // Every vertex on the plane: kept whole.
    const Vec3d onPlane[3] = {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}};
    GFX_Plane at2 = XPlane(2.0f);
    ASSERT_TRUE(Frustum_ClipToPlane(&at2, onPlane, nullptr, 3, out, nullptr, &n, 0));
    EXPECT_EQ(n, 3);
    // Wholly behind: nothing left.
    GFX_Plane far = XPlane(5.0f);
    EXPECT_FALSE(Frustum_ClipToPlane(&far, square, attr, 4, out, outAttr, &n, CLIP_UV));
    EXPECT_EQ(n, 0);
}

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
    ASSERT_TRUE(Frustum_SetFromPolygon(&flipped, ring.data(), 31, 1));
    const Vec3d centre{0.0f, 0.0f, -10.0f};
    EXPECT_NE(Frustum_SphereInside(&f, &centre, 0.0f), Frustum_SphereInside(&flipped, &centre, 0.0f));
}

TEST(Frustum, CameraFrustumInCameraAndWorldSpace)
{
    const geRect rect{0, 639, 0, 479};
    geCamera* camera = geCamera_Create(2.0f, &rect);
    ASSERT_NE(camera, nullptr);
    Frustum_Info f;
    Frustum_SetFromCamera(&f, camera);
    EXPECT_EQ(f.NumPlanes, 4);
    const Vec3d ahead{0.0f, 0.0f, -10.0f}, behind{0.0f, 0.0f, 10.0f}, wide{20.0f, 0.0f, -10.0f};
    EXPECT_TRUE(Frustum_SphereInside(&f, &ahead, 0.0f));
    EXPECT_FALSE(Frustum_SphereInside(&f, &behind, 0.0f));
    EXPECT_FALSE(Frustum_SphereInside(&f, &wide, 0.0f));
    geCamera_SetFarClipPlane(camera, 1, 100.0f);
    Frustum_SetFromCamera(&f, camera);
    EXPECT_EQ(f.NumPlanes, 5);

    // A camera at (100, 0, 0) looking along +x sees (200, 0, 0) but not the origin.
    geCamera_SetFarClipPlane(camera, 0, 0.0f);
    Frustum_SetFromCamera(&f, camera);
    Xform x;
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
    EXPECT_FALSE(Frustum_BoxInside(&world, &backMin, &backMax));
    geCamera_Destroy(&camera);
}
