// Each accessor keeps its setting in a function-level pointer, made on the
// first call through NaloGlobalSetting and never freed.
#include "KovoGlobalSettings.h"

#include "KovoPlayerProfile.h"

#include "NaloGlobalSetting.h"

namespace
{
// The handler that OnFogAllowedChanged forwards to. While it is null, changes are ignored.
KovoFogAllowedHandler g_FogAllowedHandler = nullptr;

// A template on the default's type, so that ints, floats and strings each reach the matching
// CNaloSetting constructor. The slot and a factory lambda go to NaloGlobalSetting.
template <class Default>
CNaloSetting& Global(CNaloSetting*& a_Slot, const char* a_Section, const char* a_Key,
                     Default a_Default, const std::string& a_FileName)
{
    return NaloGlobalSetting(a_Slot, [&] {
        return new CNaloSetting(a_Key, a_Section, a_Default, a_FileName);
    });
}
} // namespace

// The file name is produced inside the accessor, so a player-file setting
// binds to the profile that is current at its first call.
#define KOVO_GLOBAL_SETTING(Section, Key, Default, FileName)                                       \
    CNaloSetting& GET_GLOBAL_SETTING_##Section##Key()                                              \
    {                                                                                              \
        static CNaloSetting* s_Setting = nullptr;                                                  \
        if (s_Setting != nullptr)                                                                  \
            return *s_Setting;                                                                     \
        return Global(s_Setting, #Section, #Key, Default, FileName);                               \
    }

// Settings for the whole computer live at a fixed path relative to the working directory.
std::string GetComputerIniFileName()
{
    return ".\\Settings\\Computer.ini";
}

// These four display settings use the player file. Every other setting in this file uses the
// computer file.
KOVO_GLOBAL_SETTING(Display, SoftwareOnly, 0, GetPlayerIniFileName())
KOVO_GLOBAL_SETTING(Display, Quality, 3, GetPlayerIniFileName())
KOVO_GLOBAL_SETTING(Display, Effects, 3, GetPlayerIniFileName())
KOVO_GLOBAL_SETTING(Display, Mode, 2, GetPlayerIniFileName())

KOVO_GLOBAL_SETTING(Display, Message, "", GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Sound, Allowed, 1, GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Sound, Message, "", GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Display, AutoSelectDriver, 1, GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Display, ForceSelectWindowedMode, 0, GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Messages, SoundHasBeenDisabledText,
                    "Vanwege technische problemen is het geluid uitgezet. U kunt dit ongedaan "
                    "maken in het menu.",
                    GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Messages, DisplayDriverHasBeenDisabledText,
                    "Tijdens de vorige keer dat u het spel startte kon een "
                    "beeldschermaansturing niet gebruikt worden. De volgende keer zal een "
                    "andere beeldscherm aansturing gebruikt worden.",
                    GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Sound, UseLowQuality, 0, GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Sound, AutoSelectLowQualityMemoryTresholdMB, 40.0f, GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Install, CDROM, "E:", GetComputerIniFileName())
KOVO_GLOBAL_SETTING(Install, Minimal, 0, GetComputerIniFileName())

NALO_DEBUG_SWITCH(DebugProcessAllActorFiles, 0)
NALO_DEBUG_SWITCH(DebugFakeAssertion, 0)

CNaloSetting& GET_GLOBAL_SETTING_DisplayFogAllowed()
{
    // Written out by hand rather than with the macro, because this setting also gets a change
    // callback.
    static CNaloSetting* s_Setting = nullptr;
    if (s_Setting != nullptr)
        return *s_Setting;
    CNaloSetting& setting = Global(s_Setting, "Display", "FogAllowed", 1, GetComputerIniFileName());
    // Setting a callback calls it at once; the fog has not changed, so the
    // handler is held back for that call.
    const KovoFogAllowedHandler handler = SetFogAllowedChangedHandler(nullptr);
    setting.SetChangeCallback(OnFogAllowedChanged);
    SetFogAllowedChangedHandler(handler);
    return setting;
}

// Returns the handler it replaces, which lets the accessor above stash it and restore it.
KovoFogAllowedHandler SetFogAllowedChangedHandler(KovoFogAllowedHandler a_Handler)
{
    KovoFogAllowedHandler previous = g_FogAllowedHandler;
    g_FogAllowedHandler = a_Handler;
    return previous;
}

void OnFogAllowedChanged(CNaloSetting&)
{
    // Forwards any FogAllowed change to the registered handler, without looking at the setting
    // passed in.
    if (g_FogAllowedHandler != nullptr)
        g_FogAllowedHandler();
}
