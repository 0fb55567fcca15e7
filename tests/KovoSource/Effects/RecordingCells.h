// Recording stand-ins for the classes the level effects reach through seams
// (the explosion's shockwave, damage, light, rubble and spark-thrower cells,
// and dynamic lights): each keeps the description it was made from and the
// times it acted. The damage cell deals its damage per second times the
// step to every recording object within its radius of its target, so a test
// sees the amounts the explosion's timeline asks for.
#pragma once

#include "IKovoExplosionCells.h"
#include "IKovoLight.h"

#include "KovoAnimationCell.h"
#include "KovoGOFilter.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"

#include "GameTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace effectstest
{
class CRecordingCell : public CKovoAnimationCell
{
public:
    CRecordingCell(const char* a_Kind, int32_t a_StartTime, const std::string& a_Target)
        : CKovoAnimationCell(a_StartTime), m_Kind(a_Kind), m_Target(a_Target)
    {
    }
    // Every frame call records its time. Only a damage cell that is given a context deals damage.
    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override
    {
        m_Acted.push_back(a_Time);
        // The comparison goes through std::string because m_Kind is a plain pointer, so comparing
        // contents is what is needed.
        if (m_Kind == std::string("CKovoDamageCell") && a_Context != nullptr)
            Damage(a_Step, a_Context);
        (void)a_FirstCall;
    }
    const char* GetClassName() const override { return m_Kind; }

    // Points at the literal that the maker passed in, and is not owned by the cell.
    const char* m_Kind;
    std::string m_Target;
    std::vector<int32_t> m_Acted;
    // Only the description that matches m_Kind is filled in; the others keep their default values.
    KovoShockwaveCellDescription m_Shockwave;
    float m_DamagePerSecond = 0.0f;
    int32_t m_Radius = 0;
    bool m_HasFilter = false;
    KovoCreateLightCellDescription m_Light;
    KovoRubbleCellDescription m_Rubble;
    KovoSparkGeneratorGeneratorCellDescription m_Thrower;

private:
    // The centre is the context's position, not m_Target. Any recording object within the radius,
    // boundary included, takes damage, the context itself among them if it is one. For example,
    // 200 per second over a 50 ms step gives 200 × 50 × 0.001 = 10.
    void Damage(int32_t a_Step, CKovoGO* a_Context)
    {
        const Vec3d centre = a_Context->GetPosition();
        for (CKovoGOListIterator it = a_Context->GetSubLevel()->GetGameObjectList(); it.IsValid(); it.Next())
            if (auto* victim = dynamic_cast<gametest::CRecordingGO*>(it.Get()))
            {
                const Vec3d place = victim->GetPosition();
                if (Vec3d_Distance(&centre, &place) <= static_cast<float>(m_Radius))
                    victim->OnDamage(m_DamagePerSecond * static_cast<float>(a_Step) * 0.001f, a_Context, &centre);
            }
    }
};

// Every cell made since InstallRecordingSeams last cleared the list. The vector holds the pointers
// without owning them.
inline std::vector<CRecordingCell*> g_Cells;

inline CRecordingCell* NewCell(const char* a_Kind, int32_t a_Start, const std::string& a_Target)
{
    auto* cell = new CRecordingCell(a_Kind, a_Start, a_Target);
    g_Cells.push_back(cell);
    return cell;
}

inline CKovoAnimationCell* MakeShockwave(const KovoShockwaveCellDescription& a_Description)
{
    CRecordingCell* cell = NewCell("CKovoShockwaveCell", a_Description.StartTime, a_Description.Target);
    cell->m_Shockwave = a_Description;
    return cell;
}
// Takes a non-const reference so that it can reset the filter: the cell only records whether a
// filter was given, then drops it.
inline CKovoAnimationCell* MakeDamage(KovoDamageCellDescription& a_Description)
{
    CRecordingCell* cell = NewCell("CKovoDamageCell", a_Description.StartTime, a_Description.Target);
    cell->m_DamagePerSecond = a_Description.DamagePerSecond;
    cell->m_Radius = a_Description.Radius;
    cell->m_HasFilter = a_Description.Filter != nullptr;
    a_Description.Filter.reset();
    return cell;
}
inline CKovoAnimationCell* MakeLightCell(const KovoCreateLightCellDescription& a_Description)
{
    CRecordingCell* cell = NewCell("CKovoCreateLightCell", a_Description.StartTime, a_Description.Target);
    cell->m_Light = a_Description;
    return cell;
}
inline CKovoAnimationCell* MakeRubble(const KovoRubbleCellDescription& a_Description)
{
    CRecordingCell* cell = NewCell("CKovoRubbleCell", a_Description.StartTime, a_Description.Target);
    cell->m_Rubble = a_Description;
    return cell;
}
inline CKovoAnimationCell* MakeThrower(const KovoSparkGeneratorGeneratorCellDescription& a_Description)
{
    CRecordingCell* cell = NewCell("CKovoSparkGeneratorGeneratorCell", a_Description.StartTime, a_Description.Target);
    cell->m_Thrower = a_Description;
    return cell;
}

// A dynamic light that keeps what it was made with.
class CRecordingLight : public gametest::CRecordingGO, public IKovoLight
{
public:
    // Every light made registers itself in s_Made, so a test can find it after the effect has
    // created it.
    CRecordingLight(const std::string& a_Name, const KovoLightDescription& a_Description)
        : CRecordingGO(a_Name), m_Description(a_Description)
    {
        s_Made.push_back(this);
    }
    CKovoGO* GetGameObject() override { return this; }
    void SetLifeTime(int32_t a_LifeTime) override { m_LifeTime = a_LifeTime; }
    bool SetPosition(const Vec3d& a_Position) override { return CRecordingGO::SetPosition(a_Position); }
    void SetColor(const float a_Color[4]) override { std::copy(a_Color, a_Color + 4, m_Color); }

    static IKovoLight* Make(const std::string& a_Name, const KovoLightDescription& a_Description)
    {
        return new CRecordingLight(a_Name, a_Description);
    }

    KovoLightDescription m_Description;
    // Stays at -2 until SetLifeTime is called, so a test can tell whether it ever was.
    int32_t m_LifeTime = -2;
    float m_Color[4] = {0, 0, 0, 0};
    static inline std::vector<CRecordingLight*> s_Made;
};

// Clears the earlier records, then points every cell seam and the light seam at the recording
// makers. Call it before the effects run.
inline void InstallRecordingSeams()
{
    g_Cells.clear();
    CRecordingLight::s_Made.clear();
    IKovoShockwaveCell::Seam::Install(MakeShockwave);
    IKovoDamageCell::Seam::Install(MakeDamage);
    IKovoCreateLightCell::Seam::Install(MakeLightCell);
    IKovoRubbleCell::Seam::Install(MakeRubble);
    IKovoSparkGeneratorGeneratorCell::Seam::Install(MakeThrower);
    IKovoLight::Seam::Install(CRecordingLight::Make);
}
} // namespace effectstest
