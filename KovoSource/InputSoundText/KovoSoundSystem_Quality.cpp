// The once-per-run choice of low-quality sound: forced by a setting, a
// minimal installation or a reduced effects level, or chosen on a machine
// with little memory; the application may overrule it.
#include "KovoSoundSystem.h"

#include "KovoSoundHooks.h"

#include "KovoDebugSwitches.h"
#include "KovoGlobalSettings.h"

#include "NaloFormat.h"
#include "NaloTrace.h"

#include "Runtime/PlatformMemory.h"

namespace
{
// The effects level below which sound is played in low quality.
constexpr int c_MinimumEffects = 3;
} // namespace

// Whole megabytes of physical memory.
float GetPhysicalMemoryMB()
{
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    return static_cast<float>(status.dwTotalPhys >> 20);
}

bool CKovoSoundSystem::GetUseLowQualitySound()
{
    static int s_Decided = -1;
    if (s_Decided >= 0)
        return s_Decided != 0;

    const float memory = GetPhysicalMemoryMB();
    const float threshold = GET_GLOBAL_SETTING_SoundAutoSelectLowQualityMemoryTresholdMB().GetFloat();
    const int setting = GET_GLOBAL_SETTING_SoundUseLowQuality().GetInt();
    const int effects = GET_GLOBAL_SETTING_DisplayEffects().GetInt();
    const int minimal = GET_GLOBAL_SETTING_InstallMinimal().GetInt();
    bool low = setting != 0 || memory < threshold || effects < c_MinimumEffects || minimal != 0;
    if (GET_GLOBAL_SETTING_DebugSound().GetBool())
        NaloTrace("CKovoSoundSystem::GetUseLowQualitySound(): %d (memory %.2f, treshold %.2f, setting %d, "
                  "effectssetting %d, min.-effects %d, minimum install %d)",
                  low ? 1 : 0, static_cast<double>(memory), static_cast<double>(threshold), setting, effects,
                  c_MinimumEffects, minimal);
    const bool decided = KovoDecideUseLowQualitySound(low);
    if (decided != low)
    {
        if (GET_GLOBAL_SETTING_DebugSound().GetBool())
            NaloTrace("CKovoSoundSystem::GetUseLowQualitySound(): %d -> %d (overruled by "
                      "CKovoApplication::DecideUseLowQualitySound())",
                      low ? 1 : 0, decided ? 1 : 0);
        low = decided;
    }
    s_Decided = low ? 1 : 0;
    return low;
}

bool CKovoSoundSystem::GetUseLowQualitySetting()
{
    return GET_GLOBAL_SETTING_SoundUseLowQuality().GetInt() != 0;
}

void CKovoSoundSystem::SetUseLowQualitySetting(bool a_Low)
{
    GET_GLOBAL_SETTING_SoundUseLowQuality().SetValue(NaloFormat("%d", a_Low ? 1 : 0));
}
