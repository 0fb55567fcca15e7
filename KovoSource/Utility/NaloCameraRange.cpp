// The camera range measurement and the hook to the current camera.
#include "NaloCameraRange.h"

#include "NaloAssert.h"

#include <string>

namespace
{
NaloCameraPositionHook g_CameraPosition;
}

NaloCameraPositionHook SetNaloCameraPositionHook(NaloCameraPositionHook a_Hook)
{
    const NaloCameraPositionHook previous = g_CameraPosition;
    g_CameraPosition = a_Hook;
    return previous;
}

Vec3d CNaloCameraRange::CurrentCameraPosition()
{
    Vec3d position = {0.0f, 0.0f, 0.0f};
    const bool found = g_CameraPosition != nullptr && g_CameraPosition(&position);
    // The check of the counted camera pointer.
    NALO_ASSERT_TEXT(found, "m_Pointer", std::string());
    return position;
}

bool CNaloCameraRange::Measure(const Vec3d& a_Camera, const Vec3d& a_Position) const
{
    Vec3d d;
    Vec3d_Subtract(&a_Camera, &a_Position, &d);
    return Vec3d_LengthSquared(&d) <= m_RangeSquared;
}
