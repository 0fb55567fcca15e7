// Message cells.
#include "KovoCommMessageCell.h"

#include "IKovoCommunicator.h"
#include "KovoCommMessage.h"

#include "NaloAssert.h"

CKovoCommMessageCell::CKovoCommMessageCell(int a_LockID, int32_t a_StartTime, int32_t a_FadeTime,
                                           int32_t a_DisplayTime, IKovoCommunicator* a_Communicator,
                                           CKovoCommMessage* a_Message)
    : CKovoCommCell(a_LockID, a_StartTime, a_FadeTime, a_DisplayTime, a_Communicator), m_Message(a_Message)
{
    NALO_ASSERT(m_Message != 0);
}

void CKovoCommMessageCell::DoOnCommFrame(int32_t, int32_t, bool a_Activated, CKovoGO*)
{
    // Only in its activation frame does the cell make its message current for its lock. Every
    // frame the fade level 0..1 becomes opacity 0..255, so 0.5 gives 127.5.
    if (a_Activated)
        m_Communicator->SetCurrentMessage(m_LockID, m_Message->GetName());
    m_Message->SetAlpha(m_Fraction * 255.0f);
}
