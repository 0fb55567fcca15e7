// Stand on the way point for a while (KOVOTIME_NONE: for ever).
#pragma once

#include "KovoCursorMoveState.h"

#include "KovoLifeTime.h"

class CKovoGMS_MoveStandStill : public CKovoCursorMoveState
{
public:
    CKovoGMS_MoveStandStill(CKovoCursorActor* a_CursorActor, int32_t a_LifeTime)
        : CKovoCursorMoveState(a_CursorActor), m_LifeTime(a_LifeTime)
    {
    }
    bool Update(int32_t a_Now) override { return !m_LifeTime.Update(a_Now); }
    // No destination: the move reads failed while it stands.
    CKovoWayPointId GetNextWayPointId() override { return INVALID_WAYPOINT_ID; }

private:
    CKovoLifeTime m_LifeTime;
};
