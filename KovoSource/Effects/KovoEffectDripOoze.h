// A level object that lets drops of ooze fall from a point (a ceiling, say)
// at random intervals, each with a dripping sound as it forms. Placed as an
// "EffectDripOoze" entity; "enable" and "disable" switch the dripping, drops
// already falling go on.
#pragma once

#include "KovoGameObject.h"
#include "KovoLifeTime.h"

#include "EntityName.h"
#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <cstdint>

// The "EffectDripOoze" record as the game reads it (checked against the
// world's class).
struct KovoDripOozeEntity
{
    Vec3d origin;
    const char* NaloName;
    const char* GroupName;
    float DropSize;        // the drop's sprite scale is this × 0.05
    float DropIntervalMin; // seconds between two drops
    float DropIntervalMax;
    const char* DropBitmapFileName;
    const char* AlphaBitmapFileName; // empty: the drop bitmap keeps its own alpha
    int32_t Enabled;
};

class CKovoEffectDripOoze : public CKovoGO
{
public:
    CKovoEffectDripOoze(const std::string& a_Name, KovoDripOozeEntity* a_Entity);
    ~CKovoEffectDripOoze() override;

    static const CEntityName& GetEntityName();
    static CKovoGO* CreateFromEntity(KovoDripOozeEntity* a_Entity);

    Vec3d GetPosition() override { return m_DripPoint; }
    bool SetPosition(const Vec3d& a_Position) override;

    const CNaloRCPointer<CKovoBitmap>& GetDropBitmap() const { return m_DropBitmap; }
    const CKovoLifeTime& GetDripTimer() const { return m_DripTimer; }
    float GetIntervalMin() const { return m_IntervalMin; }
    float GetIntervalMax() const { return m_IntervalMax; }

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    void LoadBitmaps();
    // A negative interval is reported and taken as 0.
    float CheckInterval(float a_Seconds, const char* a_Field) const;
    void MakeDrop();

    KovoDripOozeEntity* m_Entity;
    float m_IntervalMin;
    float m_IntervalMax;
    CKovoLifeTime m_DripTimer{KOVOTIME_NONE};
    CNaloRCPointer<CKovoBitmap> m_DropBitmap;
    Vec3d m_DripPoint;
};
