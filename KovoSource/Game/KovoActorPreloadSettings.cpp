/*
 * Keeps one settings hook and answers preload queries through it.
 */
#include "KovoActorPreloadSettings.h"

namespace
{
KovoActorPreloadSettingsFunc g_Settings = nullptr;
}

void SetKovoActorPreloadSettingsHook(KovoActorPreloadSettingsFunc a_Func)
{
    g_Settings = a_Func;
}

bool KovoGetActorPreloadSettings(const std::string& a_ActorName, CKovoActorPreloadSettings& a_Settings)
{
    // Reset before the hook runs, so a false answer or a missing hook leaves defaults.
    a_Settings = CKovoActorPreloadSettings();
    return g_Settings != nullptr && g_Settings(a_ActorName, a_Settings);
}
