// The camera: attributes from field of view and rectangle, projection of
// world points, the visibility override and the drawing record it fills.
#include "Camera.h"

#include "DriverInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr float c_Pi = 3.14159265358979f;

// Lets unique_ptr free a camera through geCamera_Destroy, which takes the pointer's address.
struct CameraDeleter
{
    void operator()(geCamera* a_Camera) const { geCamera_Destroy(&a_Camera); }
};
using CameraPtr = std::unique_ptr<geCamera, CameraDeleter>;

// The rectangle is taken by value so a braced literal can be passed; a refused creation yields an
// empty pointer.
CameraPtr Make(float a_Fov, geRect a_Rect)
{
    return CameraPtr(geCamera_Create(a_Fov, &a_Rect));
}

TEST(Camera, AttributesOf640x480)
{
    // Bounds are inclusive: Left 0 to Right 639 is 640 wide, and the scale is width over fov, 640
    // / 2 = 320; the default z scale is 0.5.
    CameraPtr camera = Make(2.0f, {0, 639, 0, 479});
    ASSERT_NE(camera, nullptr);
    float w = 0.0f, h = 0.0f;
    geCamera_GetWidthHeight(camera.get(), &w, &h);
    EXPECT_EQ(w, 640.0f);
    EXPECT_EQ(h, 480.0f);
    EXPECT_EQ(Camera_GetScale(camera.get()), 320.0f);
    EXPECT_EQ(geCamera_GetZScale(camera.get()), 0.5f);
    float s = 0.0f, c = 0.0f;
    Camera_GetFrustumX(camera.get(), &s, &c);
    EXPECT_NEAR(std::atan2(s, c), std::atan(1.0f), 1e-6f); // 2*320/640
    // The Y pair's angle uses the height the same way: atan(2 * 320 / 480).
    Camera_GetFrustumY(camera.get(), &s, &c);
    EXPECT_NEAR(std::atan2(s, c), std::atan(640.0f / 480.0f), 1e-6f);

    // A point 10 straight ahead lands on the centre ((0 + 639) / 2, (0 + 479) / 2) = (319.5,
    // 239.5) with depth 10 * 0.5 = 5.
    const Vec3d p{0.0f, 0.0f, -10.0f};
    Vec3d r;
    geCamera_Project(camera.get(), &p, &r);
    EXPECT_FLOAT_EQ(r.x, 319.5f);
    EXPECT_FLOAT_EQ(r.y, 239.5f);
    EXPECT_FLOAT_EQ(r.z, 5.0f);
}

TEST(Camera, ClippingRectAndDegenerateInput)
{
    CameraPtr camera = Make(1.0f, {10, 99, 20, 59});
    geRect rect;
    geCamera_GetClippingRect(camera.get(), &rect);
    EXPECT_EQ(rect.Left, 10);
    EXPECT_EQ(rect.Right, 99);
    EXPECT_EQ(rect.Top, 20);
    EXPECT_EQ(rect.Bottom, 59);

    // fov 0 becomes 0.0001: finite scales; an empty rectangle too.
    const geRect empty{5, 4, 5, 4};
    geCamera_SetAttributes(camera.get(), 0.0f, &empty);
    float w = 1.0f, h = 1.0f;
    geCamera_GetWidthHeight(camera.get(), &w, &h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);
    EXPECT_TRUE(std::isfinite(Camera_GetScale(camera.get())));
    const geRect normal{0, 99, 0, 49};
    // Width 100 over the floored fov gives a scale of 100 / 0.0001.
    geCamera_SetAttributes(camera.get(), 0.0f, &normal);
    EXPECT_FLOAT_EQ(Camera_GetScale(camera.get()), 100.0f / 0.0001f);
    // A negative fov below the floor is raised to the same 0.0001.
    geCamera_SetAttributes(camera.get(), -0.00005f, &normal);
    EXPECT_FLOAT_EQ(Camera_GetScale(camera.get()), 100.0f / 0.0001f);
    // Creation without a rectangle is refused with null.
    EXPECT_EQ(geCamera_Create(1.0f, nullptr), nullptr);

    geCamera_SetFarClipPlane(camera.get(), 1, 800.0f);
    int32_t enable = 0;
    float distance = 0.0f;
    geCamera_GetFarClipPlane(camera.get(), &enable, &distance);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(distance, 800.0f);
    // Destroy clears the caller's pointer, and the test calls it again on that null pointer.
    geCamera* raw = camera.release();
    geCamera_Destroy(&raw);
    EXPECT_EQ(raw, nullptr);
    geCamera_Destroy(&raw);
}

