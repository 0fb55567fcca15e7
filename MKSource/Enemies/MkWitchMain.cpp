#include "MkWitchMain.h"

#include "MkWitch.h"

CMkWitchMain::CMkWitchMain(CMkWitch& a_Enemy) : CMkShooterMainState(a_Enemy), m_Witch(a_Enemy) {}

void CMkWitchMain::EnterDie()
{
    m_Witch.FireScriptEventNoArgs("AfterDestroyCommand");
    m_Witch.Remove();
    // Nothing is left to do but go: a sub-state that does nothing.
    SetSubState(MS_DIE, std::make_unique<CMkEnemyIdle>(m_Witch));
}
