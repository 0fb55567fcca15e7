// The mushroom brute's main state: the shooting walkers' fight, and idle
// without limit, standing still, instead of wandering.
#pragma once

#include "MkShooterState.h"

class CMkMushroomBrutus;

class CMkMushroomMainState : public CMkShooterMainState
{
public:
    explicit CMkMushroomMainState(CMkMushroomBrutus& a_Enemy);

    void EnterDefault() override;

protected:
    CMkMushroomBrutus& m_Brute;
};
