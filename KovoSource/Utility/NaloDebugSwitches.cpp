// Debug switches as settings made on first use and kept until program exit,
// when a missing key is written into the file with its default.
#include "NaloDebugSwitches.h"

#include "NaloSetting.h"

CNaloSetting& GET_GLOBAL_SETTING_DebugCleanup()
{
    static CNaloSetting setting("DebugCleanup", "Debug", 0);
    return setting;
}

CNaloSetting& GET_GLOBAL_SETTING_DebugStartup()
{
    static CNaloSetting setting("DebugStartup", "Debug", 0);
    return setting;
}

CNaloSetting& GET_GLOBAL_SETTING_DebugWindowsMessage()
{
    static CNaloSetting setting("DebugWindowsMessage", "Debug", 0);
    return setting;
}

CNaloSetting& GET_GLOBAL_SETTING_DebugMouse()
{
    static CNaloSetting setting("DebugMouse", "Debug", 0);
    return setting;
}

CNaloSetting& GET_GLOBAL_SETTING_DebugDInput()
{
    static CNaloSetting setting("DebugDInput", "Debug", 0);
    return setting;
}

CNaloSetting& GET_GLOBAL_SETTING_DebugCriticalSection()
{
    static CNaloSetting* setting = [] {
        static CNaloSetting s("DebugCriticalSection", "Debug", 1);
        s.SetWriteBack(true);
        return &s;
    }();
    return *setting;
}

CNaloSetting& GetDebugCriticalSectionSetting()
{
    return GET_GLOBAL_SETTING_DebugCriticalSection();
}
