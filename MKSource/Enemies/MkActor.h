// The body of a standing enemy: an actor that passes the collisions and
// damage it receives to its enemy, asks the enemy for its collision box
// whenever its box is recomputed, can be frozen, and is a target of the
// hero while it is in a sub-level.
#pragma once

#include "MkEnemyBody.h"

#include "KovoActor.h"

class CMkActor : public CMkEnemyBody<CKovoActor>
{
public:
    CMkActor(const std::string& a_Name, const std::string& a_ActorFileName, CMkEnemy* a_Owner);
    ~CMkActor() override;

protected:
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnCollide(CKovoGO* a_GO) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
};
