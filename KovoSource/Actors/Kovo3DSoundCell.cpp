// The 3D sound cell: one positioned sound at the context object.
#include "Kovo3DSoundCell.h"

#include "KovoEngine.h"
#include "KovoGameObject.h"
#include "KovoSoundFileName.h"
#include "KovoSoundSystem.h"

#include "NaloAssert.h"

CKovo3DSoundCell::CKovo3DSoundCell(int32_t a_StartTime, const std::string& a_GameObjectName,
                                   const CKovoSoundFileName* a_SoundFileName)
    : CKovoAnimationCell(a_StartTime), m_GameObjectName(a_GameObjectName), m_SoundFileName(a_SoundFileName)
{
}

CKovo3DSoundCell::~CKovo3DSoundCell()
{
    // Drops the cell's reference to the sound it started, if any.
    m_Sound.Release();
}

bool CKovo3DSoundCell::IsSoundFinished() const
{
    // A cell that has not acted yet, or whose sound was not loaded, counts as finished.
    return m_Sound.IsNull() || !m_Sound->IsPlaying();
}

void CKovo3DSoundCell::DoOnFrameCall(int32_t, int32_t, bool a_FirstCall, CKovoGO* a_Context)
{
    // Only the first call acts, so the sound starts once however long the cell stays active.
    if (!a_FirstCall)
        return;
    // When CheckTarget rejects the context, nothing plays.
    if (!CheckTarget(a_Context, m_GameObjectName, "go != 0 && go->GetName()==m_GameObjectName"))
        return;
    const Vec3d position = a_Context->GetPosition();
    auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(system != nullptr, "m_SoundSystem", std::string());
    // The volume is read only here, so SetVolume takes effect only before the first call.
    NALO_ASSERT(m_SoundFileName != 0);
    // Nothing plays (and no sound is kept) when the sound is not loaded.
    m_Sound = system->PlayExistingSound3DByName(*m_SoundFileName, position, false, true, m_Volume, 0.0f, 0.0f);
}
