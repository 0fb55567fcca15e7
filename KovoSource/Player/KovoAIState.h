// One state of a cursor actor's behaviour, with at most one sub-state below
// it, so that behaviour forms a chain. Concrete states belong to the game's
// enemies; the framework fixes initialisation on first use, the frame call,
// the replacement of sub-states and the debug traces.
#pragma once

#include "NaloObject.h"

#include <cstdint>
#include <string>

class CKovoGO;

class CKovoAIState : public CNaloObject
{
public:
    // The actor whose state this is; not owned.
    explicit CKovoAIState(CKovoGO* a_CursorActor);
    // Deletes the sub-state and so the whole chain below.
    ~CKovoAIState() override;

    CKovoAIState(const CKovoAIState&) = delete;
    CKovoAIState& operator=(const CKovoAIState&) = delete;

    virtual void DoInitialize() = 0;
    virtual void DoFrameCall(int32_t a_Step, int32_t a_Now) = 0;
    // The state's name in traces.
    virtual std::string GetName() const = 0;

    void Initialize();
    // Initialises on the first call; the frame step runs while not finished.
    // The sub-state is not called here: a state calls it from its own step.
    void FrameCall(int32_t a_Step, int32_t a_Now);

    bool IsInitialized() const { return m_Initialized; }
    bool IsFinished() const { return m_Finished; }
    // There is no way back.
    void SetFinished() { m_Finished = true; }

    // Keeps a_State (owned from now on) under a_Id; the old sub-state and
    // its chain are deleted unless it is a_State itself.
    void SetSubState(int32_t a_Id, CKovoAIState* a_State);
    // Asserts "m_SubState != 0".
    CKovoAIState* GetSubState() const;
    int32_t GetSubStateId() const { return m_SubStateId; }
    // The id of the last state of the chain (this one's own when it has no sub-state).
    int32_t GetDeepestSubStateId() const;

    CKovoGO* GetCursorActor() const { return m_CursorActor; }

private:
    bool IsDebugOn() const;
    const char* ActorName() const;

    bool m_Initialized = false;
    bool m_Finished = false;
    CKovoAIState* m_SubState = nullptr;
    int32_t m_SubStateId = -1;
    CKovoGO* m_CursorActor = nullptr;
};
