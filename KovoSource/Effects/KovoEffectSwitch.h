// The commands every switchable level effect knows: "enable" and "disable"
// (without regard to case) switch it on and off.
#pragma once

#include "KovoGameObject.h"

#include "NaloCompare.h"

#include <string>

// True when the command was one of the two and has been carried out.
inline bool KovoSwitchEffectByCommand(CKovoGO& a_Effect, const std::string& a_Command)
{
    const bool enable = NaloSameNoCase(a_Command, "enable");
    if (!enable && !NaloSameNoCase(a_Command, "disable"))
        return false;
    a_Effect.SetActive(enable);
    return true;
}
