// The touching walker: damage by contact.
#include "MkTouchingEnemy.h"

#include "MkToucherState.h"

#include "KovoClock.h"

CMkTouchingEnemy::CMkTouchingEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName,
                                   CKovoWayPointSystem* a_WayPointSystem, MkMovingEnemyEntity* a_Entity,
                                   const std::string& a_KindName)
    : CMkMovingEnemy(a_ObjectName, a_ActorFileName, a_WayPointSystem, a_Entity, a_KindName), m_TouchInfo(a_KindName)
{
}

CMkTouchingEnemy::~CMkTouchingEnemy() = default;

void CMkTouchingEnemy::CreateMainState()
{
    SetMainState(std::make_unique<CMkToucherMainState>(*this));
}

bool CMkTouchingEnemy::HasMotion(int a_Type)
{
    // Touching walkers never shoot; every other motion is left to CMkMovingEnemy.
    if (a_Type == EM_SHOOT)
        return false;
    return CMkMovingEnemy::HasMotion(a_Type);
}

void CMkTouchingEnemy::DoOnCollide(CKovoGO* a_Other)
{
    CMkMovingEnemy::DoOnCollide(a_Other);
    // The base collision handling always runs first; damage follows only when the enemy is alive,
    // has a target and touches that very target.
    if (IsDead() || a_Other == nullptr || GetTargetObject() == nullptr)
        return;
    if (!IsTargetObject(a_Other))
        return;
    const int32_t now = MODULE_Clock.GetTime();
    // A value of -1 means it has never touched anything. The gap is taken in 64 bits so the
    // subtraction cannot overflow; with the last touch at 5000, a touch at 5999 does nothing and
    // one at 6000 hurts.
    if (m_LastTouchTime == -1 || static_cast<int64_t>(now) - m_LastTouchTime >= TOUCH_INTERVAL)
    {
        a_Other->OnDamage(m_TouchInfo.GetDamage(), this, nullptr);
        m_LastTouchTime = now;
    }
}
