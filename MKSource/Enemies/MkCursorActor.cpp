// A walking enemy's body.
#include "MkCursorActor.h"

#include "MKEnemy.h"

#include "Actor/Actor.h"

CMkCursorActor::CMkCursorActor(const std::string& a_Name, const std::string& a_ActorFileName,
                               CKovoWayPointSystem* a_WayPointSystem, CKovoWayPointId a_StartWayPointId,
                               CKovoCursorViewSettings a_ViewSettings, const CMkMoveInfo& a_MoveInfo,
                               CMkEnemy* a_Owner)
    : CMkEnemyBody(a_Owner, a_Name, a_ActorFileName, a_WayPointSystem, a_StartWayPointId, a_ViewSettings),
      m_MoveInfo(a_MoveInfo)
{
}

CMkCursorActor::~CMkCursorActor() = default;

void CMkCursorActor::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (IsInCameraRange())
        CKovoCursorActor::DoOnFrameCall(a_Now, a_Step);
}

void CMkCursorActor::DoOnCollide(CKovoGO* a_GO)
{
    // Unlike the standing body, collisions and damage are also dropped while the enemy is
    // inactive.
    if (!m_Frozen && m_Owner != nullptr && m_Owner->IsActive())
        m_Owner->OnCollide(a_GO);
}

void CMkCursorActor::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position)
{
    if (!m_Frozen && m_Owner != nullptr && m_Owner->IsActive())
        m_Owner->OnDamage(a_Amount, a_By, a_Position);
}

void CMkCursorActor::AdvanceMotion(int, int a_Step)
{
    if (m_Frozen)
    {
        GetWayPointCursor().SetSpeed(0.0f);
        return;
    }
    // The speed is set every step, so halting, clearing or unfreezing takes effect on the next
    // step without further calls.
    GetWayPointCursor().SetSpeed(m_Halted ? 0.0f : m_MoveInfo.GetSpeed());
    // A frozen body returns before this line; a halted one still advances its motion and animates
    // in place.
    m_Motion.Advance(a_Step);
}
