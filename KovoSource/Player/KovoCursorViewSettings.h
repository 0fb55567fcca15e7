// How a cursor actor looks out for the player, given when it is made.
#pragma once

struct CKovoCursorViewSettings
{
    // The initial heading as a clock hour (3 is heading 0, 12 is pi/2).
    float m_ClockHour = 3.0f;
    // The player nearer than this is seen in any direction.
    float m_NearDistance = 0.0f;
    float m_ViewDistance = 0.0f;
    // Radians, the full width of the view cone.
    float m_ViewAngle = 0.0f;
    // A way point is not free for the actor while the player (at eye
    // height above it) is nearer to it than this.
    float m_KeepAwayDistance = 0.0f;
};
