// A communicator cell: the show cycle (wait for the lock and the open
// pop-up, fade in, show, fade out, hand the lock back) that the message,
// portrait and sound cells of one queued message run side by side.
#pragma once

#include "KovoAnimationCell.h"

class IKovoCommunicator;

// Show-cycle states; only CFS_NONE is illegal.
enum
{
    CFS_NONE = 0,
    CFS_WAIT_FOR_OPEN = 1,
    CFS_FADE_IN = 2,
    CFS_FADED_IN = 3,
    CFS_SHOWING = 4,
    CFS_START_FADE_OUT = 5,
    CFS_FADE_OUT = 6,
    CFS_FADED_OUT = 7,
    CFS_DONE = 8
};

class CKovoCommCell : public CKovoAnimationCell
{
public:
    // Asserts "m_Communicator != 0".
    CKovoCommCell(int a_LockID, int32_t a_StartTime, int32_t a_FadeTime, int32_t a_DisplayTime,
                  IKovoCommunicator* a_Communicator);
    // Hands the lock id back.
    ~CKovoCommCell() override;

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    bool CanEndWhileAlive(int32_t) override { return m_Done; }

    int GetState() const { return m_State; }
    bool GetDone() const { return m_Done; }
    bool GetActive() const { return m_Active; }
    float GetFraction() const { return m_Fraction; }
    int GetLockID() const { return m_LockID; }
    int32_t GetDisplayTime() const { return m_DisplayTime; }

protected:
    // The kind's own work each frame, seeing the state before this frame's
    // step; a_Activated only in the frame the lock became current.
    virtual void DoOnCommFrame(int32_t a_Time, int32_t a_Step, bool a_Activated, CKovoGO* a_Context);

    int m_State = CFS_DONE;
    int32_t m_FadeTime;
    bool m_Done = false;
    int32_t m_ShowStart = -1;
    bool m_Close = false;
    int32_t m_DisplayTime;
    bool m_Active = false;
    IKovoCommunicator* m_Communicator;
    float m_Fraction = 0.0f;
    int m_LockID;
};
