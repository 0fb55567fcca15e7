// A screen or window dump written by xwd: big-endian header words, then
// colour entries, then rows of 24- or 32-bit ZPixmap pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XwdCapture
{
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // 0x00RRGGBB, row by row
};

// False with the reason for a missing, truncated or unsupported dump.
bool ReadXwd(const std::string& a_Path, XwdCapture* a_Out, std::string* a_Error);
