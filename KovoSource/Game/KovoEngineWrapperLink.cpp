/*
 * Forwards the game objects' camera and sound requests to the CKovoEngine instance. Each sound
 * call treats the wrapper's sound system as a CKovoSoundSystem and does nothing when it is another
 * kind.
 */
#include "KovoEngineWrapperLink.h"

#include "KovoEngine.h"
#include "KovoSoundSystem.h"

bool CKovoEngineWrapperLink::GetCurrentCameraPosition(Vec3d* a_Position)
{
    // Relies on the engine existing, which CKovoEngineLink::Find checks before it hands this link
    // out.
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull())
        return false;
    *a_Position = camera->GetPosition();
    return true;
}

bool CKovoEngineWrapperLink::HasSoundSystem()
{
    return CKovoEngine::Instance().HasSoundSystem();
}

void CKovoEngineWrapperLink::PlaySoundFile(const CKovoSoundFileName& a_File)
{
    // Another part in the wrapper's place plays nothing.
    auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    if (system == nullptr)
        return;
    // Played once and let go: nobody keeps the sound.
    system->PlaySoundFile(a_File, false, 1.0f, 0.0f, 0.0f);
}

void CKovoEngineWrapperLink::RemoveUnusedSounds()
{
    auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    if (system != nullptr)
        system->RemoveUnusedSounds(false);
}

void CKovoEngineWrapperLink::Load3DSoundSettings(const std::string& a_SubLevelName)
{
    auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    if (system != nullptr)
        system->Load3DSoundSettings(a_SubLevelName);
}
