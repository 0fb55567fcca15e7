// Sound cells.
#include "KovoCommSoundCell.h"

#include "IKovoCommunicator.h"

#include "NaloAssert.h"

CKovoCommSoundCell::CKovoCommSoundCell(int a_LockID, int32_t a_StartTime, int32_t a_FadeTime,
                                       int32_t a_DisplayTime, IKovoCommunicator* a_Communicator,
                                       const std::string& a_SoundFileName)
    : CKovoCommCell(a_LockID, a_StartTime, a_FadeTime, a_DisplayTime, a_Communicator),
      m_SoundFileName(a_SoundFileName)
{
    NALO_ASSERT(m_SoundFileName.length() > 0);
}

void CKovoCommSoundCell::DoOnCommFrame(int32_t a_Time, int32_t, bool, CKovoGO*)
{
    // The voice starts in the first showing frame unless the cell is already closing. m_VoiceStart
    // keeps it from playing again, and the base cycle waits for IsVoiceFinished before closing.
    if (!m_Close && m_State == CFS_SHOWING && m_VoiceStart == -1)
    {
        m_VoiceStart = a_Time;
        m_Communicator->PlayVoice(m_LockID, m_SoundFileName);
    }
}
