// What the sub-level's preloading reads of the per-actor settings files
// (CKovoActorSettings, which installs the hook when it exists): whether the
// file asks for preloading, the actor file it names and the actor files of
// its particle types, in order ("ParticleType1" first). Without the hook no
// settings file asks for anything.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CKovoActorPreloadSettings
{
    bool m_Preload = false;
    std::string m_ActorDefName;
    std::vector<std::string> m_ParticleTypeActorDefNames;
    // Resolves particle type a_Index (from 0) of the actor's own settings
    // to its definition and keeps it there, under the name the actor's
    // particles ask for; empty when the settings have none to resolve.
    std::function<void(size_t a_Index)> m_ResolveParticleType;
};

// a_ActorName: the actor's name with ".ACT" (as CKovoActorSettings::
// GetActorSettings takes it). False when there are no settings.
using KovoActorPreloadSettingsFunc = bool (*)(const std::string& a_ActorName, CKovoActorPreloadSettings& a_Settings);

// Null puts the default back.
void SetKovoActorPreloadSettingsHook(KovoActorPreloadSettingsFunc a_Func);
bool KovoGetActorPreloadSettings(const std::string& a_ActorName, CKovoActorPreloadSettings& a_Settings);
