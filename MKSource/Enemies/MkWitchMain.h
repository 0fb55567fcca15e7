// The witch's main state: the shooting walkers' fight, the walkers'
// wandering, and an end of her own: no death motion and no fade.
#pragma once

#include "MkShooterState.h"

class CMkWitch;

class CMkWitchMain : public CMkShooterMainState
{
public:
    explicit CMkWitchMain(CMkWitch& a_Enemy);

    // "AfterDestroyCommand" to the level script, then she is removed at once.
    void EnterDie() override;

protected:
    CMkWitch& m_Witch;
};
