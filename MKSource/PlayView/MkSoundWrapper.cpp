// The hero's script sounds.
#include "MkSoundWrapper.h"

#include "KovoEngine.h"
#include "KovoSoundSystem.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

namespace
{
CKovoSoundSystem* FindSoundSystem()
{
    if (!CKovoEngine::Exists())
        return nullptr;
    return dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
}
} // namespace

CMkSoundWrapper::CMkSoundWrapper(const CNaloFolderName& a_VoicesFolder) : m_VoicesFolder(a_VoicesFolder) {}

CMkSoundWrapper::~CMkSoundWrapper()
{
    if (FindSoundSystem() != nullptr)
        ReleaseSound();
    m_Sound.Release();
    m_SoundDef.Release();
}

void CMkSoundWrapper::ReleaseSound()
{
    if (m_Sound.IsNull())
        return;
    m_Sound->Stop();
    m_Sound.Release();
    CKovoSoundSystem* system = FindSoundSystem();
    NALO_ASSERT_TEXT(system != nullptr, "m_SoundSystem", std::string());
    system->RemoveUnusedSounds(true);
}

bool CMkSoundWrapper::LoadSound(const std::string& a_FileName)
{
    ReleaseSound();
    CKovoSoundSystem* system = FindSoundSystem();
    if (!CKovoSoundSystem::GetSoundAllowed() || system == nullptr || !system->GetIsInitialized())
    {
        NaloTrace("Soundsystem not available");
        // An earlier file's definition would answer for a file never loaded.
        m_SoundDef.Release();
        return false;
    }
    // Names come from level scripts: they stay inside the voices folder.
    CNaloRCPointer<CKovoSoundDef> def;
    if (CKovoSoundDef::IsValidFileName(a_FileName))
        def = system->GetSoundDefMgr().GetOrCreateSoundDef(m_VoicesFolder, a_FileName);
    m_SoundDef = def;
    if (m_SoundDef.IsNull())
        NaloTrace("CMkSoundWrapper::LoadSound, Cannot preload sound '%s'", a_FileName.c_str());
    return m_SoundDef.IsNotNull();
}

void CMkSoundWrapper::PlayLoadedSound(const std::string&)
{
    if (m_Sound.IsNotNull() || m_SoundDef.IsNull())
        return;
    CKovoSoundSystem* system = FindSoundSystem();
    if (system == nullptr)
        return;
    // The held definition itself: a sound of the same name in another folder
    // is not this one.
    m_Sound = system->PlaySoundDef(m_SoundDef, false, 1.0f, 0.0f, 0.0f);
}

bool CMkSoundWrapper::PlaySound(const std::string& a_FileName)
{
    if (!LoadSound(a_FileName))
        return false;
    PlayLoadedSound(a_FileName);
    return true;
}
