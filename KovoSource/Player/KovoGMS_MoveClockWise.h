// Circle the target clockwise at about the radius for a while.
#pragma once

#include "KovoCursorActor.h"
#include "KovoCursorMoveState.h"
#include "KovoWayPoint.h"

#include "KovoLifeTime.h"

class CKovoGMS_MoveClockWise : public CKovoCursorMoveState
{
public:
    CKovoGMS_MoveClockWise(CKovoCursorActor* a_CursorActor, float a_Radius, int32_t a_LifeTime)
        : CKovoCursorMoveState(a_CursorActor), m_Radius(a_Radius), m_LifeTime(a_LifeTime)
    {
    }
    bool Update(int32_t a_Now) override { return !m_LifeTime.Update(a_Now); }
    CKovoWayPointId GetNextWayPointId() override
    {
        CKovoCursorActor* actor = GetCursorActor();
        return actor->GetWayPointCursor().GetCurrentWayPoint()->FindNeighbourAround(actor->GetTargetPosition(), true,
                                                                                    m_Radius, actor);
    }

private:
    float m_Radius;
    CKovoLifeTime m_LifeTime;
};
