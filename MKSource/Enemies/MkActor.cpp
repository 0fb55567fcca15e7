// A standing enemy's body.
#include "MkActor.h"

#include "MKEnemy.h"

// The owning enemy is kept in m_Owner and may be null; each handler below checks it before
// forwarding.
CMkActor::CMkActor(const std::string& a_Name, const std::string& a_ActorFileName, CMkEnemy* a_Owner)
    : CMkEnemyBody(a_Owner, a_Name, a_ActorFileName)
{
}

CMkActor::~CMkActor() = default;

void CMkActor::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // A frozen body skips the actor's whole frame work, so it neither moves nor animates until it
    // is unfrozen.
    if (!m_Frozen)
        CKovoActor::DoOnFrameCall(a_Now, a_Step);
}

void CMkActor::DoOnCollide(CKovoGO* a_GO)
{
    // Collisions reach the enemy only while the body is unfrozen and has an owner; otherwise they
    // are dropped.
    if (!m_Frozen && m_Owner != nullptr)
        m_Owner->OnCollide(a_GO);
}

void CMkActor::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position)
{
    // A frozen standing enemy takes no damage.
    if (!m_Frozen && m_Owner != nullptr)
        m_Owner->OnDamage(a_Amount, a_By, a_Position);
}
