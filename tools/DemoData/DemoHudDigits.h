// The heads-up display's digits: rendered with the platform's font layer
// into the icon sheet (a light figure in a dark outline, its alpha map the
// outline's coverage), and read back from a picture of the display by
// matching the sheet's cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DemoHudIcons
{
// An icon sheet and its alpha map, 0x00RRGGBB row by row from the top
// (the alpha map grey, 0 clear to 0xFFFFFF opaque).
struct Sheet
{
    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint32_t> m_Colour;
    std::vector<uint32_t> m_Alpha;
};

// Renders the digits 0 to 9 into cells a_CellWidth x a_CellHeight side by
// side from the sheet's top left corner, each centred in its cell, the
// largest bold size at which every digit and its outline fit; false with a
// reason when the font layer gives no glyphs that fit.
bool RenderDigits(Sheet& a_Sheet, int a_CellWidth, int a_CellHeight, std::string& a_Error);

// The number that digits of the sheet's first row of cells (a_CellWidth x
// a_CellHeight) show side by side from (a_X, a_Y) of a picture of
// a_Width x a_Height: digit by digit while a cell's opaque pixels match one
// digit's; nothing when the first cell matches none.
std::optional<int> ReadNumber(const Sheet& a_Sheet, int a_CellWidth, int a_CellHeight,
                              const std::vector<uint32_t>& a_Picture, int a_Width, int a_Height, int a_X, int a_Y);
} // namespace DemoHudIcons
