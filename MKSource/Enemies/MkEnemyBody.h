// What the bodies of the standing and the walking enemies share beside the
// actor they are: the enemy they show (not owned), freezing that enemy with
// the body, asking it for its collision box whenever the body's boxes are
// measured anew, and a place in the hero's target list while the body is in
// a sub-level.
#pragma once

#include "IMkEnemyBody.h"

#include "NaloRCPointer.h"

#include <utility>

class CKovoGO;
class CKovoSubLevel;
class CMkEnemy;

// The enemy's and the target list's side of the body, out of line.
void MkFreezeEnemyOfBody(CMkEnemy* a_Owner, bool a_Frozen);
void MkAskEnemyForBox(CMkEnemy* a_Owner);
// The body joins the hero's target list (a_Join) or leaves it; nothing
// without a list.
void MkListEnemyBody(CKovoGO* a_Body, bool a_Join);

template <class Actor>
class CMkEnemyBody : public Actor, public IMkEnemyBody
{
public:
    // The actor is made of a_Args.
    template <class... Args>
    explicit CMkEnemyBody(CMkEnemy* a_Owner, Args&&... a_Args)
        : Actor(std::forward<Args>(a_Args)...), m_Owner(a_Owner)
    {
    }
    ~CMkEnemyBody() override { MkListEnemyBody(this, false); }

    CMkEnemy* GetOwner() const override { return m_Owner; }
    // The enemy is frozen with its body.
    void Freeze() override
    {
        m_Frozen = true;
        MkFreezeEnemyOfBody(m_Owner, true);
    }
    void UnFreeze() override
    {
        m_Frozen = false;
        MkFreezeEnemyOfBody(m_Owner, false);
    }
    bool IsFrozen() const override { return m_Frozen; }
    void ClearOwner() override { m_Owner = nullptr; }

    void UpdateBoundingBox() override
    {
        Actor::UpdateBoundingBox();
        MkAskEnemyForBox(m_Owner);
    }
    // Asked again once the extent box is measured, so a kind's own box lasts.
    void UpdateExtBox() override
    {
        Actor::UpdateExtBox();
        MkAskEnemyForBox(m_Owner);
    }

protected:
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override
    {
        Actor::DoOnSubLevelChange(a_Old, a_New);
        MkListEnemyBody(this, a_New.IsNotNull());
    }

    CMkEnemy* m_Owner;
    bool m_Frozen = false;
};
