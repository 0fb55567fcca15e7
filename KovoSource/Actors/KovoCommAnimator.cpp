// The communicator's animator: queueing messages and its frame.
#include "KovoCommAnimator.h"

#include "IKovoCommunicator.h"
#include "KovoClock.h"
#include "KovoCommMessage.h"
#include "KovoCommMessageCell.h"
#include "KovoCommPortrait.h"
#include "KovoCommPortraitCell.h"
#include "KovoCommSoundCell.h"

namespace
{
int32_t ReadCharacterTime()
{
    CNaloFloatSetting setting("CharPrintTime", CKovoCommAnimator::GetSettingsSection(), 0.1f, 0.0f, 1.0f);
    return static_cast<int32_t>(setting.GetFloat() * 1000.0f);
}
} // namespace

CKovoCommAnimator::CKovoCommAnimator(IKovoCommunicator* a_Communicator, int32_t a_FadeTime)
    : CKovoGO("CommunicatorAnimator"), m_Animation(this), m_Communicator(a_Communicator), m_FadeTime(a_FadeTime),
      m_CharacterTime(ReadCharacterTime())
{
}

CKovoCommAnimator::~CKovoCommAnimator()
{
    // The animation owns the cells, and deleting a communicator cell hands its lock back.
    m_Animation.DeleteAllCells();
}

bool CKovoCommAnimator::AddMessage(CKovoCommMessage* a_Message, CKovoCommPortrait* a_Portrait,
                                   const std::string& a_SoundFileName)
{
    if (a_Message == nullptr || a_Portrait == nullptr)
        return false;
    // A max count of 0 means unlimited; the count is only checked, and later raised, when a max
    // exists.
    if (a_Message->GetMaxCount() != 0 && a_Message->GetCount() >= a_Message->GetMaxCount())
        return false;
    if (a_Message->GetText().empty())
        return false;
    // A message is refused if the same message, portrait and voice triple was queued since the
    // last Reset.
    for (const SaidMessage& said : m_SaidMessages)
        if (said.m_Message == a_Message->GetName() && said.m_Portrait == a_Portrait->GetName() &&
            said.m_Sound == a_SoundFileName)
            return false;
    m_SaidMessages.push_back(SaidMessage{a_Message->GetName(), a_Portrait->GetName(), a_SoundFileName});

    // Display time is character time times text length, computed in 64 bits and capped at
    // INT32_MAX / 2; for example, 100 ms times 42 characters gives 4200 ms.
    const int64_t display = static_cast<int64_t>(m_CharacterTime) * static_cast<int64_t>(a_Message->GetText().size());
    const int32_t displayTime = display > INT32_MAX / 2 ? INT32_MAX / 2 : static_cast<int32_t>(display);
    // One lock id is shared by the message, portrait and sound cells, so they all become active in
    // the frame the communicator makes that lock current.
    const int lockID = m_Communicator->RequestLock();
    // -1 means no timeline yet; DoOnFrameCall normally sets the value before a message arrives.
    if (m_NextStart == -1)
        m_NextStart = 0;

    // Message and sound cells live until their cycle is done, like the
    // portrait cell: a life window as long as their start time would end a
    // message said early in the timeline before it was ever shown.
    if (!a_SoundFileName.empty())
    {
        auto* sound = new CKovoCommSoundCell(lockID, m_NextStart, m_FadeTime, displayTime, m_Communicator,
                                             a_SoundFileName);
        sound->SetTiming(-1, KOVOTIME_NONE);
        m_Animation.AddCell(sound);
    }
    auto* message = new CKovoCommMessageCell(lockID, m_NextStart, m_FadeTime, displayTime, m_Communicator, a_Message);
    message->SetTiming(-1, KOVOTIME_NONE);
    m_Animation.AddCell(message);
    if (a_Message->GetMaxCount() != 0)
        a_Message->IncrementCount();

    // If the previous portrait has not begun fading out, it is told to stay shown and the new
    // portrait skips its fade in, so consecutive messages do not blink the face. Once that fade
    // out has started, the request is refused and the new portrait fades in.
    bool fadeIn = true;
    if (m_LastPortraitCell != nullptr)
        fadeIn = !m_LastPortraitCell->SetFadeOut(false);
    auto* portrait = new CKovoCommPortraitCell(lockID, m_NextStart, m_FadeTime, displayTime, m_Communicator,
                                               a_Portrait, fadeIn);
    portrait->SetTiming(0, KOVOTIME_NONE);
    m_Animation.AddCell(portrait);
    m_LastPortraitCell = portrait;

    // The next message starts after this one's display and both fades; for example, start 0,
    // display 4200 and fade 500 give 5200. The value is capped at INT32_MAX.
    const int64_t next = static_cast<int64_t>(m_NextStart) + displayTime + 2 * static_cast<int64_t>(m_FadeTime);
    m_NextStart = next > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next);
    return true;
}

void CKovoCommAnimator::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The first frame's time anchors the timeline that m_NextStart is measured on.
    if (m_FirstFrame == -1)
        m_FirstFrame = a_Now;
    const int32_t time = CKovoClock::TimeDiff(a_Now, m_FirstFrame);
    // A timeline that has fallen behind now restarts at now, plus the open time while the pop-up
    // is not yet open, so a message queued after a pause is never scheduled in the past.
    if (m_NextStart == -1 || m_NextStart < time)
    {
        m_NextStart = time;
        if (m_Communicator->GetState() != IKovoCommunicator::STATE_OPEN)
            m_NextStart += m_Communicator->GetOpenTime();
    }
    m_Animation.OnFrameCall(a_Now, a_Step, this);
    if (m_Animation.IsFinished(a_Now))
        m_Communicator->RequestClose();
}

void CKovoCommAnimator::Reset()
{
    m_Animation.DeleteAllCells();
    m_SaidMessages.clear();
    m_LastPortraitCell = nullptr;
    // With -1, the next frame or message starts a fresh timeline; m_FirstFrame is kept, so times
    // stay on the same scale.
    m_NextStart = -1;
}
