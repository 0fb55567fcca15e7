#include "DemoHudDigits.h"

#include "Font/Gdi.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace DemoHudIcons
{
namespace
{
// A light figure in a dark outline reads on the bright and the dark parts
// of a level alike. The outline is not pure black, which a colour key could
// take for clear.
constexpr uint32_t c_Fill = 0xFFFFFF;
constexpr uint32_t c_Outline = 0x202020;
constexpr int c_LargestEm = 32;
constexpr int c_SmallestEm = 6;
constexpr int c_GrayLevels = 64;
// A cell shows a digit when nearly all of the digit's opaque pixels have its
// colours, within what a 16-bit screen's rounding changes.
constexpr int c_ChannelTolerance = 40;
constexpr double c_AmissShare = 0.03;

struct Glyph
{
    int m_Width = 0;
    int m_Height = 0;
    int m_Top = 0; // rows above the baseline
    std::vector<uint8_t> m_Levels;
};

// The ten digits of the selected font as grey levels; false when one has
// no glyph.
bool RenderGlyphs(HDC a_Dc, std::array<Glyph, 10>& a_Glyphs)
{
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (int d = 0; d < 10; ++d)
    {
        GLYPHMETRICS metrics{};
        const UINT c = static_cast<UINT>('0' + d);
        const DWORD need = GetGlyphOutlineA(a_Dc, c, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
        if (need == GDI_ERROR || need == 0 || metrics.gmBlackBoxY == 0)
            return false;
        std::vector<uint8_t> data(need);
        if (GetGlyphOutlineA(a_Dc, c, GGO_GRAY8_BITMAP, &metrics, need, data.data(), &identity) == GDI_ERROR)
            return false;
        Glyph& glyph = a_Glyphs[static_cast<size_t>(d)];
        glyph.m_Width = static_cast<int>(metrics.gmBlackBoxX);
        glyph.m_Height = static_cast<int>(metrics.gmBlackBoxY);
        glyph.m_Top = metrics.gmptGlyphOrigin.y;
        const size_t pitch = need / metrics.gmBlackBoxY;
        if (pitch < metrics.gmBlackBoxX)
            return false;
        glyph.m_Levels.resize(static_cast<size_t>(glyph.m_Width) * static_cast<size_t>(glyph.m_Height));
        for (int y = 0; y < glyph.m_Height; ++y)
            for (int x = 0; x < glyph.m_Width; ++x)
                glyph.m_Levels[static_cast<size_t>(y * glyph.m_Width + x)] =
                    std::min<uint8_t>(data[static_cast<size_t>(y) * pitch + static_cast<size_t>(x)], c_GrayLevels);
    }
    return true;
}

// The digits at the largest bold size whose glyphs, with a pixel of
// outline around them, fit a cell; the band is the rows from the highest
// top to the lowest bottom.
bool FittingGlyphs(int a_CellWidth, int a_CellHeight, std::array<Glyph, 10>& a_Glyphs, int& a_BandTop,
                   int& a_BandHeight)
{
    HDC dc = GetDC(nullptr);
    bool found = false;
    for (int em = c_LargestEm; em >= c_SmallestEm && !found; --em)
    {
        HFONT font = CreateFontA(-em, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                                 ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
        if (font == nullptr)
            continue;
        HGDIOBJ old = SelectObject(dc, font);
        if (old != nullptr && RenderGlyphs(dc, a_Glyphs))
        {
            int top = INT_MIN;
            int bottom = INT_MAX;
            int width = 0;
            for (const Glyph& glyph : a_Glyphs)
            {
                top = std::max(top, glyph.m_Top);
                bottom = std::min(bottom, glyph.m_Top - glyph.m_Height);
                width = std::max(width, glyph.m_Width);
            }
            found = width + 2 <= a_CellWidth && top - bottom + 2 <= a_CellHeight;
            a_BandTop = top;
            a_BandHeight = top - bottom;
        }
        if (old != nullptr)
            SelectObject(dc, old);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
    return found;
}

int Channel(uint32_t a_Colour, int a_Shift)
{
    return static_cast<int>((a_Colour >> a_Shift) & 0xFF);
}

bool Near(uint32_t a_A, uint32_t a_B)
{
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a_A, shift) - Channel(a_B, shift)) > c_ChannelTolerance)
            return false;
    return true;
}

// The digit whose opaque pixels the picture's cell at (a_X, a_Y) shows, or
// -1: the digit with the fewest pixels amiss, when they are few and no
// other digit has as few.
int MatchDigitAt(const Sheet& a_Sheet, int a_CellWidth, int a_CellHeight, const std::vector<uint32_t>& a_Picture,
               int a_Width, int a_Height, int a_X, int a_Y)
{
    if (a_X < 0 || a_Y < 0 || a_X + a_CellWidth > a_Width || a_Y + a_CellHeight > a_Height)
        return -1;
    int found = -1;
    double fewest = 1.0;
    bool tie = false;
    for (int d = 0; d < 10; ++d)
    {
        int opaque = 0;
        int amiss = 0;
        for (int y = 0; y < a_CellHeight; ++y)
            for (int x = 0; x < a_CellWidth; ++x)
            {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(a_Sheet.m_Width) +
                                  static_cast<size_t>(d * a_CellWidth + x);
                if ((a_Sheet.m_Alpha[at] & 0xFF) != 0xFF)
                    continue;
                ++opaque;
                const size_t shown =
                    static_cast<size_t>(a_Y + y) * static_cast<size_t>(a_Width) + static_cast<size_t>(a_X + x);
                amiss += Near(a_Picture[shown], a_Sheet.m_Colour[at]) ? 0 : 1;
            }
        if (opaque == 0)
            continue;
        const double share = static_cast<double>(amiss) / opaque;
        if (share < fewest)
        {
            tie = false;
            fewest = share;
            found = d;
        }
        else if (share == fewest)
            tie = true;
    }
    return found >= 0 && !tie && fewest <= c_AmissShare ? found : -1;
}

// The digit of the cell at (a_X, a_Y) or a pixel beside it: the screen's
// rounding of the virtual screen's places can put a cell a pixel off.
int MatchDigit(const Sheet& a_Sheet, int a_CellWidth, int a_CellHeight, const std::vector<uint32_t>& a_Picture,
               int a_Width, int a_Height, int a_X, int a_Y)
{
    for (int dy : {0, 1, -1})
        for (int dx : {0, 1, -1})
            if (const int digit =
                    MatchDigitAt(a_Sheet, a_CellWidth, a_CellHeight, a_Picture, a_Width, a_Height, a_X + dx, a_Y + dy);
                digit >= 0)
                return digit;
    return -1;
}
} // namespace

bool RenderDigits(Sheet& a_Sheet, int a_CellWidth, int a_CellHeight, std::string& a_Error)
{
    if (a_CellWidth * 10 > a_Sheet.m_Width || a_CellHeight > a_Sheet.m_Height)
    {
        a_Error = "the sheet has no room for ten digit cells";
        return false;
    }
    std::array<Glyph, 10> glyphs;
    int bandTop = 0;
    int bandHeight = 0;
    if (!FittingGlyphs(a_CellWidth, a_CellHeight, glyphs, bandTop, bandHeight))
    {
        a_Error = "no installed font renders the digits 0 to 9 in cells of " + std::to_string(a_CellWidth) + " x " +
                  std::to_string(a_CellHeight) + " pixels";
        return false;
    }
    const int bandY = (a_CellHeight - bandHeight) / 2;
    for (int d = 0; d < 10; ++d)
    {
        const Glyph& glyph = glyphs[static_cast<size_t>(d)];
        // The figure's coverage in the cell, 0..64.
        std::vector<int> cover(static_cast<size_t>(a_CellWidth * a_CellHeight), 0);
        const int left = (a_CellWidth - glyph.m_Width) / 2;
        const int top = bandY + bandTop - glyph.m_Top;
        for (int y = 0; y < glyph.m_Height; ++y)
            for (int x = 0; x < glyph.m_Width; ++x)
                if (left + x >= 0 && left + x < a_CellWidth && top + y >= 0 && top + y < a_CellHeight)
                    cover[static_cast<size_t>((top + y) * a_CellWidth + left + x)] =
                        glyph.m_Levels[static_cast<size_t>(y * glyph.m_Width + x)];
        for (int y = 0; y < a_CellHeight; ++y)
            for (int x = 0; x < a_CellWidth; ++x)
            {
                // The outline covers what the figure covers a pixel around.
                int outline = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && x + dx < a_CellWidth && y + dy >= 0 && y + dy < a_CellHeight)
                            outline = std::max(outline, cover[static_cast<size_t>((y + dy) * a_CellWidth + x + dx)]);
                // The figure over its outline: the coverage of both, and the
                // colour that gives the two blended.
                const double figure = cover[static_cast<size_t>(y * a_CellWidth + x)] / double(c_GrayLevels);
                const double ring = outline / double(c_GrayLevels);
                const double alpha = figure + (1.0 - figure) * ring;
                uint32_t colour = c_Outline;
                if (alpha > 0.0)
                {
                    colour = 0;
                    for (int shift : {0, 8, 16})
                    {
                        const double mixed = (Channel(c_Fill, shift) * figure +
                                              Channel(c_Outline, shift) * (1.0 - figure) * ring) /
                                             alpha;
                        colour |= static_cast<uint32_t>(mixed + 0.5) << shift;
                    }
                }
                const uint32_t level = static_cast<uint32_t>(alpha * 255.0 + 0.5);
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(a_Sheet.m_Width) +
                                  static_cast<size_t>(d * a_CellWidth + x);
                a_Sheet.m_Colour[at] = colour;
                a_Sheet.m_Alpha[at] = level * 0x010101;
            }
    }
    return true;
}

std::optional<int> ReadNumber(const Sheet& a_Sheet, int a_CellWidth, int a_CellHeight,
                              const std::vector<uint32_t>& a_Picture, int a_Width, int a_Height, int a_X, int a_Y)
{
    if (a_Picture.size() < static_cast<size_t>(a_Width) * static_cast<size_t>(a_Height) ||
        a_CellWidth * 10 > a_Sheet.m_Width || a_CellHeight > a_Sheet.m_Height)
        return std::nullopt;
    long long value = 0;
    int digits = 0;
    for (; digits < 10; ++digits)
    {
        const int digit =
            MatchDigit(a_Sheet, a_CellWidth, a_CellHeight, a_Picture, a_Width, a_Height, a_X + digits * a_CellWidth, a_Y);
        if (digit < 0)
            break;
        value = value * 10 + digit;
    }
    if (digits == 0 || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}
} // namespace DemoHudIcons
