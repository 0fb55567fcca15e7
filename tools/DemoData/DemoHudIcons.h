// The heads-up display's demo icons: Settings\HudIcon.INI with the twelve
// Icon Define slots, and the sheet Bitmaps\HUDIcon.bmp (with its alpha map
// HUDIconA.bmp) holding the digits, the three container cells and the plain
// icons, a colour per group so a picture shows which group drew where.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace DemoHudIcons
{
// The sheet's colours: digit d is (0xFF, DIGIT_GREEN_STEP * d, 0xFF).
constexpr uint32_t DIGIT_GREEN_STEP = 25;
constexpr uint32_t CONTAINER_FULL = 0xFF0000;
constexpr uint32_t CONTAINER_HALF = 0x800000;
constexpr uint32_t CONTAINER_EMPTY = 0x400000;
constexpr uint32_t LIVES_COLOUR = 0x00FF00;
constexpr uint32_t HEALTH_COLOUR = 0xFF8000;
constexpr uint32_t SCORE_COLOUR = 0xFFFF00;
constexpr uint32_t POTIONS_COLOUR = 0x0000FF;
constexpr uint32_t SEPARATOR_COLOUR = 0x00FFFF;

// Places on the virtual screen of 640 x 480 (top left corners); digits are
// 10 x 14, containers and plain icons 16 x 16.
constexpr int LIVES_ICON_X = 10, LIVES_ICON_Y = 10, LIVES_NUMBER_X = 30, LIVES_NUMBER_Y = 11;
constexpr int HEALTH_BAR_X = 10, HEALTH_BAR_Y = 40, HEALTH_ICON_X = 180, HEALTH_ICON_Y = 40;
constexpr int SCORE_ICON_X = 440, SCORE_ICON_Y = 10, SCORE_NUMBER_X = 460, SCORE_NUMBER_Y = 11;
constexpr int POTIONS_ICON_X = 440, POTIONS_ICON_Y = 40, POTIONS_NUMBER_X = 460, POTIONS_NUMBER_Y = 41;
constexpr int SEPARATOR_X = 500, SEPARATOR_Y = 40, POTIONS_TOTAL_X = 520, POTIONS_TOTAL_Y = 41;
constexpr int TARGET_KIND_X = 280, TARGET_KIND_Y = 440, TARGET_BAR_X = 310, TARGET_BAR_Y = 440;
constexpr int DIGIT_WIDTH = 10, DIGIT_HEIGHT = 14, CELL_SIZE = 16;

std::string IniText();
// Writes a_Data/Settings/HudIcon.INI and the sheet with its alpha map into
// a_Data/Bitmaps; false when a file cannot be written.
bool Write(const std::filesystem::path& a_Data);
} // namespace DemoHudIcons
