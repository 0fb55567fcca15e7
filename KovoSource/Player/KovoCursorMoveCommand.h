// The move a cursor actor walks the way-point graph under: it holds one
// move state at a time, asks it at every way point for the next neighbour,
// advances the actor's cursor along the chosen link every frame and reports
// whether the move has finished or failed (no free neighbour to go to).
#pragma once

#include "KovoCursorMoveState.h"

#include "KovoObjectReference.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <cstdint>
#include <memory>

class CKovoCursorActor;

class CKovoCursorMoveCommand : public CNaloObject
{
public:
    // The actor is not owned.
    explicit CKovoCursorMoveCommand(CKovoCursorActor* a_CursorActor);
    ~CKovoCursorMoveCommand() override;

    CKovoCursorMoveCommand(const CKovoCursorMoveCommand&) = delete;
    CKovoCursorMoveCommand& operator=(const CKovoCursorMoveCommand&) = delete;

    // Life times in ms of game time, KOVOTIME_NONE for ever.
    void MoveStandStill(int32_t a_LifeTime);
    void MoveClockWise(float a_Radius, int32_t a_LifeTime);
    void MoveAntiClockWise(float a_Radius, int32_t a_LifeTime);
    void MoveCloser(float a_Distance);
    void MoveFurther(float a_Distance);
    void MoveToWayPoint(CKovoWayPointId a_DestinationId);
    void FollowGameObject(CNaloRCPointer<CKovoObjectReference> a_GameObject);
    void MoveRandom(int32_t a_LifeTime);

    // Replaces the move (the state is owned from now on) and chooses a
    // destination at once.
    void SetMoveState(CKovoCursorMoveKind a_Kind, CKovoCursorMoveState* a_State);
    void Clear();
    bool IsInitialized() const { return m_MoveState != nullptr; }
    // Both assert "IsInitialized()".
    bool IsFinished() const;
    bool HasFailed() const;
    // No move, or it failed or finished.
    bool IsDone() const;
    CKovoCursorMoveKind GetMoveKind() const { return m_MoveKind; }
    CKovoCursorMoveState* GetMoveState() const { return m_MoveState.get(); }

    // The object the circling, closing and backing moves refer to.
    CNaloRCPointer<CKovoObjectReference> GetTarget() const { return m_Target; }
    void SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target) { m_Target = a_Target; }

    // The frame's step and the game time, both in ms.
    void DoOnFrameCall(int32_t a_Step, int32_t a_Now);

private:
    bool ChooseDestination();

    CKovoCursorActor* m_CursorActor;
    CKovoCursorMoveKind m_MoveKind = KOVO_MOVE_STAND_STILL;
    std::unique_ptr<CKovoCursorMoveState> m_MoveState;
    bool m_Finished = false;
    bool m_Failed = false;
    CNaloRCPointer<CKovoObjectReference> m_Target;
};
