// The sun that lights a point: of the level's "Sun" entities whose range
// holds the point and whose line of sight to it is free, the one with the
// highest colour sum x brightness x strength. Actor lighting reads the sun
// and the strength.
#pragma once

#include "EntityName.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// The record of a "Sun" entity as the entity loader lays it out.
struct KovoSunEntity
{
    Vec3d Origin;
    int32_t Unused12;
    geRGBA Color;
    int32_t Brightness;
    // 0 everywhere at full strength, 1 within the range at full strength,
    // 2 and above within the range with fall-off beyond the inner range.
    int32_t RangeKind;
    float Range;
    float InnerRange;
    int32_t Unused48;
    // Position in the sub-level's "Sun" set, written by the world loader.
    int32_t Index;
};
static_assert(offsetof(KovoSunEntity, Color) == 16);
static_assert(offsetof(KovoSunEntity, Brightness) == 32);
static_assert(offsetof(KovoSunEntity, RangeKind) == 36);
static_assert(offsetof(KovoSunEntity, Range) == 40);
static_assert(offsetof(KovoSunEntity, InnerRange) == 44);
static_assert(offsetof(KovoSunEntity, Index) == 52);

// The entity class "Sun" with the record's layout; the world loader numbers
// these entities and the search reads them.
const CEntityName& GetSunEntityName();

class CFindSunResult : public CNaloObject
{
public:
    // Whether the line between two points is free (IsLineFreeInSubLevel).
    using LineTest = std::function<bool(const Vec3d& a_From, const Vec3d& a_To)>;

    CFindSunResult() = default;
    ~CFindSunResult() override = default;

    void Clear();

    // Searches the suns in set order; on equal scores the earlier one stays.
    // True when a sun applies.
    bool FindAmong(const Vec3d& a_Point, KovoSunEntity* const* a_Suns, int a_Count,
                   const LineTest& a_IsLineFree);

    // FindAmong over the sub-level's "Sun" entities; asserts "m_Pointer" for
    // a null sub-level.
    template <class TSubLevel>
    bool Find(const Vec3d& a_Point, CNaloRCPointer<TSubLevel> a_SubLevel, const LineTest& a_IsLineFree)
    {
        TSubLevel* subLevel = a_SubLevel.operator->();
        auto* suns = subLevel->GetEntityList().GetEntityList(GetSunEntityName());
        const int count = suns->GetCount();
        KovoSunEntity* small[16];
        KovoSunEntity** list = count <= 16 ? small : new KovoSunEntity*[static_cast<size_t>(count)];
        for (int i = 0; i < count; ++i)
            list[i] = static_cast<KovoSunEntity*>(suns->GetEntity(i));
        const bool found = FindAmong(a_Point, list, count, a_IsLineFree);
        if (list != small)
            delete[] list;
        return found;
    }

    // The sun's strength at the point, 0..1; false when the point lies
    // beyond its range.
    static bool SunFactor(const KovoSunEntity& a_Sun, const Vec3d& a_Point, float& a_Factor);

    KovoSunEntity* m_Sun = nullptr;
    int32_t m_Index = -1;
    float m_Factor = 0.0f;
    float m_Score = 0.0f;
};
