// The search tests the cheap range first and the line of sight only for suns
// in range.
#include "FindSunResult.h"

#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// The fields of the "Sun" record the game reads or writes; the loader writes
// the index, so a class without it at that place must never be written to.
const geEntity_FieldLayout c_SunFields[] = {
    GE_ENTITY_FIELD(KovoSunEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoSunEntity, Color, ENTITY_KIND_COLOR),
    GE_ENTITY_FIELD(KovoSunEntity, Brightness, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoSunEntity, RangeKind, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoSunEntity, Range, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoSunEntity, InnerRange, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoSunEntity, Index, ENTITY_KIND_INT),
};
const CEntityLayout c_SunLayout = {c_SunFields, static_cast<int32_t>(std::size(c_SunFields)),
                                   sizeof(KovoSunEntity)};
const CEntityName c_SunEntityName("Sun", &c_SunLayout);
} // namespace

const CEntityName& GetSunEntityName()
{
    return c_SunEntityName;
}

void CFindSunResult::Clear()
{
    m_Sun = nullptr;
    m_Index = -1;
    m_Factor = 0.0f;
    m_Score = 0.0f;
}

bool CFindSunResult::SunFactor(const KovoSunEntity& a_Sun, const Vec3d& a_Point, float& a_Factor)
{
    a_Factor = 1.0f;
    if (a_Sun.RangeKind == 0)
        return true;
    const float d = Vec3d_Distance(&a_Sun.Origin, &a_Point);
    if (d > a_Sun.Range)
        return false;
    if (a_Sun.RangeKind == 1 || d <= a_Sun.InnerRange)
        return true;
    if (a_Sun.InnerRange > 0.0f && a_Sun.InnerRange < a_Sun.Range)
        a_Factor = 1.0f - (d - a_Sun.InnerRange) / (a_Sun.Range - a_Sun.InnerRange);
    else if (a_Sun.Range > 0.0f)
        a_Factor = 1.0f - d / a_Sun.Range;
    else
        // A zero range holds only its own origin (d is 0 here): full strength
        // rather than a division by zero.
        a_Factor = 1.0f;
    return true;
}

bool CFindSunResult::FindAmong(const Vec3d& a_Point, KovoSunEntity* const* a_Suns, int a_Count,
                               const LineTest& a_IsLineFree)
{
    Clear();
    for (int i = 0; i < a_Count; ++i)
    {
        KovoSunEntity* sun = a_Suns[i];
        if (sun == nullptr)
            continue;
        float factor = 0.0f;
        if (!SunFactor(*sun, a_Point, factor))
            continue;
        if (!a_IsLineFree(sun->Origin, a_Point))
            continue;
        const float score = (sun->Color.b + sun->Color.g + sun->Color.r) *
                            static_cast<float>(sun->Brightness) * factor;
        if (m_Sun == nullptr || score > m_Score)
        {
            m_Sun = sun;
            m_Index = i;
            m_Factor = factor;
            m_Score = score;
        }
    }
    return m_Sun != nullptr;
}
