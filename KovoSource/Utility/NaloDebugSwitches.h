// The debug switches of section Debug (default settings file) that the
// utility library itself reads; each is made on first use, when a missing
// key is written with its default. The shell declares the rest of the set.
#pragma once

#include "NaloGlobalSetting.h"

CNaloSetting& GET_GLOBAL_SETTING_DebugCleanup();
CNaloSetting& GET_GLOBAL_SETTING_DebugStartup();
CNaloSetting& GET_GLOBAL_SETTING_DebugWindowsMessage();
CNaloSetting& GET_GLOBAL_SETTING_DebugMouse();
CNaloSetting& GET_GLOBAL_SETTING_DebugDInput();
// Default 1: traces of the guard sections.
CNaloSetting& GET_GLOBAL_SETTING_DebugCriticalSection();
// The same switch under the name the shell's driver checks use.
CNaloSetting& GetDebugCriticalSectionSetting();
