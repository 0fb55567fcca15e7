// A span of game time counted down from its first update; game objects keep
// them for lives, delays, fades and throttles.
#pragma once

#include "KovoClock.h"

class CKovoLifeTime
{
public:
    // a_LifeTime in ms, 0 or more, or KOVOTIME_NONE for a span that never ends.
    // Asserts "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )".
    explicit CKovoLifeTime(int a_LifeTime);

    // Advances to the game time a_Now: true while the span runs. The first
    // update starts the span; it ends once a_Now has passed the end time.
    bool Update(int a_Now);

    bool IsRunning() const { return m_Running; }
    // Share still to run: 1.0 at the start, 0 at the end.
    float GetFraction() const { return m_Fraction; }
    int GetLifeTime() const { return m_LifeTime; }
    int GetEndTime() const { return m_EndTime; }

    int m_LifeTime;
    int m_EndTime = KOVOTIME_NONE;
    float m_Fraction = 1.0f;
    bool m_Running = true;
};
