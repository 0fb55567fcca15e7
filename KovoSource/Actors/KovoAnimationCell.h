// One timed action of an animation: the timing rules every cell kind obeys
// (start time, repeat delay, life window); the kinds put their action into
// DoOnFrameCall.
#pragma once

#include "KovoLifeTime.h"

#include "NaloObject.h"

#include <cstdint>
#include <string>

class CKovoAnimation;
class CKovoGO;

class CKovoAnimationCell : public CNaloObject
{
public:
    explicit CKovoAnimationCell(int32_t a_StartTime);
    ~CKovoAnimationCell() override = default;

    CKovoAnimationCell(const CKovoAnimationCell&) = delete;
    CKovoAnimationCell& operator=(const CKovoAnimationCell&) = delete;

    // a_RepeatDelay: -1 acts every frame while alive; a_LifeTime:
    // KOVOTIME_NONE for an unlimited life.
    void SetTiming(int32_t a_RepeatDelay, int32_t a_LifeTime);

    // The timing step that decides whether DoOnFrameCall runs; a_Time is the
    // time since the animation's first frame.
    void OnFrameCall(int32_t a_Time, int32_t a_Step, CKovoGO* a_Context);
    bool IsFinished(int32_t a_Time);
    void Reset();
    void OnRender() { DoOnRender(); }

    int32_t GetStartTime() const { return m_StartTime; }
    int32_t GetSequenceNumber() const { return m_SequenceNumber; }
    CKovoAnimation* GetOwner() const { return m_Owner; }
    bool GetStarted() const { return m_Started; }
    const CKovoLifeTime& GetLife() const { return m_Life; }
    int32_t GetRepeatDelay() const { return m_RepeatDelay; }
    int32_t GetLifeTime() const { return m_LifeTime; }

    virtual void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context);
    // True: finished as soon as the cell has acted, while its window still runs.
    virtual bool CanEndWhileAlive(int32_t a_Time);
    virtual void DoOnRender() {}
    virtual void DoOnReset() {}
    virtual const char* GetClassName() const = 0;

protected:
    // Ends the life window one frame later (the communicator cells when done).
    void SetLife(const CKovoLifeTime& a_Life) { m_Life = a_Life; }
    // The check of a cell that acts on a named object: the context must be
    // there and carry the target name (a_Check is the check's text). True
    // when there is a context to act on.
    static bool CheckTarget(CKovoGO* a_Context, const std::string& a_TargetName, const char* a_Check);

private:
    friend class CKovoAnimation;

    bool UpdateLife(int32_t a_Time);

    int32_t m_StartTime;
    int32_t m_SequenceNumber = -1;
    CKovoAnimation* m_Owner = nullptr;
    bool m_Started = false;
    int32_t m_AccumulatedTime = 0;
    CKovoLifeTime m_Life;
    int32_t m_RepeatDelay = -1;
    int32_t m_LifeTime = 0;
};
