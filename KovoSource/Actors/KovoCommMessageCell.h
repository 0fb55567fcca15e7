// The text of a queued communicator message: makes the message current and
// gives it the cell's fade level as opacity.
#pragma once

#include "KovoCommCell.h"

class CKovoCommMessage;

class CKovoCommMessageCell : public CKovoCommCell
{
public:
    // Asserts "m_Message != 0".
    CKovoCommMessageCell(int a_LockID, int32_t a_StartTime, int32_t a_FadeTime, int32_t a_DisplayTime,
                         IKovoCommunicator* a_Communicator, CKovoCommMessage* a_Message);
    const char* GetClassName() const override { return "CKovoCommMessageCell"; }

protected:
    void DoOnCommFrame(int32_t a_Time, int32_t a_Step, bool a_Activated, CKovoGO* a_Context) override;

private:
    CKovoCommMessage* m_Message;
};
