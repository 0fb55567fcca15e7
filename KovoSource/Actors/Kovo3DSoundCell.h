// An animation cell that plays an already loaded sound once, positioned at
// its context object, when it first acts (an explosion's bang).
#pragma once

#include "KovoAnimationCell.h"

#include "KovoSound.h"

#include "NaloRCPointer.h"

#include <string>

class CKovoSoundFileName;

class CKovo3DSoundCell : public CKovoAnimationCell
{
public:
    // a_SoundFileName is not owned and must outlive the cell.
    CKovo3DSoundCell(int32_t a_StartTime, const std::string& a_GameObjectName,
                     const CKovoSoundFileName* a_SoundFileName);
    ~CKovo3DSoundCell() override;

    // Linear volume 0..1.
    void SetVolume(float a_Volume) { m_Volume = a_Volume; }
    float GetVolume() const { return m_Volume; }
    // True when the cell holds no sound or its sound no longer plays.
    bool IsSoundFinished() const;
    const CNaloRCPointer<CKovoSound>& GetSound() const { return m_Sound; }

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    const char* GetClassName() const override { return "CKovo3DSoundCell"; }

private:
    std::string m_GameObjectName;
    const CKovoSoundFileName* m_SoundFileName;
    CNaloRCPointer<CKovoSound> m_Sound;
    float m_Volume = 1.0f;
};
