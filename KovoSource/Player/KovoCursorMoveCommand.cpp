// The cursor actor's move command.
#include "KovoCursorMoveCommand.h"

#include "KovoCursorActor.h"
#include "KovoGMS_FollowGameObject.h"
#include "KovoGMS_MoveAntiClockWise.h"
#include "KovoGMS_MoveClockWise.h"
#include "KovoGMS_MoveCloser.h"
#include "KovoGMS_MoveFurther.h"
#include "KovoGMS_MoveRandom.h"
#include "KovoGMS_MoveStandStill.h"
#include "KovoGMS_MoveToWayPoint.h"

#include "NaloAssert.h"

namespace
{
// Shared guard for the calls that read or drive the current move, which need a move state set by
// SetMoveState. The command starts without one, and Clear removes it again.
void AssertInitialized(bool a_Initialized)
{
    NALO_ASSERT_TEXT(a_Initialized, "IsInitialized()", "m_MoveState is not initialized");
}
} // namespace

// The actor is only pointed to, not owned. There is no move state yet, so IsDone is true, and
// IsFinished and HasFailed assert until one of the Move calls runs.
CKovoCursorMoveCommand::CKovoCursorMoveCommand(CKovoCursorActor* a_CursorActor) : m_CursorActor(a_CursorActor) {}

CKovoCursorMoveCommand::~CKovoCursorMoveCommand() = default;

// Each Move call builds its state on the heap and gives ownership to SetMoveState, which deletes
// whatever move was running.
void CKovoCursorMoveCommand::MoveStandStill(int32_t a_LifeTime)
{
    SetMoveState(KOVO_MOVE_STAND_STILL, new CKovoGMS_MoveStandStill(m_CursorActor, a_LifeTime));
}

void CKovoCursorMoveCommand::MoveClockWise(float a_Radius, int32_t a_LifeTime)
{
    SetMoveState(KOVO_MOVE_CLOCKWISE, new CKovoGMS_MoveClockWise(m_CursorActor, a_Radius, a_LifeTime));
}

void CKovoCursorMoveCommand::MoveAntiClockWise(float a_Radius, int32_t a_LifeTime)
{
    SetMoveState(KOVO_MOVE_ANTICLOCKWISE, new CKovoGMS_MoveAntiClockWise(m_CursorActor, a_Radius, a_LifeTime));
}

void CKovoCursorMoveCommand::MoveCloser(float a_Distance)
{
    SetMoveState(KOVO_MOVE_CLOSER, new CKovoGMS_MoveCloser(m_CursorActor, a_Distance));
}

void CKovoCursorMoveCommand::MoveFurther(float a_Distance)
{
    SetMoveState(KOVO_MOVE_FURTHER, new CKovoGMS_MoveFurther(m_CursorActor, a_Distance));
}

void CKovoCursorMoveCommand::MoveToWayPoint(CKovoWayPointId a_DestinationId)
{
    SetMoveState(KOVO_MOVE_TO_WAYPOINT, new CKovoGMS_MoveToWayPoint(m_CursorActor, a_DestinationId));
}

void CKovoCursorMoveCommand::FollowGameObject(CNaloRCPointer<CKovoObjectReference> a_GameObject)
{
    SetMoveState(KOVO_FOLLOW_GAME_OBJECT, new CKovoGMS_FollowGameObject(m_CursorActor, a_GameObject));
}

void CKovoCursorMoveCommand::MoveRandom(int32_t a_LifeTime)
{
    SetMoveState(KOVO_MOVE_RANDOM, new CKovoGMS_MoveRandom(m_CursorActor, a_LifeTime));
}

void CKovoCursorMoveCommand::SetMoveState(CKovoCursorMoveKind a_Kind, CKovoCursorMoveState* a_State)
{
    // The previous state is deleted here, before the new kind is recorded and the finished flag is
    // cleared.
    m_MoveState.reset(a_State);
    m_MoveKind = a_Kind;
    m_Finished = false;
    // Failure is decided at once: if the cursor already stands on a way point and the new state
    // offers no valid neighbour, HasFailed is true before the first frame.
    const bool ok = ChooseDestination();
    m_Failed = !ok;
    // Takes the cursor off the way point it stood on.
    if (ok)
        m_CursorActor->GetWayPointCursor().Advance(0);
}

// Only the state is dropped. The kind, the flags and the target stay, but IsDone becomes true and
// the asserting getters must not be called.
void CKovoCursorMoveCommand::Clear() { m_MoveState.reset(); }

bool CKovoCursorMoveCommand::IsFinished() const
{
    AssertInitialized(IsInitialized());
    return m_Finished;
}

bool CKovoCursorMoveCommand::HasFailed() const
{
    AssertInitialized(IsInitialized());
    return m_Failed;
}

// Does not assert, so it can be polled whether or not a move is set.
bool CKovoCursorMoveCommand::IsDone() const { return !IsInitialized() || m_Failed || m_Finished; }

// The result comes from the cursor's destination, not straight from the state. While the cursor is
// between way points, the earlier destination stands, so the move fails only when the destination
// the cursor holds is invalid.
bool CKovoCursorMoveCommand::ChooseDestination()
{
    AssertInitialized(IsInitialized());
    CKovoWayPointCursor& cursor = m_CursorActor->GetWayPointCursor();
    // Between way points the cursor keeps walking to its earlier destination.
    if (cursor.IsAtWayPoint())
        cursor.SetDestination(m_MoveState->GetNextWayPointId());
    return cursor.GetDestinationWayPointId().IsValid();
}

// The step comes before the time here, unlike the actor's frame call. The actor is first placed at
// the cursor, then the destination and the failure are worked out again, then the state is
// updated. The cursor advances only while the move is neither finished nor failed, and because
// m_Failed is recomputed every frame, a failed move can resume once a neighbour is free.
void CKovoCursorMoveCommand::DoOnFrameCall(int32_t a_Step, int32_t a_Now)
{
    AssertInitialized(IsInitialized());
    m_CursorActor->MoveToCursor();
    const bool ok = ChooseDestination();
    m_Failed = !ok;
    m_Finished = m_MoveState->Update(a_Now);
    if (!m_Finished && !m_Failed)
        m_CursorActor->GetWayPointCursor().Advance(a_Step);
}
