// A render driver for tests: fills the driver record, offers the texture
// formats a test chooses, records every call by name and keeps every
// texture's pixels in memory where a test can read them.
#pragma once

#include "DriverInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RecordingDriver
{
struct Texture
{
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Levels = 0;
    DRV_PixelFormat Format{};
    std::vector<std::vector<uint8_t>> Pixels; // per level, rows of Stride(level) pixels
    std::vector<int> Locked;                  // per level
    DRV_Texture* Palette = nullptr;
    DRV_Texture* Alpha = nullptr;

    int32_t LevelWidth(int a_Level) const;
    int32_t LevelHeight(int a_Level) const;
    // One pixel value of a level, as the format stores it.
    uint32_t Pixel(int a_Level, int a_X, int a_Y) const;
    void Color(int a_Level, int a_X, int a_Y, int* a_R, int* a_G, int* a_B, int* a_A) const;
};

// Clears every texture and call and sets the formats to offer, in order.
void Reset(const std::vector<DRV_PixelFormat>& a_Formats);
DriverInterface* Interface();
int Hook(DriverInterface** a_Interface); // the library's "DriverHook"

Texture* Find(const DRV_Texture* a_Handle);
int LiveTextures();
// Names of the calls so far ("CreateTexture", "LockTexture", ...).
const std::vector<std::string>& Calls();
int CountCalls(const std::string& a_Name);
void ClearCalls();
// The next CreateTexture fails.
void FailNextCreate();
} // namespace RecordingDriver
