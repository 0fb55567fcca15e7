// The communicator's animator: turns each queued message into a message, a
// portrait and (with a voice) a sound cell under one lock id, laid one after
// the other on its timeline, and asks the communicator to close when every
// cell is finished. It belongs to the communicator, which runs its frame.
#pragma once

#include "KovoAnimation.h"

#include "KovoGameObject.h"

#include "NaloFloatSetting.h"

#include <string>
#include <vector>

class CKovoCommMessage;
class CKovoCommPortrait;
class CKovoCommPortraitCell;
class IKovoCommunicator;

class CKovoCommAnimator : public CKovoGO
{
public:
    CKovoCommAnimator(IKovoCommunicator* a_Communicator, int32_t a_FadeTime);
    ~CKovoCommAnimator() override;

    // Section of the communicator's settings in the default settings file.
    static const char* GetSettingsSection() { return "Communicator"; }

    // False (nothing queued) for a message that is used up, empty, or already
    // queued with the same portrait and voice.
    bool AddMessage(CKovoCommMessage* a_Message, CKovoCommPortrait* a_Portrait, const std::string& a_SoundFileName);
    // Every frame, whatever the pop-up's state.
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    // The pop-up closes: every cell deleted (each hands its lock back), the
    // queue emptied, the timeline's next start forgotten.
    void Reset();

    Vec3d GetPosition() override { return Vec3d{0.0f, 0.0f, 0.0f}; }
    bool SetPosition(const Vec3d&) override { return true; }

    CKovoAnimation& GetAnimation() { return m_Animation; }
    int32_t GetNextStart() const { return m_NextStart; }
    int32_t GetCharacterTime() const { return m_CharacterTime; }
    int GetQueuedCount() const { return static_cast<int>(m_SaidMessages.size()); }

private:
    struct SaidMessage
    {
        std::string m_Message;
        std::string m_Portrait;
        std::string m_Sound;
    };

    CKovoAnimation m_Animation;
    IKovoCommunicator* m_Communicator;
    int32_t m_FadeTime;
    int32_t m_NextStart = -1;
    int32_t m_FirstFrame = -1;
    CKovoCommPortraitCell* m_LastPortraitCell = nullptr;
    std::vector<SaidMessage> m_SaidMessages;
    int32_t m_CharacterTime;
};