TEST(Camera, ProjectsWorldPointsThroughItsTransform)
{
    // 200 x 100 at offset (100, 50), fov 1: scale 200, centre (199.5, 99.5).
    CameraPtr camera = Make(1.0f, {100, 299, 50, 149});
    // Standing at (10, 5, 0), turned 90 degrees left: looking along -x.
    Xform x;
    Xform_SetYRotation(&x, c_Pi / 2.0f);
    x.Translation = {10.0f, 5.0f, 0.0f};
    geCamera_SetWorldSpaceXForm(camera.get(), &x);
    EXPECT_NEAR(Camera_GetPosition(camera.get())->x, 10.0f, 1e-6f);

    struct Case
    {
        Vec3d World;
        Vec3d Screen;
    };
    // Screen x grows to the camera's right and y downward by 200 times the camera-space offset
    // over the distance, from the centre (199.5, 99.5); depth is 0.5 times the distance. Distances
    // under 0.01 are floored to 0.01, so the point behind, 1 to the left, lands at 199.5 - 200 * 1
    // / 0.01 = -19800.5.
    const Case cases[] = {
        {{0.0f, 5.0f, 0.0f}, {199.5f, 99.5f, 5.0f}},      // straight ahead, 10 away
        {{0.0f, 7.0f, 0.0f}, {199.5f, 59.5f, 5.0f}},      // 2 up: 200*2/10 = 40 up
        {{0.0f, 5.0f, -1.0f}, {219.5f, 99.5f, 5.0f}},      // world -z is the camera's right
        {{6.0f, 5.0f, 2.0f}, {99.5f, 99.5f, 2.0f}},        // 4 away, 2 left: 100 left
        {{10.0f, 5.0f, 0.0f}, {199.5f, 99.5f, 0.005f}},    // at the eye: depth 0.01
        {{20.0f, 5.0f, 1.0f}, {-19800.5f, 99.5f, 0.005f}}, // behind: depth floored too
    };
    for (const Case& c : cases)
    {
        Vec3d r;
        Camera_TransformAndProject(camera.get(), &c.World, &r);
        EXPECT_NEAR(r.x, c.Screen.x, 1e-2f) << c.World.x << "," << c.World.y << "," << c.World.z;
        EXPECT_NEAR(r.y, c.Screen.y, 1e-2f) << c.World.x << "," << c.World.y << "," << c.World.z;
        EXPECT_NEAR(r.z, c.Screen.z, 1e-4f) << c.World.x << "," << c.World.y << "," << c.World.z;
    }

    // Arrays and screen vertices give the same, keeping the vertex's other values.
    Vec3d points[2] = {cases[0].World, cases[1].World};
    Vec3d projected[2];
    Camera_TransformAndProjectArray(camera.get(), points, projected, 2);
    EXPECT_NEAR(projected[1].y, 59.5f, 1e-2f);
    // Input and output are the same array here, so the vertex pass must work in place.
    ScreenVertex v[1] = {{0.0f, 7.0f, 0.0f, 0.25f, 0.75f, 10.0f, 20.0f, 30.0f, 40.0f}};
    Camera_TransformAndProjectVertexArray(camera.get(), v, v, 1);
    EXPECT_NEAR(v[0].y, 59.5f, 1e-2f);
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[0].a, 40.0f);
    Vec3d cameraSpace[1];
    // Camera space alone, without projection: the point 10 ahead has z -10, so the camera looks
    // down its -z axis.
    Camera_TransformArray(camera.get(), points, cameraSpace, 1);
    EXPECT_NEAR(cameraSpace[0].z, -10.0f, 1e-4f);
}

