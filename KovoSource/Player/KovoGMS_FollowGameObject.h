// Walk to the way point nearest a game object, following it as it moves,
// until the cursor stands there or the object is gone.
#pragma once

#include "KovoCursorMoveState.h"

#include "KovoObjectReference.h"

#include "NaloRCPointer.h"

class CKovoGO;

class CKovoGMS_FollowGameObject : public CKovoCursorMoveState
{
public:
    // Asserts "m_GameObject != NULL".
    CKovoGMS_FollowGameObject(CKovoCursorActor* a_CursorActor, CNaloRCPointer<CKovoObjectReference> a_GameObject);
    bool Update(int32_t a_Now) override;
    CKovoWayPointId GetNextWayPointId() override;
    CKovoWayPointId GetObjectWayPointId() const { return m_WayPointId; }

private:
    // The live object, or null once it is gone.
    CKovoGO* GetGameObject() const;
    void UpdateWayPoint();

    CNaloRCPointer<CKovoObjectReference> m_GameObject;
    CKovoWayPointId m_WayPointId;
};
