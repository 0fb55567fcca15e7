// The switches of section Debug in the default settings file: integer keys,
// on when not 0. Each accessor makes its setting on its first call (writing a
// missing key with its default) and returns the same object ever after, so a
// switch that no code tests never enters the file.
#pragma once

// DebugCleanup, DebugStartup, DebugWindowsMessage, DebugMouse and DebugDInput
// live in the utility library, which reads them itself.
#include "NaloDebugSwitches.h"

CNaloSetting& GET_GLOBAL_SETTING_DebugPrintInfo();
CNaloSetting& GET_GLOBAL_SETTING_DebugSecretCommands();
CNaloSetting& GET_GLOBAL_SETTING_DebugScript();
CNaloSetting& GET_GLOBAL_SETTING_DebugLoading();
CNaloSetting& GET_GLOBAL_SETTING_DebugCommand();
CNaloSetting& GET_GLOBAL_SETTING_DebugLowEndPC();
CNaloSetting& GET_GLOBAL_SETTING_DebugGameState();
CNaloSetting& GET_GLOBAL_SETTING_DebugParentChild();
CNaloSetting& GET_GLOBAL_SETTING_DebugSound();
CNaloSetting& GET_GLOBAL_SETTING_DebugDamage();
// Default 1: the driver choice is traced unless switched off.
CNaloSetting& GET_GLOBAL_SETTING_DebugDriver();
CNaloSetting& GET_GLOBAL_SETTING_DebugActorLighting();
CNaloSetting& GET_GLOBAL_SETTING_DebugAnyActor();
CNaloSetting& GET_GLOBAL_SETTING_DebugFont();
CNaloSetting& GET_GLOBAL_SETTING_DebugBitmap();
CNaloSetting& GET_GLOBAL_SETTING_DebugSprite();
CNaloSetting& GET_GLOBAL_SETTING_DebugProjectile();
CNaloSetting& GET_GLOBAL_SETTING_DebugKeys();
CNaloSetting& GET_GLOBAL_SETTING_DebugDisableCoronas();
CNaloSetting& GET_GLOBAL_SETTING_DebugSkipHighASCIIValues();
CNaloSetting& GET_GLOBAL_SETTING_DebugDisplayMessage();
CNaloSetting& GET_GLOBAL_SETTING_DebugPlanetoid();
CNaloSetting& GET_GLOBAL_SETTING_DebugWayPoint();
CNaloSetting& GET_GLOBAL_SETTING_DebugFontNoAntialias();
CNaloSetting& GET_GLOBAL_SETTING_DebugModel();
CNaloSetting& GET_GLOBAL_SETTING_DebugUseConsole();
CNaloSetting& GET_GLOBAL_SETTING_DebugSkipFonts();
// Make the sound start fail as if the engine had crashed or refused.
CNaloSetting& GET_GLOBAL_SETTING_DebugFakeSoundCrash();
CNaloSetting& GET_GLOBAL_SETTING_DebugFakeSoundFailure();
