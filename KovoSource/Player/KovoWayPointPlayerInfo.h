// What a way point knows of the player: whether the line of sight between
// them is free, how far the player is and in which heading.
#pragma once

struct CKovoWayPointPlayerInfo
{
    bool m_LineOfSightFree = false;
    float m_Distance = 999999.0f;
    // Radians, HeadingFromTo from the way point to the player.
    float m_Heading = 0.0f;
};
