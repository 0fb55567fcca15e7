// The parts the engine wrapper owns but other subsystems build: the real
// sound system and actor-definition manager. The application installs it
// with CKovoEngine::SetParts before the wrapper's Init.
#pragma once

#include "IKovoEngineParts.h"

class CKovoEngineParts : public IKovoEngineParts
{
public:
    std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() override;
    std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() override;
};
