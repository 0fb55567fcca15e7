// The factory of the parts the engine wrapper owns but other subsystems
// build: the sound system and the actor-definition manager. The application
// installs the factory that makes the real ones (CKovoSoundSystem,
// CKovoActorDefMgr); without one, CKovoEngine::Init fails at the first part
// it cannot create.
#pragma once

#include "IKovoEngineActorDefMgr.h"
#include "IKovoEngineSoundSystem.h"

#include <memory>

class IKovoEngineParts
{
public:
    virtual ~IKovoEngineParts() = default;
    // Each returns null when the part cannot be made.
    virtual std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() = 0;
    virtual std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() = 0;
};
