// The voice of a queued communicator message: starts it once when the
// message is fully shown.
#pragma once

#include "KovoCommCell.h"

#include <string>

class CKovoCommSoundCell : public CKovoCommCell
{
public:
    // Asserts "m_SoundFileName.length() > 0".
    CKovoCommSoundCell(int a_LockID, int32_t a_StartTime, int32_t a_FadeTime, int32_t a_DisplayTime,
                       IKovoCommunicator* a_Communicator, const std::string& a_SoundFileName);
    const char* GetClassName() const override { return "CKovoCommSoundCell"; }
    int32_t GetVoiceStart() const { return m_VoiceStart; }

protected:
    void DoOnCommFrame(int32_t a_Time, int32_t a_Step, bool a_Activated, CKovoGO* a_Context) override;

private:
    std::string m_SoundFileName;
    int32_t m_VoiceStart = -1;
};
