// Test helpers of the texture animators: the entity classes as a level
// declares them, a small texture whose every pixel has its own colour,
// reading a texture's pixels, and finding the column and row rotations that
// turn one picture into another.
#pragma once

#include "Bitmap/Bitmap.h"
#include "BmpWriter/BmpWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace texanimtest
{
// The three entity classes with their fields in record order.
inline const char* const c_Classes =
    "class TextureTextScroller NaloName:string GroupName:string Origin:point TargetX:int TargetY:int XStep:int "
    "YStep:int Unused1:int TextureName:string FontName:string Text:string Unused2:int Active:int Unused3:int\n"
    "class TextureBitmapScroller NaloName:string GroupName:string Origin:point TargetX:int TargetY:int XPeriod:float "
    "YPeriod:float Unused1:int TextureName:string BitmapName:string Unused2:int Active:int Unused3:int\n"
    "class EffectLiquid NaloName:string GroupName:string Origin:point HorizontalAmplitude:int VerticalAmplitude:int "
    "HorizontalSpeed:float VerticalSpeed:float TextureName:string Active:int\n";

// 16 x 16 pixels, each its own colour (so a palette of 256 keeps them all).
inline std::vector<uint32_t> CoordinatePicture()
{
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            pixels.push_back(((x * 16 + 8) << 16) | ((y * 16 + 8) << 8) | 0x40);
    return pixels;
}

inline void WriteCoordinateBmp(const std::string& a_Path)
{
    ASSERT_TRUE(BmpWriter::WriteFile(a_Path, BmpWriter::Make24(16, 16, CoordinatePicture())));
}

// The first mip level as 0xRRGGBB, row by row.
inline std::vector<uint32_t> ReadTexture(geBitmap* a_Bitmap, int& a_Width, int& a_Height)
{
    std::vector<uint32_t> result;
    geBitmap* lock = nullptr;
    if (a_Bitmap == nullptr || !geBitmap_LockForReadFormat(a_Bitmap, &lock, 0, 0, GE_PIXELFORMAT_32BIT_XRGB, 0, 0))
        return result;
    geBitmap_Info info{};
    geBitmap_GetInfo(lock, &info, nullptr);
    const auto* bits = static_cast<const uint32_t*>(geBitmap_GetBits(lock));
    for (int y = 0; bits != nullptr && y < info.Height; ++y)
        for (int x = 0; x < info.Width; ++x)
            result.push_back(bits[y * info.RowPixels + x] & 0xFFFFFF);
    geBitmap_UnLock(lock);
    a_Width = info.Width;
    a_Height = info.Height;
    return result;
}

inline std::vector<uint32_t> ReadTexture(geBitmap* a_Bitmap)
{
    int width = 0, height = 0;
    return ReadTexture(a_Bitmap, width, height);
}

// a_Result read as a_Reference with column x rotated down by Columns[x] and
// then row y rotated right by Rows[y]; Found is false when a_Result is not
// such a picture (the reference must have distinct pixels).
struct Rotations
{
    bool Found = false;
    std::vector<int> Columns;
    std::vector<int> Rows;
};

inline Rotations FindRotations(const std::vector<uint32_t>& a_Reference, const std::vector<uint32_t>& a_Result,
                               int a_Width, int a_Height)
{
    Rotations r;
    std::map<uint32_t, std::pair<int, int>> where;
    for (int y = 0; y < a_Height; ++y)
        for (int x = 0; x < a_Width; ++x)
            where[a_Reference[static_cast<size_t>(y * a_Width + x)]] = {x, y};
    if (static_cast<int>(where.size()) != a_Width * a_Height ||
        a_Result.size() != static_cast<size_t>(a_Width * a_Height))
        return r;
    r.Columns.assign(static_cast<size_t>(a_Width), -1);
    r.Rows.assign(static_cast<size_t>(a_Height), -1);
    for (int y = 0; y < a_Height; ++y)
        for (int x = 0; x < a_Width; ++x)
        {
            const auto found = where.find(a_Result[static_cast<size_t>(y * a_Width + x)]);
            if (found == where.end())
                return r;
            const auto [sourceX, sourceY] = found->second;
            const int row = ((x - sourceX) % a_Width + a_Width) % a_Width;
            const int column = ((y - sourceY) % a_Height + a_Height) % a_Height;
            int& rowShift = r.Rows[static_cast<size_t>(y)];
            int& columnShift = r.Columns[static_cast<size_t>(sourceX)];
            if ((rowShift != -1 && rowShift != row) || (columnShift != -1 && columnShift != column))
                return r;
            rowShift = row;
            columnShift = column;
        }
    r.Found = true;
    return r;
}

// Whether a_Shift is the wave's shift of line a_Index of a_Count at the
// phase: (cos(phase + (i + 1) 2 pi / count) + 1) amplitude / 2 truncated;
// right at a whole number either side counts.
inline bool IsWaveShift(int a_Shift, double a_Phase, int a_Index, int a_Count, int a_Amplitude)
{
    const double exact = (std::cos(a_Phase + (a_Index + 1) * 2.0 * M_PI / a_Count) + 1.0) * a_Amplitude * 0.5;
    if (a_Shift == static_cast<int>(exact))
        return true;
    return std::abs(exact - std::round(exact)) < 1e-3 && std::abs(a_Shift - exact) < 1.0 + 1e-3;
}

inline ::testing::AssertionResult IsWave(const std::vector<int>& a_Shifts, double a_Phase, int a_Amplitude)
{
    for (size_t i = 0; i < a_Shifts.size(); ++i)
        if (!IsWaveShift(a_Shifts[i], a_Phase, static_cast<int>(i), static_cast<int>(a_Shifts.size()), a_Amplitude))
            return ::testing::AssertionFailure() << "line " << i << " shifted by " << a_Shifts[i] << " at phase "
                                                 << a_Phase << ", amplitude " << a_Amplitude;
    return ::testing::AssertionSuccess();
}
} // namespace texanimtest
