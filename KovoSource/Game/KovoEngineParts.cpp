/*
 * Supplies the engine wrapper's real sound system and actor-definition manager, each newly made
 * and owned by the caller.
 */
#include "KovoEngineParts.h"

#include "KovoActorDefMgr.h"
#include "KovoSoundSystem.h"

std::unique_ptr<IKovoEngineSoundSystem> CKovoEngineParts::CreateSoundSystem()
{
    return std::make_unique<CKovoSoundSystem>();
}

std::unique_ptr<IKovoEngineActorDefMgr> CKovoEngineParts::CreateActorDefMgr()
{
    return std::make_unique<CKovoActorDefMgr>();
}
