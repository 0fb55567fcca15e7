// Frame timings of the in-game state and the debug message on show, all on
// the wall clock in ms; rebuilt at every entry of the state.
#pragma once

#include "KovoLifeTime.h"

#include <cstdint>
#include <string>

class CKovoFrameInfo
{
public:
    // Closes the frame's timing and, every m_FpsInterval seconds, the
    // frames-per-second measurement.
    void Update();

    std::string m_Text; // not used by the in-game state
    std::string m_Message;
    int32_t m_Number = -1; // not used by the in-game state
    CKovoLifeTime m_MessageLife{KOVOTIME_NONE};
    int32_t m_RenderTime = -1;
    int32_t m_RenderStart = -1;
    int32_t m_FrameEnd = -1;
    int32_t m_FrameTime = -1;
    int32_t m_FrameStart = -1;
    int32_t m_UpdateTime = -1;
    int32_t m_FpsStart = -1;
    int32_t m_FpsFrames = 0;
    float m_Fps = 0.0f;
    int32_t m_FpsInterval = 3;
};
