// Float arithmetic of the actor writer's own vector and quaternion types.
#include "ActorWriter/MathTypes.h"

#include <cmath>

namespace ActorWriter
{

Xform XformIdentity()
{
    // The default rows form the identity matrix, and the translation is zero.
    return Xform{};
}

Xform XformTranslation(float a_X, float a_Y, float a_Z)
{
    Xform x;
    // Only t is set, so the rotation rows stay identity.
    x.t = {a_X, a_Y, a_Z};
    return x;
}

Quat QuatFromAxisAngle(Vec3 a_Axis, float a_Angle)
{
    // The axis is not normalized, so an axis that is not unit length gives a quaternion that is
    // not unit length. π/2 about x gives about (0.7071, 0.7071, 0, 0).
    const float s = std::sin(a_Angle * 0.5f);
    return {std::cos(a_Angle * 0.5f), s * a_Axis.x, s * a_Axis.y, s * a_Axis.z};
}

Quat QuatMultiply(const Quat& a, const Quat& b)
{
    Quat r;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    r.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    r.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    return r;
}

bool QuatNormalize(Quat& a_Q)
{
    const float m = std::sqrt(a_Q.w * a_Q.w + a_Q.x * a_Q.x + a_Q.y * a_Q.y + a_Q.z * a_Q.z);
    // A magnitude under 0.00001 returns false before any division and leaves q as it was.
    if (m > -0.00001f && m < 0.00001f)
    {
        return false;
    }
    a_Q.w /= m;
    a_Q.x /= m;
    a_Q.y /= m;
    a_Q.z /= m;
    return true;
}

bool QuatGetAxisAngle(const Quat& a_Q, Vec3& a_Axis, float& a_Angle)
{
    // Rounding can push W a hair past 1; acos must not see that.
    const float w = a_Q.w > 1.0f ? 1.0f : (a_Q.w < -1.0f ? -1.0f : a_Q.w);
    // acos gives h in 0..π, so the angle 2h lies in 0..2π.
    const float h = std::acos(w);
    if (h > 0.00001f)
    {
        const float s = std::sin(h);
        // For a unit quaternion, sin h is the length of the vector part, so this division yields a
        // unit axis; (0.7071, 0.7071, 0, 0) gives h = π/4, axis (1,0,0) and angle π/2.
        a_Axis = {a_Q.x / s, a_Q.y / s, a_Q.z / s};
        a_Angle = 2.0f * h;
        return true;
    }
    // Near the identity the axis is undefined, so zero values are returned with false; CommonAxis
    // relies on this false.
    a_Axis = {};
    a_Angle = 0.0f;
    return false;
}

bool Vec3Normalize(Vec3& a_V)
{
    const float l = std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z);
    // Only an exact zero length is refused; very short vectors are still scaled.
    if (l == 0.0f)
    {
        return false;
    }
    const float f = 1.0f / l;
    a_V.x *= f;
    a_V.y *= f;
    a_V.z *= f;
    return true;
}

} // namespace ActorWriter