TEST(Camera, ProjectionVariants)
{
    CameraPtr camera = Make(2.0f, {0, 639, 0, 479});
    const Vec3d behind{1.0f, 1.0f, 2.0f};
    Vec3d r;
    Camera_ProjectUnclamped(camera.get(), &behind, &r); // depth -2: mirrored
    // Unclamped keeps the sign: x = 319.5 + 320 * 1 / -2, y = 239.5 - 320 * 1 / -2, z = 0.5 * -2.
    EXPECT_FLOAT_EQ(r.x, 319.5f - 160.0f);
    EXPECT_FLOAT_EQ(r.y, 239.5f + 160.0f);
    EXPECT_FLOAT_EQ(r.z, -1.0f);
    const Vec3d atEye{0.01f, 0.0f, 0.0f};
    Camera_ProjectUnclamped(camera.get(), &atEye, &r);
    // Depth 0 is still floored to 0.01: 320 * 0.01 / 0.01 = 320.
    EXPECT_FLOAT_EQ(r.x, 319.5f + 320.0f);

    const Vec3d far{100.0f, -100.0f, -10.0f};
    // Clamped results are held to the rectangle's edges, 639 and 479 on one side and 0 on the
    // other.
    Camera_ProjectClamped(camera.get(), &far, &r);
    EXPECT_EQ(r.x, 639.0f);
    EXPECT_EQ(r.y, 479.0f);
    const Vec3d farOther{-100.0f, 100.0f, -10.0f};
    Camera_ProjectClamped(camera.get(), &farOther, &r);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);

    const Vec3d p{1.0f, 2.0f, -4.0f};
    // The reciprocal variant puts 1 / distance in z, here 1 / 4, instead of the scaled distance; x
    // = 319.5 + 320 / 4 and y = 239.5 - 320 * 2 / 4.
    Camera_ProjectReciprocal(camera.get(), &p, &r);
    EXPECT_FLOAT_EQ(r.x, 319.5f + 80.0f);
    EXPECT_FLOAT_EQ(r.y, 239.5f - 160.0f);
    EXPECT_FLOAT_EQ(r.z, 0.25f);
    geCamera_SetZScale(camera.get(), 2.0f);
    geCamera_Project(camera.get(), &p, &r);
    // With z scale 2 the same point's depth is 2 * 4.
    EXPECT_FLOAT_EQ(r.z, 8.0f);
}

TEST(Camera, ScreenPointDirectionAndInverse)
{
    CameraPtr camera = Make(2.0f, {0, 639, 0, 479});
    Xform x;
    Xform_SetYRotation(&x, 0.3f);
    Xform_RotateX(&x, 0.2f);
    x.Translation = {1.0f, 2.0f, 3.0f};
    geCamera_SetWorldSpaceXForm(camera.get(), &x);

    // A direction through a screen point projects back onto that point.
    const float sx = 500.0f, sy = 100.0f;
    Vec3d direction;
    // The direction comes back at unit length; stepping 50 along it from the camera's position and
    // projecting returns the same screen point.
    Camera_ScreenPointDirection(camera.get(), sx, sy, &direction);
    EXPECT_NEAR(Vec3d_Length(&direction), 1.0f, 1e-5f);
    Vec3d world;
    Vec3d_AddScaled(&x.Translation, 50.0f, &direction, &world);
    Vec3d screen;
    Camera_TransformAndProject(camera.get(), &world, &screen);
    EXPECT_NEAR(screen.x, sx, 1e-2f);
    EXPECT_NEAR(screen.y, sy, 1e-2f);

    Xform inverse;
    // Inverting the camera's own rigid transform must match the camera-space transform it keeps; 1
    // reports success.
    EXPECT_EQ(Camera_InvertRigidXForm(&x, &inverse), 1);
    const Xform* expected = Camera_GetCameraSpaceXForm(camera.get());
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(inverse.M[i], expected->M[i], 1e-6f);
    EXPECT_NEAR(inverse.Translation.x, expected->Translation.x, 1e-5f);
    EXPECT_NEAR(inverse.Translation.z, expected->Translation.z, 1e-5f);
    // Source and destination may be the same transform; inverting twice restores the y translation
    // 2.
    Camera_InvertRigidXForm(&inverse, &inverse); // in place
    EXPECT_NEAR(inverse.Translation.y, 2.0f, 1e-5f);
}

