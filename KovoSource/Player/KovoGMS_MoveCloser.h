// Close in on the target until nearer than the distance.
#pragma once

#include "KovoCursorActor.h"
#include "KovoCursorMoveState.h"
#include "KovoWayPoint.h"

class CKovoGMS_MoveCloser : public CKovoCursorMoveState
{
public:
    CKovoGMS_MoveCloser(CKovoCursorActor* a_CursorActor, float a_Distance)
        : CKovoCursorMoveState(a_CursorActor), m_Distance(a_Distance)
    {
    }
    // The distance is measured from the cursor's position and the test is strict. With m_Distance
    // 100, a cursor exactly 100 from the target keeps moving.
    bool Update(int32_t) override
    {
        const Vec3d cursor = GetCursorActor()->GetWayPointCursor().GetPosition();
        const Vec3d target = GetCursorActor()->GetTargetPosition();
        return Vec3d_Distance(&cursor, &target) < m_Distance;
    }
    CKovoWayPointId GetNextWayPointId() override
    {
        CKovoCursorActor* actor = GetCursorActor();
        // Each step goes to the neighbour that FindCloserNeighbour picks towards the target
        // position.
        return actor->GetWayPointCursor().GetCurrentWayPoint()->FindCloserNeighbour(actor->GetTargetPosition(), actor);
    }

private:
    float m_Distance;
};
