// A standing enemy's body.
#include "MkActor.h"

#include "MKEnemy.h"
#include "MKTargetList.h"

#include "Actor/Actor.h"

CMkActor::CMkActor(const std::string& a_Name, const std::string& a_ActorFileName, CMkEnemy* a_Owner)
    : CKovoActor(a_Name, a_ActorFileName), m_Owner(a_Owner)
{
}

CMkActor::~CMkActor()
{
    if (CMkTargetList* targets = CMkTargetList::Instance())
        targets->RemoveActor(this);
}

void CMkActor::Freeze()
{
    m_Frozen = true;
    if (m_Owner != nullptr)
        m_Owner->Freeze();
}

void CMkActor::UnFreeze()
{
    m_Frozen = false;
    if (m_Owner != nullptr)
        m_Owner->UnFreeze();
}

void CMkActor::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (!m_Frozen)
        CKovoActor::DoOnFrameCall(a_Now, a_Step);
}

void CMkActor::DoOnCollide(CKovoGO* a_GO)
{
    if (!m_Frozen && m_Owner != nullptr)
        m_Owner->OnCollide(a_GO);
}

void CMkActor::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position)
{
    // A frozen standing enemy takes no damage.
    if (!m_Frozen && m_Owner != nullptr)
        m_Owner->OnDamage(a_Amount, a_By, a_Position);
}

void CMkActor::UpdateBoundingBox()
{
    CKovoActor::UpdateBoundingBox();
    if (m_Owner != nullptr)
        m_Owner->SetupCollisionBox();
}

void CMkActor::UpdateExtBox()
{
    CKovoActor::UpdateExtBox();
    if (m_Owner != nullptr)
        m_Owner->SetupCollisionBox();
}

void CMkActor::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoActor::DoOnSubLevelChange(a_Old, a_New);
    CMkTargetList* targets = CMkTargetList::Instance();
    if (targets == nullptr)
        return;
    if (a_New.IsNotNull())
        targets->AddActor(this);
    else
        targets->RemoveActor(this);
}
