// One bone's animation: a rotation channel and a translation channel of keys,
// each with its interpolation, in the path file forms (binary and "PATH" text).
#pragma once

#include "ActorWriter/KeyFrames.h"

namespace ActorWriter
{

// Interpolation values as the path header word numbers them.
enum class TranslationInterpolation : int32_t
{
    Linear = 0,
    Hermite = 1,             // tangents from the neighbouring keys
    HermiteZeroTangents = 2,
};

enum class RotationInterpolation : int32_t
{
    Linear = 3,
    Slerp = 4,
    Squad = 5,
};

class Path
{
public:
    Path(TranslationInterpolation a_Translation = TranslationInterpolation::Linear,
         RotationInterpolation a_Rotation = RotationInterpolation::Slerp, bool a_Looped = false);

    // The quaternion is normalised; the zero quaternion is refused.
    void AddRotationKey(float a_Time, Quat a_Rotation);
    void AddTranslationKey(float a_Time, Vec3 a_Translation);
    // A key in both channels at the same time.
    void AddKey(float a_Time, Quat a_Rotation, Vec3 a_Translation);

    // Rotation keys as they are written: after the hemisphere pass when the
    // interpolation is spherical or spline, as given when it is linear.
    std::vector<QuatKey> WrittenRotationKeys() const;
    const std::vector<VecKey>& TranslationKeys() const { return m_Translation; }

    void WriteBinary(ByteWriter& a_Out) const;
    void WriteText(ByteWriter& a_Out) const;

private:
    QuatKeyKind RotationKind() const;
    VecKeyKind TranslationKind() const;

    TranslationInterpolation m_TranslationInterpolation;
    RotationInterpolation m_RotationInterpolation;
    bool m_Looped;
    std::vector<QuatKey> m_Rotation;
    std::vector<VecKey> m_Translation;
};

} // namespace ActorWriter
