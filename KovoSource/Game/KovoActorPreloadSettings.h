// What the sub-level's preloading reads of the per-actor settings files
// (CKovoActorSettings, which installs the hook when it exists): whether the
// file asks for preloading, the actor file it names and the actor files of
// its particle types, in order ("ParticleType1" first). Without the hook no
// settings file asks for anything.
#pragma once

#include <string>
#include <vector>

struct CKovoActorPreloadSettings
{
    bool m_Preload = false;
    std::string m_ActorDefName;
    std::vector<std::string> m_ParticleTypeActorDefNames;
};

// a_ActorName: the actor's name with ".ACT" (as CKovoActorSettings::
// GetActorSettings takes it). False when there are no settings.
using KovoActorPreloadSettingsFunc = bool (*)(const std::string& a_ActorName, CKovoActorPreloadSettings& a_Settings);

// Null puts the default back.
void SetKovoActorPreloadSettingsHook(KovoActorPreloadSettingsFunc a_Func);
bool KovoGetActorPreloadSettings(const std::string& a_ActorName, CKovoActorPreloadSettings& a_Settings);
