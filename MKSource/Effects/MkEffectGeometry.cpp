/*
 * Builds the geometry of the effects: billboard axes and quads turned toward the camera, yaw and
 * pitch toward a point, corners placed by that facing, streak quads across a line, and a colour
 * step that bounces between 20 and 255. MakeBillboardQuad builds on MakeBillboardAxes, MakeFacing
 * builds on GetPitch, and the CMkFacing that MakeFacing returns is what PlaceFacingCorner takes.
 */
#include "MkEffectGeometry.h"

#include "MkVectorMath.h"

#include "KovoClock.h"

#include "Engine/Xform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace mkfx;

// Top-left, top-right, bottom-right and bottom-left in x and y, the same order as the UV tables.
const Vec3d c_MkCornerOffsets[4] = {{-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}};

void MakeBillboardAxes(const Vec3d& a_View, Vec3d& a_Axis1, Vec3d& a_Axis2)
{
    // Uses the vertical axis, with its sign matching the view's y, as reference; a view too close
    // to it would make the cross product vanish.
    Vec3d reference = Make(0.0f, a_View.y < 0.0f ? -1.0f : 1.0f, 0.0f);
    // Compared after normalising: a camera far straight above must switch to
    // the forward reference too, or its axes come out zero.
    const Vec3d unit = Normalized(a_View);
    // Example: a view of (0, 100, 0) normalises to (0, 1, 0), which matches the reference, so the
    // forward axis (0, 0, 1) is used instead.
    if (Vec3d_Compare(&unit, &reference, 0.1f))
        reference = Make(0.0f, 0.0f, a_View.z < 0.0f ? -1.0f : 1.0f);
    a_Axis1 = Normalized(Cross(a_View, reference));
    // Axis2 is perpendicular to both the view and axis1, so the two axes span the plane facing the
    // view.
    a_Axis2 = Normalized(Cross(a_View, a_Axis1));
}

void MakeBillboardQuad(geUserPolyVertex (&a_Quad)[4], const Vec3d& a_Centre, const Vec3d& a_Camera, bool a_Reverse,
                       float a_HalfWidth, float a_HalfHeight)
{
    Vec3d view = Sub(a_Camera, a_Centre);
    if (a_Reverse)
        view = Scale(view, -1.0f);
    Vec3d axis1, axis2;
    MakeBillboardAxes(view, axis1, axis2);
    axis1 = Scale(axis1, a_HalfWidth);
    axis2 = Scale(axis2, a_HalfHeight);
    // Negating both axes when the camera is above the centre turns the quad half a turn in its own
    // plane.
    if (a_Camera.y > a_Centre.y)
    {
        axis1 = Scale(axis1, -1.0f);
        axis2 = Scale(axis2, -1.0f);
    }
    // Corners are centre - axis1 + axis2, + axis1 + axis2, + axis1 - axis2 and - axis1 - axis2,
    // matching the UV order below.
    const Vec3d corners[4] = {Add(Sub(a_Centre, axis1), axis2), Add(Add(a_Centre, axis1), axis2),
                              Sub(Add(a_Centre, axis1), axis2), Sub(Sub(a_Centre, axis1), axis2)};
    static constexpr float c_UV[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (int k = 0; k < 4; ++k)
    {
        const Vec3d point = Add(corners[k], c_MkCornerOffsets[k]);
        a_Quad[k].X = point.x;
        a_Quad[k].Y = point.y;
        a_Quad[k].Z = point.z;
        a_Quad[k].u = c_UV[k][0];
        a_Quad[k].v = c_UV[k][1];
    }
}

// Returns the angle above the horizontal; a zero vector counts as straight up (pi / 2). The clamp
// keeps asin within its domain when rounding pushes y / length past 1.
float GetPitch(const Vec3d& a_V)
{
    const float length = Length(a_V);
    if (length == 0.0f)
        return std::asin(1.0f);
    return std::asin(std::clamp(a_V.y / length, -1.0f, 1.0f));
}

CMkFacing MakeFacing(const Vec3d& a_Point, const Vec3d& a_Camera)
{
    const Vec3d d = Sub(a_Point, a_Camera);
    CMkFacing facing;
    // Example: d = (0, 1, 1) gives yaw atan2(-1, 0) = -pi / 2 and pitch pi / 4, and the test below
    // turns the pitch into -pi / 4.
    facing.m_Yaw = std::atan2(-d.z, d.x);
    facing.m_Pitch = GetPitch(d);
    if (facing.m_Yaw > -std::numbers::pi_v<float> && facing.m_Yaw < 0.0f)
        facing.m_Pitch = -facing.m_Pitch;
    return facing;
}

Vec3d PlaceFacingCorner(const Vec3d& a_Point, const CMkFacing& a_Facing, float a_Spin, const Vec3d& a_Corner)
{
    // Spins the corner about z, turns it about y by the yaw less a quarter turn, tilts it about x
    // by the pitch and then moves it to a_Point; a different order gives a different corner.
    Xform corner;
    Xform_SetIdentity(&corner);
    corner.Translation = a_Corner;
    Xform turn;
    Xform_SetZRotation(&turn, a_Spin);
    Xform_Multiply(&turn, &corner, &corner);
    Xform_SetYRotation(&turn, a_Facing.m_Yaw - std::numbers::pi_v<float> / 2.0f);
    Xform_Multiply(&turn, &corner, &corner);
    Xform_SetXRotation(&turn, a_Facing.m_Pitch);
    Xform_Multiply(&turn, &corner, &corner);
    Xform_Translate(&corner, a_Point.x, a_Point.y, a_Point.z);
    return corner.Translation;
}

void MakeStreakQuad(Vec3d (&a_Corners)[4], const Vec3d& a_Head, const Vec3d& a_Tail, const Vec3d& a_Reference,
                    float a_TailWidth, float a_HeadWidth)
{
    const Vec3d d = Sub(a_Tail, a_Head);
    const Vec3d o = Sub(a_Reference, a_Head);
    // Along is d scaled by the dot product, not a unit projection; only its direction matters, so
    // width comes out parallel to d x o, across both the line and the direction to the reference.
    const Vec3d along = Scale(d, Dot(o, d));
    const Vec3d across = Sub(along, o);
    const Vec3d width = Normalized(Cross(Normalized(along), Normalized(across)));
    // Corners 0 and 1 lie at the tail and 2 and 3 at the head, each pair a_TailWidth or
    // a_HeadWidth to either side; the blast colours its corners by this order.
    a_Corners[0] = AddScaled(a_Tail, -a_TailWidth, width);
    a_Corners[1] = AddScaled(a_Tail, a_TailWidth, width);
    a_Corners[2] = AddScaled(a_Head, a_HeadWidth, width);
    a_Corners[3] = AddScaled(a_Head, -a_HeadWidth, width);
}

// Example: at rate 100 per second, a 500 ms step and a rising value of 230, the sum 280 is cut to
// 255, the direction turns and true is returned; from 200 the value would just move to 250 and
// false would be returned.
bool StepColor(float& a_Value, bool& a_Rising, float a_Rate, int a_StepMs)
{
    const float change = a_Rate * CKovoClock::ToSeconds(a_StepMs);
    a_Value += a_Rising ? change : -change;
    if (a_Value > 255.0f)
        a_Value = 255.0f;
    else if (a_Value < 20.0f)
        a_Value = 20.0f;
    else
        return false;
    a_Rising = !a_Rising;
    return true;
}
