// Settings that code in many places needs and that no object owns: the
// player's display choices, the machine's driver and sound permissions with
// the crash-protection texts, sound quality, the installation, and two debug
// switches. Each accessor makes its setting on its first call with write-back
// on (a missing key is written with its default at once, every later change
// reaches the file immediately) and returns the same object ever after.
#pragma once

#include "NaloSetting.h"

constexpr int MIN_QUALITY = 0;
constexpr int MAX_QUALITY = 3;
constexpr int MAX_EFFECTS = 3;
constexpr int MIN_DISPLAYMODE = 0;
constexpr int MAX_DISPLAYMODE = 2;

// ".\Settings\Computer.ini": the machine's settings.
std::string GetComputerIniFileName();

// The current player's profile (GetPlayerIniFileName at the first call).
CNaloSetting& GET_GLOBAL_SETTING_DisplaySoftwareOnly();
CNaloSetting& GET_GLOBAL_SETTING_DisplayQuality();
CNaloSetting& GET_GLOBAL_SETTING_DisplayEffects();
CNaloSetting& GET_GLOBAL_SETTING_DisplayMode();

// ".\Settings\Computer.ini".
CNaloSetting& GET_GLOBAL_SETTING_DisplayMessage();
CNaloSetting& GET_GLOBAL_SETTING_SoundAllowed();
CNaloSetting& GET_GLOBAL_SETTING_SoundMessage();
CNaloSetting& GET_GLOBAL_SETTING_DisplayAutoSelectDriver();
// Carries the change callback OnFogAllowedChanged.
CNaloSetting& GET_GLOBAL_SETTING_DisplayFogAllowed();
CNaloSetting& GET_GLOBAL_SETTING_DisplayForceSelectWindowedMode();
CNaloSetting& GET_GLOBAL_SETTING_MessagesSoundHasBeenDisabledText();
CNaloSetting& GET_GLOBAL_SETTING_MessagesDisplayDriverHasBeenDisabledText();
CNaloSetting& GET_GLOBAL_SETTING_SoundUseLowQuality();
// Float, megabytes.
CNaloSetting& GET_GLOBAL_SETTING_SoundAutoSelectLowQualityMemoryTresholdMB();
// Text; its first character names the drive of the data disc.
CNaloSetting& GET_GLOBAL_SETTING_InstallCDROM();
CNaloSetting& GET_GLOBAL_SETTING_InstallMinimal();

// ".\DAREVED.INI", section Debug.
CNaloSetting& GET_GLOBAL_SETTING_DebugProcessAllActorFiles();
CNaloSetting& GET_GLOBAL_SETTING_DebugFakeAssertion();

// A change of FogAllowed marks the engine wrapper's distance fog changed, so
// the next frame hands the fog to the engine again. The engine wrapper
// installs the marking function; until then a change only takes effect when
// the fog is next set for another reason.
using KovoFogAllowedHandler = void (*)();
KovoFogAllowedHandler SetFogAllowedChangedHandler(KovoFogAllowedHandler a_Handler);
void OnFogAllowedChanged(CNaloSetting& a_Setting);
