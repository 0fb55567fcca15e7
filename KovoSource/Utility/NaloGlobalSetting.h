// Settings needed in many places that share no object: each is reached
// through its own accessor, which makes the setting on its first call and
// keeps it for the rest of the run (never freed, so nothing rests on a final
// write at exit).
#pragma once

#include "NaloSetting.h"

// Makes the setting with a_Make on the first call and switches write-back on,
// so a key missing from its file is written with its default at once and
// every later change reaches the file immediately.
template <class Make>
CNaloSetting& NaloGlobalSetting(CNaloSetting*& a_Slot, Make a_Make)
{
    if (a_Slot == nullptr)
    {
        CNaloSetting* setting = a_Make();
        a_Slot = setting;
        setting->SetWriteBack(true);
    }
    return *a_Slot;
}

// An integer switch of section Debug in the default settings file.
CNaloSetting& NaloDebugSwitch(CNaloSetting*& a_Slot, const char* a_Key, int a_Default);

// Defines the accessor GET_GLOBAL_SETTING_<Key> of one debug switch.
#define NALO_DEBUG_SWITCH(Key, Default)                                                            \
    CNaloSetting& GET_GLOBAL_SETTING_##Key()                                                       \
    {                                                                                              \
        static CNaloSetting* s_Setting = nullptr;                                                  \
        return NaloDebugSwitch(s_Setting, #Key, Default);                                          \
    }
