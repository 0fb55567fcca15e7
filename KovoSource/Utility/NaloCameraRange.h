// The camera range test of game objects: whether an object lies within its
// range of the current camera, measured on every 14th active call only.
//
// The game object keeps one CNaloCameraRange (in-range flag, counter, squared
// range) and calls IsInCameraRange with its active flag and a way to get its
// position; the current camera's position comes through a hook that the
// engine wrapper installs.
#pragma once

#include "Engine/Vec3d.h"

#include <cstdint>

// Writes the current camera's position; false when there is no current camera.
using NaloCameraPositionHook = bool (*)(Vec3d* a_Position);
// Returns the previous hook.
NaloCameraPositionHook SetNaloCameraPositionHook(NaloCameraPositionHook a_Hook);

// Squared ranges: 1000 units on a low-end computer (setting IsLowEndPC
// non-zero), else 1600.
constexpr float NALO_CAMERA_RANGE_SQUARED_LOW_END = 1000000.0f;
constexpr float NALO_CAMERA_RANGE_SQUARED = 2560000.0f;

class CNaloCameraRange
{
public:
    static constexpr int32_t MEASURE_PERIOD = 14;

    explicit CNaloCameraRange(bool a_IsLowEndPC)
        : m_RangeSquared(a_IsLowEndPC ? NALO_CAMERA_RANGE_SQUARED_LOW_END : NALO_CAMERA_RANGE_SQUARED)
    {
    }

    // False for an inactive object (nothing changes). Otherwise the counter
    // advances; on every 14th call the distance to the current camera is
    // measured (a_GetPosition() is asked only then), and in between the last
    // measurement answers. Without a current camera the check "m_Pointer"
    // fails after the counter was reset.
    template <class GetPosition>
    bool IsInCameraRange(bool a_Active, GetPosition&& a_GetPosition)
    {
        if (!a_Active)
            return false;
        if (++m_Counter < MEASURE_PERIOD)
            return m_InRange;
        m_Counter = 0;
        const Vec3d camera = CurrentCameraPosition();
        const Vec3d position = a_GetPosition();
        m_InRange = Measure(camera, position);
        return m_InRange;
    }

    bool GetInRange() const { return m_InRange; }
    int32_t GetCounter() const { return m_Counter; }
    float GetRangeSquared() const { return m_RangeSquared; }

private:
    static Vec3d CurrentCameraPosition();
    bool Measure(const Vec3d& a_Camera, const Vec3d& a_Position) const;

    bool m_InRange = false;
    int32_t m_Counter = 0;
    float m_RangeSquared;
};
