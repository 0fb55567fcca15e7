// Following a game object over the graph.
#include "KovoGMS_FollowGameObject.h"

#include "KovoCursorActor.h"
#include "KovoWayPointSystem.h"

#include "KovoGameObject.h"

#include "NaloAssert.h"

// The way point is looked up at once, so GetObjectWayPointId has a value before the first step.
CKovoGMS_FollowGameObject::CKovoGMS_FollowGameObject(CKovoCursorActor* a_CursorActor,
                                                     CNaloRCPointer<CKovoObjectReference> a_GameObject)
    : CKovoCursorMoveState(a_CursorActor), m_GameObject(a_GameObject)
{
    NALO_ASSERT_TEXT(m_GameObject.IsNotNull(), "m_GameObject != NULL", "Can not move to NULL object");
    UpdateWayPoint();
}

CKovoGO* CKovoGMS_FollowGameObject::GetGameObject() const
{
    NALO_ASSERT_TEXT(m_GameObject.IsNotNull(), "m_Pointer", "");
    // The dynamic_cast gives null when the referenced object is gone or is not a CKovoGO.
    return dynamic_cast<CKovoGO*>(m_GameObject->GetObject());
}

void CKovoGMS_FollowGameObject::UpdateWayPoint()
{
    // Once the object is gone the way point found last stays.
    if (CKovoGO* object = GetGameObject())
        m_WayPointId = GetCursorActor()->GetWayPointCursor().GetWayPointSystem()->FindNearestWayPoint(
            object->GetPosition(), 99999.9f, 0.0f);
}

bool CKovoGMS_FollowGameObject::Update(int32_t)
{
    // The move is finished when the object is gone, or when the cursor stands on the last way
    // point found for the object.
    return GetGameObject() == nullptr || GetCursorActor()->GetWayPointCursor().GetWayPointId() == m_WayPointId;
}

CKovoWayPointId CKovoGMS_FollowGameObject::GetNextWayPointId()
{
    // The target way point is refreshed before each step, so a moving object is followed. With no
    // valid way point, the step returns INVALID_WAYPOINT_ID.
    UpdateWayPoint();
    if (!m_WayPointId.IsValid())
        return INVALID_WAYPOINT_ID;
    CKovoCursorActor* actor = GetCursorActor();
    return actor->GetWayPointCursor().GetCurrentWayPoint()->FindNextWayPointTo(m_WayPointId, actor);
}
