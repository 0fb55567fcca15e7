/*
 * Wraps one sound file for an effect. Load fetches its definition through the sound system's
 * definition manager, Play starts it by file name after stopping any earlier sound, and the
 * destructor stops whatever still plays.
 */
#include "MkSoundSlot.h"

#include "KovoEngine.h"
#include "KovoSoundDefMgr.h"
#include "KovoSoundSystem.h"

#include "NaloTrace.h"

namespace
{
// Null when no engine exists or when its sound system is not a CKovoSoundSystem.
CKovoSoundSystem* SoundSystem()
{
    if (!CKovoEngine::Exists())
        return nullptr;
    return dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
}
} // namespace

CMkSoundSlot::~CMkSoundSlot()
{
    Stop();
}

bool CMkSoundSlot::Load()
{
    Stop();
    CKovoSoundSystem* system = SoundSystem();
    if (!CKovoSoundSystem::GetSoundAllowed() || system == nullptr || !system->GetIsInitialized())
    {
        NaloTrace("Soundsystem not available");
        // With sound unavailable, a definition loaded earlier still counts as success.
        return m_Definition.IsNotNull();
    }
    m_Definition = system->GetSoundDefMgr().GetOrCreateSoundDef(m_FileName);
    if (m_Definition.IsNull())
        NaloTrace("CMkCutScene::LoadSound, Cannot preload sound '%s'", m_FileName.c_str());
    return m_Definition.IsNotNull();
}

void CMkSoundSlot::Stop()
{
    if (m_Sound.IsNotNull())
    {
        m_Sound->Stop();
        m_Sound.Release();
    }
}

void CMkSoundSlot::Play(bool a_Loop, float a_Volume, float a_Frequency)
{
    Stop();
    CKovoSoundSystem* system = SoundSystem();
    if (system == nullptr || !CKovoSoundSystem::GetSoundAllowed() || !system->GetIsInitialized())
        return;
    m_Sound = system->PlayExistingSound(m_FileName, a_Loop, a_Volume, a_Frequency, 0.0f);
}
