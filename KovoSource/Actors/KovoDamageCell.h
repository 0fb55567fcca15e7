// An animation cell that hurts what is around its context object for as
// long as it acts (the blast of an explosion): the player and every actor
// in reach whose box is in sight take damage per second falling linearly
// from the full amount at the centre to nothing at the radius.
#pragma once

#include "KovoAnimationCell.h"

#include "Engine/Vec3d.h"

#include <string>

class CKovoGOFilter;

class CKovoDamageCell : public CKovoAnimationCell
{
public:
    CKovoDamageCell(int32_t a_StartTime, const std::string& a_GameObjectName, float a_DamagePerSecond);
    ~CKovoDamageCell() override;

    // Asserts "a_Radius >= 0".
    void SetRadius(int32_t a_Radius);
    int32_t GetRadius() const { return m_Radius; }
    float GetDamagePerSecond() const { return m_DamagePerSecond; }
    // Takes ownership (none damages every actor found); the filter held
    // before is deleted.
    void SetFilter(CKovoGOFilter* a_Filter);
    const CKovoGOFilter* GetFilter() const { return m_Filter; }
    // Kept only: the damage is measured from the context object.
    void SetCenter(float a_X, float a_Y, float a_Z) { m_Center = Vec3d{a_X, a_Y, a_Z}; }

    // The share of a frame of a_Step ms at a distance: (1 - d / r) · step ·
    // dps · 0.001; asserts "a_Time != KOVOTIME_NONE".
    float DamageAt(float a_Distance, int32_t a_Step) const;

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    const char* GetClassName() const override { return "CKovoDamageCell"; }

private:
    std::string m_GameObjectName;
    int32_t m_Radius = 0;
    float m_DamagePerSecond;
    CKovoGOFilter* m_Filter = nullptr;
    Vec3d m_Center = {0.0f, 0.0f, 0.0f};
};
