// Small value operations on engine vectors for the effects' own code; the
// folder's private header, included by no other folder.
#pragma once

#include "Engine/Vec3d.h"

#include <cmath>

namespace mkfx
{
inline Vec3d Make(float a_X, float a_Y, float a_Z) { return Vec3d{a_X, a_Y, a_Z}; }
inline Vec3d Add(const Vec3d& a_A, const Vec3d& a_B) { return Vec3d{a_A.x + a_B.x, a_A.y + a_B.y, a_A.z + a_B.z}; }
inline Vec3d Sub(const Vec3d& a_A, const Vec3d& a_B) { return Vec3d{a_A.x - a_B.x, a_A.y - a_B.y, a_A.z - a_B.z}; }
inline Vec3d Scale(const Vec3d& a_V, float a_S) { return Vec3d{a_V.x * a_S, a_V.y * a_S, a_V.z * a_S}; }
inline Vec3d AddScaled(const Vec3d& a_A, float a_S, const Vec3d& a_B)
{
    return Vec3d{a_A.x + a_S * a_B.x, a_A.y + a_S * a_B.y, a_A.z + a_S * a_B.z};
}
inline float Dot(const Vec3d& a_A, const Vec3d& a_B) { return a_A.x * a_B.x + a_A.y * a_B.y + a_A.z * a_B.z; }
inline Vec3d Cross(const Vec3d& a_A, const Vec3d& a_B)
{
    Vec3d result;
    Vec3d_CrossProduct(&a_A, &a_B, &result);
    return result;
}
inline float Length(const Vec3d& a_V) { return Vec3d_Length(&a_V); }
// A zero vector stays zero.
inline Vec3d Normalized(Vec3d a_V)
{
    Vec3d_Normalize(&a_V);
    return a_V;
}
} // namespace mkfx
