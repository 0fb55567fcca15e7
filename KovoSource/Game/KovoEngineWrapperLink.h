// The game objects' link over the engine wrapper (CKovoEngine): its current
// camera and its sound system (CKovoSoundSystem).
#pragma once

#include "KovoEngineLink.h"

class CKovoEngineWrapperLink : public CKovoEngineLink
{
public:
    bool GetCurrentCameraPosition(Vec3d* a_Position) override;
    bool HasSoundSystem() override;
    void PlaySoundFile(const CKovoSoundFileName& a_File) override;
    void RemoveUnusedSounds() override;
    void Load3DSoundSettings(const std::string& a_SubLevelName) override;
};