TEST(Camera, VisibilityOverride)
{
    CameraPtr camera = Make(2.0f, {0, 639, 0, 479});
    Xform own;
    Xform_SetIdentity(&own);
    own.Translation = {1.0f, 0.0f, 0.0f};
    geCamera_SetWorldSpaceXForm(camera.get(), &own);
    Xform mirror;
    Xform_SetIdentity(&mirror);
    mirror.Translation = {0.0f, 0.0f, 7.0f};
    // The override moves only what visibility uses: its position and transforms follow the mirror,
    // the camera-space one negated to -7 under the identity rotation, while the camera's own
    // position stays at x 1.
    EXPECT_EQ(Camera_SetVisibilityXForm(camera.get(), &mirror), 1);
    EXPECT_EQ(Camera_GetVisibilityPosition(camera.get())->z, 7.0f);
    EXPECT_EQ(Camera_GetVisibilityWorldSpaceXForm(camera.get())->Translation.z, 7.0f);
    EXPECT_EQ(Camera_GetVisibilityCameraSpaceXForm(camera.get())->Translation.z, -7.0f);
    EXPECT_EQ(Camera_GetPosition(camera.get())->x, 1.0f);
    // Null removes the override, after which the visibility getters return the camera's own
    // transforms, the very same pointers.
    Camera_SetVisibilityXForm(camera.get(), nullptr);
    EXPECT_EQ(Camera_GetVisibilityPosition(camera.get())->x, 1.0f);
    EXPECT_EQ(Camera_GetVisibilityCameraSpaceXForm(camera.get()), Camera_GetCameraSpaceXForm(camera.get()));
    EXPECT_EQ(Camera_GetVisibilityWorldSpaceXForm(camera.get()), geCamera_GetWorldSpaceXForm(camera.get()));
}

TEST(Camera, FillsItsPartOfTheDrawingRecord)
{
    CameraPtr camera = Make(2.0f, {0, 639, 0, 479});
    Xform x;
    Xform_SetYRotation(&x, c_Pi / 2.0f);
    x.Translation = {10.0f, 5.0f, -3.0f};
    geCamera_SetWorldSpaceXForm(camera.get(), &x);
    geCamera_SetZScale(camera.get(), 0.25f);
    // The drawing record is engine-wide, so fields set before publishing show which parts the
    // camera leaves alone.
    DRV_DrawingRecord* record = Engine_GetDrawingRecord();
    record->PlaneDist = 77.0f; // the faces' part stays
    record->LightmapMinS = 9;
    Camera_PublishForDriver(camera.get());
    // Centre (319.5, 239.5), both scales the single 320 negated, their negated reciprocals, and
    // the z scale set above.
    EXPECT_EQ(record->XCenter, 319.5f);
    EXPECT_EQ(record->YCenter, 239.5f);
    EXPECT_EQ(record->XScaleNeg, -320.0f);
    EXPECT_EQ(record->YScaleNeg, -320.0f);
    EXPECT_FLOAT_EQ(record->XScaleInvNeg, -1.0f / 320.0f);
    EXPECT_FLOAT_EQ(record->YScaleInvNeg, -1.0f / 320.0f);
    EXPECT_EQ(record->ZScale, 0.25f);
    EXPECT_EQ(record->CameraPos[0], 10.0f);
    EXPECT_EQ(record->CameraPos[1], 5.0f);
    EXPECT_EQ(record->CameraPos[2], -3.0f);
    const Xform* toCamera = Camera_GetCameraSpaceXForm(camera.get());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(record->WorldToCamera.M[i], toCamera->M[i]);
    EXPECT_EQ(record->WorldToCamera.Translation.x, toCamera->Translation.x);
    // The position rotated (not moved) into camera space.
    Vec3d rotated;
    const Vec3d position{10.0f, 5.0f, -3.0f};
    Xform_Rotate(toCamera, &position, &rotated);
    EXPECT_FLOAT_EQ(record->CameraPosInCamera[0], rotated.x);
    EXPECT_FLOAT_EQ(record->CameraPosInCamera[2], rotated.z);
    EXPECT_EQ(record->PlaneDist, 77.0f);
    EXPECT_EQ(record->LightmapMinS, 9);
}
} // namespace

TEST(Camera, RefusesANonFiniteTransform)
{
    CameraPtr camera = Make(2.0f, {0, 639, 0, 479});
    Xform good;
    Xform_SetIdentity(&good);
    good.Translation = {1.0f, 2.0f, 3.0f};
    // Setting a finite transform reports 1.
    ASSERT_EQ(geCamera_SetWorldSpaceXForm(camera.get(), &good), 1);
    // NaN and both infinities are each put into a copy of the good transform, which must be
    // refused with 0.
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
    for (float value : bad)
        for (int at = 0; at < 12; at += 4)
        {
            Xform x = good;
            if (at < 9)
                x.M[at] = value;
            else
                x.Translation.y = value;
            EXPECT_EQ(geCamera_SetWorldSpaceXForm(camera.get(), &x), 0) << value << " at " << at;
            // The last good transform stays.
            EXPECT_EQ(Camera_GetPosition(camera.get())->y, 2.0f);
            EXPECT_EQ(geCamera_GetWorldSpaceXForm(camera.get())->M[0], 1.0f);
        }
}
