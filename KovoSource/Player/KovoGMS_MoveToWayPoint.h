// Walk the graph to a given way point.
#pragma once

#include "KovoCursorActor.h"
#include "KovoCursorMoveState.h"
#include "KovoWayPoint.h"

#include "NaloAssert.h"

class CKovoGMS_MoveToWayPoint : public CKovoCursorMoveState
{
public:
    CKovoGMS_MoveToWayPoint(CKovoCursorActor* a_CursorActor, CKovoWayPointId a_DestinationWayPointId)
        : CKovoCursorMoveState(a_CursorActor), m_DestinationWayPointId(a_DestinationWayPointId)
    {
        // An invalid destination is asserted here, since Update compares way point ids against it.
        NALO_ASSERT_TEXT(m_DestinationWayPointId.IsValid(), "m_DestinationWayPointId.IsValid()",
                         "Can not move to invalid way point");
    }
    bool Update(int32_t) override
    {
        // Finished only when the cursor's way point id equals the destination.
        return GetCursorActor()->GetWayPointCursor().GetWayPointId() == m_DestinationWayPointId;
    }
    CKovoWayPointId GetNextWayPointId() override
    {
        CKovoCursorActor* actor = GetCursorActor();
        // Each step takes the way point that FindNextWayPointTo gives from the current one towards
        // the destination.
        return actor->GetWayPointCursor().GetCurrentWayPoint()->FindNextWayPointTo(m_DestinationWayPointId, actor);
    }

private:
    CKovoWayPointId m_DestinationWayPointId;
};
