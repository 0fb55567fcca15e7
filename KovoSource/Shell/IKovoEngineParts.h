// The factory of the parts the engine wrapper owns but other subsystems
// build: the sound system, the actor-definition manager, the bitmap manager
// and the cameras. The application installs the factory that makes the real
// ones (CKovoSoundSystem, CKovoActorDefMgr, CKovoBitmapMgr, CKovoCamera);
// without one, CKovoEngine::Init fails at the first part it cannot create.
#pragma once

#include "IKovoEngineActorDefMgr.h"
#include "IKovoEngineBitmapMgr.h"
#include "IKovoEngineCamera.h"
#include "IKovoEngineSoundSystem.h"

#include "NaloRCPointer.h"

#include <memory>
#include <string>

struct geEngine;

class IKovoEngineParts
{
public:
    virtual ~IKovoEngineParts() = default;
    // Each returns null when the part cannot be made.
    virtual std::unique_ptr<IKovoEngineSoundSystem> CreateSoundSystem() = 0;
    virtual std::unique_ptr<IKovoEngineActorDefMgr> CreateActorDefMgr() = 0;
    virtual std::unique_ptr<IKovoEngineBitmapMgr> CreateBitmapMgr() = 0;
    virtual CNaloRCPointer<IKovoEngineCamera> CreateCamera(geEngine* a_Engine, const std::string& a_Name,
                                                           int a_Width, int a_Height) = 0;
};
