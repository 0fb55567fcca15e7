// The bone brute: a boss that stands idle until it notices the hero, then
// walks up, fires a salvo, plays its charge and walks up or fires again,
// salvo by salvo alternating bones and skulls. Only one hit in three hurts it.
#pragma once

#include "MkBrutus.h"

class CMkBoneBrutus : public CMkBrutus
{
public:
    CMkBoneBrutus(const std::string& a_Name, MkMovingEnemyEntity* a_Entity, CKovoWayPointSystem* a_WayPointSystem);

    // Its motions beyond the enemies' own.
    enum ExtraMotion
    {
        XM_CHARGE = 0,
        NR_EXTRA_MOTION = 1
    };
    static const char* GetExtraMotionName(int a_Index);

    bool HasMotion(int a_Type) override;
    void CreateMainState() override;
    // A bone, or a skull while the shots are skulls.
    void Fire(const Vec3d& a_GunPosition, const Vec3d& a_Direction) override;

    bool GetSkullShots() const { return m_SkullShots; }
    // Switches the kind of the next shots; the new kind (true: skulls).
    virtual bool ToggleShotKind();
    void SetExtraMotion(int a_Index, bool a_Loop, float a_Speed);

protected:
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;

private:
    bool m_SkullShots = false;
};
