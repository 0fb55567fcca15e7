// The heads-up display's demo icons: Settings\HudIcon.INI with the twelve
// Icon Define slots, and the sheet Bitmaps\HUDIcon.bmp (with its alpha map
// HUDIconA.bmp) holding the digits (rendered from an installed font), the
// three container cells and the plain icons, a colour per group so a
// picture shows which group drew where.
#pragma once

#include "DemoHudDigits.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace DemoHudIcons
{
// The sheet's colours.
constexpr uint32_t CONTAINER_FULL = 0xFF0000;
constexpr uint32_t CONTAINER_HALF = 0x800000;
constexpr uint32_t CONTAINER_EMPTY = 0x400000;
constexpr uint32_t LIVES_COLOUR = 0x00FF00;
constexpr uint32_t HEALTH_COLOUR = 0xFF8000;
constexpr uint32_t SCORE_COLOUR = 0xFFFF00;
constexpr uint32_t POTIONS_COLOUR = 0x0000FF;
constexpr uint32_t SEPARATOR_COLOUR = 0x00FFFF;

// Places on the virtual screen of 640 x 480 (top left corners); digits are
// 12 x 16, containers and plain icons 16 x 16.
constexpr int LIVES_ICON_X = 10, LIVES_ICON_Y = 10, LIVES_NUMBER_X = 30, LIVES_NUMBER_Y = 10;
constexpr int HEALTH_BAR_X = 10, HEALTH_BAR_Y = 40, HEALTH_ICON_X = 180, HEALTH_ICON_Y = 40;
constexpr int SCORE_ICON_X = 440, SCORE_ICON_Y = 10, SCORE_NUMBER_X = 460, SCORE_NUMBER_Y = 10;
constexpr int POTIONS_ICON_X = 440, POTIONS_ICON_Y = 40, POTIONS_NUMBER_X = 460, POTIONS_NUMBER_Y = 40;
constexpr int SEPARATOR_X = 500, SEPARATOR_Y = 40, POTIONS_TOTAL_X = 520, POTIONS_TOTAL_Y = 40;
constexpr int TARGET_KIND_X = 280, TARGET_KIND_Y = 440, TARGET_BAR_X = 310, TARGET_BAR_Y = 440;
constexpr int DIGIT_WIDTH = 12, DIGIT_HEIGHT = 16, CELL_SIZE = 16;
constexpr int SHEET_WIDTH = 128, SHEET_HEIGHT = 64;

std::string IniText();
// The sheet and its alpha map as Write writes them; false with a reason
// when the digits cannot be rendered.
bool MakeSheet(Sheet& a_Sheet, std::string& a_Error);
// The number a number icon of the sheet's digits shows at (a_X, a_Y) of a
// picture of a_Width x a_Height (ReadNumber with the sheet's digit cells).
std::optional<int> ReadIconNumber(const Sheet& a_Sheet, const std::vector<uint32_t>& a_Picture, int a_Width,
                                  int a_Height, int a_X, int a_Y);
// Writes a_Data/Settings/HudIcon.INI and the sheet with its alpha map into
// a_Data/Bitmaps; false, saying why on the error output, when the digits
// cannot be rendered or a file cannot be written.
bool Write(const std::filesystem::path& a_Data);
} // namespace DemoHudIcons
