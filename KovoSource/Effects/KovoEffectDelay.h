// Pauses of repeating level effects come from the level in seconds and
// become game-clock milliseconds: a range is usable when both ends are
// numbers from 0 up to what the clock can count, the shorter first.
#pragma once

// The longest pause in seconds: its milliseconds still fit the clock's int.
constexpr float KOVO_MAX_EFFECT_DELAY = 2000000.0f;

inline bool KovoIsValidDelayRange(float a_Min, float a_Max)
{
    // Written so that a NaN fails every comparison and is refused.
    return a_Min >= 0.0f && a_Max >= a_Min && a_Max <= KOVO_MAX_EFFECT_DELAY;
}
