// Wander to free neighbours at random for a while.
#pragma once

#include "KovoCursorActor.h"
#include "KovoCursorMoveState.h"
#include "KovoWayPoint.h"

#include "KovoLifeTime.h"

class CKovoGMS_MoveRandom : public CKovoCursorMoveState
{
public:
    CKovoGMS_MoveRandom(CKovoCursorActor* a_CursorActor, int32_t a_LifeTime)
        : CKovoCursorMoveState(a_CursorActor), m_LifeTime(a_LifeTime)
    {
    }
    // Finished once m_LifeTime.Update, given a_Now, returns false.
    bool Update(int32_t a_Now) override { return !m_LifeTime.Update(a_Now); }
    CKovoWayPointId GetNextWayPointId() override
    {
        // Each step goes to whichever neighbour FindRandomNeighbour picks from the current way
        // point.
        return GetCursorActor()->GetWayPointCursor().GetCurrentWayPoint()->FindRandomNeighbour(GetCursorActor());
    }

private:
    CKovoLifeTime m_LifeTime;
};
