// What a cursor actor knows of the player, refreshed every frame from the
// way point it stands on or walks to.
#pragma once

#include "KovoWayPointId.h"

struct CKovoCursorTargetInfo
{
    // The way point the player was judged from; invalid when none.
    CKovoWayPointId m_WayPointId;
    bool m_LineOfSightFree = false;
    float m_Distance = 999999.0f;
    // Radians, from the way point to the player.
    float m_Heading = 0.0f;
    bool m_Visible = false;
};
