// One move of a cursor actor: which neighbour to walk to next whenever the
// cursor stands on a way point, and whether the move is finished.
#pragma once

#include "KovoWayPointId.h"

#include "NaloObject.h"

#include <cstdint>

class CKovoCursorActor;

// The kind of a cursor actor's current move.
enum CKovoCursorMoveKind : int32_t
{
    KOVO_MOVE_STAND_STILL = 0,
    KOVO_MOVE_CLOCKWISE = 1,
    KOVO_MOVE_ANTICLOCKWISE = 2,
    KOVO_MOVE_CLOSER = 3,
    KOVO_MOVE_FURTHER = 4,
    KOVO_MOVE_TO_WAYPOINT = 5,
    KOVO_FOLLOW_GAME_OBJECT = 6,
    KOVO_MOVE_RANDOM = 7
};

class CKovoCursorMoveState : public CNaloObject
{
public:
    // The actor is not owned.
    explicit CKovoCursorMoveState(CKovoCursorActor* a_CursorActor) : m_CursorActor(a_CursorActor) {}
    ~CKovoCursorMoveState() override = default;

    CKovoCursorMoveState(const CKovoCursorMoveState&) = delete;
    CKovoCursorMoveState& operator=(const CKovoCursorMoveState&) = delete;

    // a_Now in ms of game time; true once the move is finished.
    virtual bool Update(int32_t a_Now) = 0;
    // Asked only while the cursor stands on a way point; invalid for none.
    virtual CKovoWayPointId GetNextWayPointId() = 0;

    CKovoCursorActor* GetCursorActor() const { return m_CursorActor; }

private:
    CKovoCursorActor* m_CursorActor;
};
