// The few vector, quaternion and transform types the actor writer builds its
// files from, with the float arithmetic the key writers need.
#pragma once

namespace ActorWriter
{

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// W first, as the files store it.
struct Quat
{
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;
};

// Rotation rows m[0..2], m[3..5], m[6..8], then the translation; a point p
// becomes M·p + t.
struct Xform
{
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 t;
};

Xform XformIdentity();
Xform XformTranslation(float a_X, float a_Y, float a_Z);

// W = cos(angle/2), vector part = sin(angle/2)·axis; the axis is used as given.
Quat QuatFromAxisAngle(Vec3 a_Axis, float a_Angle);

// Hamilton product a·b.
Quat QuatMultiply(const Quat& a_A, const Quat& a_B);

// Divides by the magnitude; returns false (q unchanged) when it is below 0.00001.
bool QuatNormalize(Quat& a_Q);

// Axis and angle of a unit quaternion: h = acos(W); false when h ≤ 0.00001.
bool QuatGetAxisAngle(const Quat& a_Q, Vec3& a_Axis, float& a_Angle);

// Scales to unit length; returns false (v unchanged) for the zero vector.
bool Vec3Normalize(Vec3& a_V);

} // namespace ActorWriter
