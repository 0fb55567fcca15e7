// The player's debug switches of section Debug (private to the player's files).
#pragma once

#include "NaloSetting.h"

// The collision traces of the movement.
CNaloSetting& GET_GLOBAL_SETTING_DebugPlayerCollision();
// The move-state, speed and start-position traces.
CNaloSetting& GET_GLOBAL_SETTING_DebugPlayerPosition();

inline bool DebugPlayerCollision()
{
    return GET_GLOBAL_SETTING_DebugPlayerCollision().GetInt() != 0;
}
inline bool DebugPlayerPosition()
{
    return GET_GLOBAL_SETTING_DebugPlayerPosition().GetInt() != 0;
}
