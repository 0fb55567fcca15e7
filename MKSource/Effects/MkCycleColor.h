// A colour that walks around the colour wheel one channel at a time, as the
// sparkle and the target marker show it.
#pragma once

struct CMkCycleColor
{
    // Moves the current channel by a_Rate per second; at a bound the next
    // channel (red, green, blue, red ...) takes over.
    void Step(float a_Rate, int a_StepMs);

    float m_Color[3] = {20.0f, 255.0f, 20.0f};
    int m_Channel = 0;
    bool m_Rising = true;
};
