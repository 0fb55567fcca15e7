// The state chain of a cursor actor.
#include "KovoAIState.h"

#include "KovoGameObject.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

// The actor is only borrowed: it is never deleted here, and a null actor turns traces off and
// gives an empty name in them.
CKovoAIState::CKovoAIState(CKovoGO* a_CursorActor) : m_CursorActor(a_CursorActor) {}

// Deleting the sub-state runs its own destructor, which deletes its sub-state in turn, so the
// whole chain below goes.
CKovoAIState::~CKovoAIState() { delete m_SubState; }

bool CKovoAIState::IsDebugOn() const { return m_CursorActor != nullptr && m_CursorActor->GetTraceCommands(); }

const char* CKovoAIState::ActorName() const { return m_CursorActor ? m_CursorActor->GetName().c_str() : ""; }

void CKovoAIState::Initialize()
{
    DoInitialize();
    m_Initialized = true;
}

// A state finished before its first call is still initialised, but its frame step never runs.
void CKovoAIState::FrameCall(int32_t a_Step, int32_t a_Now)
{
    if (!m_Initialized)
    {
        if (IsDebugOn())
            NaloTrace("initializing %s state of CursorActor %s", GetName().c_str(), ActorName());
        Initialize();
    }
    if (IsDebugOn())
        NaloTrace("framecall for %s state of CursorActor %s with substateId %i", GetName().c_str(), ActorName(),
                  m_SubStateId);
    if (!m_Finished)
        DoFrameCall(a_Step, a_Now);
}

void CKovoAIState::SetSubState(int32_t a_Id, CKovoAIState* a_State)
{
    if (IsDebugOn())
        NaloTrace("setsubstate(%i) for %s state of CursorActor %s", a_Id, GetName().c_str(), ActorName());
    m_SubStateId = a_Id;
    // Passing the current sub-state again changes only the id; passing null deletes the old chain
    // and leaves none.
    if (a_State != m_SubState)
    {
        delete m_SubState;
        m_SubState = a_State;
    }
}

CKovoAIState* CKovoAIState::GetSubState() const
{
    NALO_ASSERT(m_SubState != 0);
    return m_SubState;
}

// Example: A holds B under id 3, and B got SetSubState(4, null); the walk stops at B and returns
// 4. A chain never given a sub-state returns -1.
int32_t CKovoAIState::GetDeepestSubStateId() const
{
    const CKovoAIState* state = this;
    while (state->m_SubState != nullptr)
        state = state->m_SubState;
    return state->m_SubStateId;
}
