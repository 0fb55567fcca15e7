// One salvo of a shooting walker: the shoot motion played shot by shot, the
// shot when it reaches the kind's draw part, a wait between shots (none
// after the last); after each wait the walker stands still again. The
// kinds differ in how a shot starts, how it is fired and when it counts.
#pragma once

#include "MkMoveState.h"

class CMkShootingEnemy;

class CMkSalvoState : public CMkMoveState
{
public:
    enum Phase
    {
        PHASE_DRAWING = 0,
        PHASE_FIRED = 1,
        PHASE_BETWEEN = 2
    };

    explicit CMkSalvoState(CMkShootingEnemy& a_Enemy);

    int GetShots() const { return m_Times; }

protected:
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now) override;
    // Plays the shoot motion of the next shot and enters PHASE_DRAWING.
    virtual void Draw() = 0;
    // The shot, at the motion's draw part.
    virtual void Fire() = 0;
    // True once the shot's motion has ended.
    virtual bool ShotEnded();

    CMkShootingEnemy& m_Shooter;
    int m_Times;
    int m_CurrentTimes = 0;
};
