// Circle the target clockwise at about the radius for a while.
#pragma once

#include "KovoCursorActor.h"
#include "KovoCursorMoveState.h"
#include "KovoWayPoint.h"

#include "KovoLifeTime.h"

// Update reports the move finished once m_LifeTime.Update returns false. Until then, each step
// goes to the neighbour that FindNeighbourAround picks around the actor's target position, on the
// side m_ClockWise chooses, at about m_Radius.
class CKovoGMS_MoveClockWise : public CKovoCursorMoveState
{
public:
    // The public constructor always circles clockwise.
    CKovoGMS_MoveClockWise(CKovoCursorActor* a_CursorActor, float a_Radius, int32_t a_LifeTime)
        : CKovoGMS_MoveClockWise(a_CursorActor, a_Radius, a_LifeTime, true)
    {
    }
    bool Update(int32_t a_Now) override { return !m_LifeTime.Update(a_Now); }
    CKovoWayPointId GetNextWayPointId() override
    {
        CKovoCursorActor* actor = GetCursorActor();
        return actor->GetWayPointCursor().GetCurrentWayPoint()->FindNeighbourAround(actor->GetTargetPosition(),
                                                                                    m_ClockWise, m_Radius, actor);
    }

protected:
    // Anticlockwise circling is the same walk on the other side.
    CKovoGMS_MoveClockWise(CKovoCursorActor* a_CursorActor, float a_Radius, int32_t a_LifeTime, bool a_ClockWise)
        : CKovoCursorMoveState(a_CursorActor), m_Radius(a_Radius), m_ClockWise(a_ClockWise), m_LifeTime(a_LifeTime)
    {
    }

private:
    float m_Radius;
    // False only through the protected constructor, which CKovoGMS_MoveAntiClockWise uses.
    bool m_ClockWise;
    CKovoLifeTime m_LifeTime;
};
