// Path writers. The binary form opens with a header word (channels present,
// both interpolations, 0x1001 in the top half) and stores translation keys
// before rotation keys; the text form lists rotation first.
#include "ActorWriter/Path.h"

namespace ActorWriter
{

// Both key channels start empty, so a path written before any key is added has only its header.
Path::Path(TranslationInterpolation a_Translation, RotationInterpolation a_Rotation, bool a_Looped)
    : m_TranslationInterpolation(a_Translation), m_RotationInterpolation(a_Rotation), m_Looped(a_Looped)
{
}

void Path::AddRotationKey(float a_Time, Quat a_Rotation)
{
    // A zero quaternion cannot be normalised, so it is refused before anything is stored; any
    // other value is stored at unit length.
    if (!QuatNormalize(a_Rotation))
    {
        throw WriteError("rotation key without a rotation (zero quaternion)");
    }
    InsertQuatKey(m_Rotation, {a_Time, a_Rotation});
}

void Path::AddTranslationKey(float a_Time, Vec3 a_Translation)
{
    InsertVecKey(m_Translation, {a_Time, a_Translation});
}

void Path::AddKey(float a_Time, Quat a_Rotation, Vec3 a_Translation)
{
    // Check both before changing either, so a refused key leaves no half.
    std::vector<QuatKey> rotation = m_Rotation;
    std::vector<VecKey> translation = m_Translation;
    if (!QuatNormalize(a_Rotation))
    {
        throw WriteError("rotation key without a rotation (zero quaternion)");
    }
    // A throw from either insert leaves only the local copies changed.
    InsertQuatKey(rotation, {a_Time, a_Rotation});
    InsertVecKey(translation, {a_Time, a_Translation});
    // The members are replaced only once both inserts have succeeded; moving the copies avoids
    // copying them a second time.
    m_Rotation = std::move(rotation);
    m_Translation = std::move(translation);
}

QuatKeyKind Path::RotationKind() const
{
    // Linear, and any value outside the enum, falls to the default case and maps to the linear key
    // kind; RotationKind and TranslationKind are used only when keys are written.
    switch (m_RotationInterpolation)
    {
    case RotationInterpolation::Slerp:
        return QuatKeyKind::Slerp;
    case RotationInterpolation::Squad:
        return QuatKeyKind::Squad;
    default:
        return QuatKeyKind::Linear;
    }
}

VecKeyKind Path::TranslationKind() const
{
    switch (m_TranslationInterpolation)
    {
    case TranslationInterpolation::Hermite:
        return VecKeyKind::Hermite;
    case TranslationInterpolation::HermiteZeroTangents:
        return VecKeyKind::HermiteZeroTangents;
    default:
        return VecKeyKind::Linear;
    }
}

std::vector<QuatKey> Path::WrittenRotationKeys() const
{
    // The pass works on a copy, so the stored keys stay as given and this const method can be
    // called again with the same result.
    std::vector<QuatKey> keys = m_Rotation;
    if (m_RotationInterpolation != RotationInterpolation::Linear)
    {
        QuatKeysHemisphere(keys);
    }
    return keys;
}

void Path::WriteBinary(ByteWriter& a_Out) const
{
    const bool hasRotation = !m_Rotation.empty();
    const bool hasTranslation = !m_Translation.empty();
    // Bits 0 and 1 flag the channels, the rotation value (3 to 5) sits at bit 2 and the
    // translation value (0 to 2) at bit 9. For example, both channels with Squad (5) and Hermite
    // (1) give 0x10010000 | 1 | 2 | 0x14 | 0x200 = 0x10010217.
    const uint32_t word = 0x10010000u | (hasRotation ? 1u : 0u) | (hasTranslation ? 2u : 0u) |
                          (static_cast<uint32_t>(m_RotationInterpolation) << 2) |
                          (static_cast<uint32_t>(m_TranslationInterpolation) << 9);
    a_Out.U32(word);
    // Each key block follows the word exactly when its flag bit is set, so an empty channel writes
    // nothing after the header.
    if (hasTranslation)
    {
        WriteVecKeysBinary(a_Out, m_Translation, TranslationKind(), m_Looped);
    }
    if (hasRotation)
    {
        WriteQuatKeysBinary(a_Out, WrittenRotationKeys(), RotationKind(), m_Looped);
    }
}

void Path::WriteText(ByteWriter& a_Out) const
{
    a_Out.Tag("PATH");
    // Writes " 0.F2" after the tag.
    a_Out.Printf(" %X.%.2X\n", 0, 0xF2);
    // Each channel line gives a has-keys flag and the interpolation number, e.g. "Rotation 1 4"
    // for a slerp channel with keys; with a 0 flag no keys follow.
    a_Out.Printf("%s %d %d\n", "Rotation", m_Rotation.empty() ? 0 : 1,
                 static_cast<int>(m_RotationInterpolation));
    if (!m_Rotation.empty())
    {
        WriteQuatKeysText(a_Out, WrittenRotationKeys(), RotationKind(), m_Looped);
    }
    // The translation keys are written as stored, without any pass like the rotation keys get.
    a_Out.Printf("%s %d %d\n", "Translation", m_Translation.empty() ? 0 : 1,
                 static_cast<int>(m_TranslationInterpolation));
    if (!m_Translation.empty())
    {
        WriteVecKeysText(a_Out, m_Translation, TranslationKind(), m_Looped);
    }
}

} // namespace ActorWriter
