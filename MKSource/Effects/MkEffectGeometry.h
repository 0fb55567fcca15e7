// Geometry the game's effects share: camera-facing quads, the facing
// rotation of sprites, streaks between two points, and the cycling colour.
// All work on values; nothing allocates.
#pragma once

#include "Engine/Vec3d.h"
#include "World/User.h"

// Offsets added to corners 0..3 of every quad built from axes: part of the
// quads' geometry (they are 5 to 100 units across).
extern const Vec3d c_MkCornerOffsets[4];

// Two unit vectors across a view vector. The reference is straight up (or
// down); when the view runs within 0.1 of it after normalising, the forward
// reference is taken instead, so a camera straight above still gets full
// axes. A zero view gives zero axes.
void MakeBillboardAxes(const Vec3d& a_View, Vec3d& a_Axis1, Vec3d& a_Axis2);

// A quad about a_Centre facing a_Camera with the half extents, corner
// offsets added, texture (0,1), (1,1), (1,0), (0,0) at corners 0..3; colour
// and alpha are left as they are.
void MakeBillboardQuad(geUserPolyVertex (&a_Quad)[4], const Vec3d& a_Centre, const Vec3d& a_Camera, bool a_Reverse,
                       float a_HalfWidth, float a_HalfHeight);

// asin(v.y / |v|); a vector of length 0 looks straight up (asin(1)).
float GetPitch(const Vec3d& a_V);

// The turn of a sprite at a point that faces the camera: yaw of the view
// direction and pitch, negated where the yaw lies in (-pi, 0).
struct CMkFacing
{
    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
};
CMkFacing MakeFacing(const Vec3d& a_Point, const Vec3d& a_Camera);
// a_Point + Rx(pitch) Ry(yaw - pi/2) Rz(a_Spin) a_Corner.
Vec3d PlaceFacingCorner(const Vec3d& a_Point, const CMkFacing& a_Facing, float a_Spin, const Vec3d& a_Corner);

// A quad from the head (narrow end, half width a_HeadWidth) to the tail
// (wide end, a_TailWidth), its width direction across the plane through
// the streak and a_Reference. Corners 0, 1 at the tail, 2, 3 at the head.
// A reference on the streak's line gives a zero width.
void MakeStreakQuad(Vec3d (&a_Corners)[4], const Vec3d& a_Head, const Vec3d& a_Tail, const Vec3d& a_Reference,
                    float a_TailWidth, float a_HeadWidth);

// One component of a cycling colour moves by a_Rate per second for the
// step, clamped to 20..255; at a bound the direction flips and the result
// is true.
bool StepColor(float& a_Value, bool& a_Rising, float a_Rate, int a_StepMs);
