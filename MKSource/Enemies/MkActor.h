// The body of a standing enemy: an actor that passes the collisions and
// damage it receives to its enemy, asks the enemy for its collision box
// whenever its box is recomputed, can be frozen, and is a target of the
// hero while it is in a sub-level.
#pragma once

#include "IMkEnemyBody.h"

#include "KovoActor.h"

class CMkActor : public CKovoActor, public IMkEnemyBody
{
public:
    CMkActor(const std::string& a_Name, const std::string& a_ActorFileName, CMkEnemy* a_Owner);
    ~CMkActor() override;

    CMkEnemy* GetOwner() const override { return m_Owner; }
    // The enemy is frozen with its body.
    void Freeze() override;
    void UnFreeze() override;
    bool IsFrozen() const override { return m_Frozen; }
    void ClearOwner() override { m_Owner = nullptr; }

    void UpdateBoundingBox() override;
    // Asked again once the extent box is measured, so a kind's own box lasts.
    void UpdateExtBox() override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_GO) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

private:
    CMkEnemy* m_Owner;
    bool m_Frozen = false;
};
