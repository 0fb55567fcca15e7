// Debug switches as settings made on first use and kept for the whole run.
#include "NaloDebugSwitches.h"

CNaloSetting& NaloDebugSwitch(CNaloSetting*& a_Slot, const char* a_Key, int a_Default)
{
    return NaloGlobalSetting(a_Slot, [&] { return new CNaloSetting(a_Key, "Debug", a_Default); });
}

NALO_DEBUG_SWITCH(DebugCleanup, 0)
NALO_DEBUG_SWITCH(DebugStartup, 0)
NALO_DEBUG_SWITCH(DebugWindowsMessage, 0)
NALO_DEBUG_SWITCH(DebugMouse, 0)
NALO_DEBUG_SWITCH(DebugDInput, 0)
NALO_DEBUG_SWITCH(DebugCriticalSection, 1)

CNaloSetting& GetDebugCriticalSectionSetting()
{
    return GET_GLOBAL_SETTING_DebugCriticalSection();
}
