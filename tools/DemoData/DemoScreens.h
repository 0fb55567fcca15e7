// The game's pages in the demo: the layouts Settings\Loading.ini,
// Retry.ini and Debriefing.ini, their pictures in Bitmaps (a colour per
// picture, so a screenshot shows which one was drawn where), the pages'
// English wording (section General of Settings\LanguageEN.ini), and the
// demo's second sub-level SubLevel1_2 (Levels\SubLevel1_2.bsp, half clock
// speed, with its level script Levels\SubLevel1_2.nso) behind the demo level.
#pragma once

#include "DemoSubLevelTotals.h"

#include <cstdint>
#include <filesystem>

// The quiet room holds nothing to count.
constexpr DemoSubLevelTotals QUIET_ROOM_TOTALS = {0, 0, 0, 0};

namespace DemoScreens
{
// Colours of the pictures.
constexpr uint32_t BACKGROUND = 0x102040;
// The logo: a banner with the game's title, one 64 x 12 row per language,
// top to bottom English, Dutch, German, French, Spanish, Italian. Each row
// is its own colour, so a screenshot tells which row was drawn; the title
// stands on it in light letters with a shadow of the row's colour darkened.
constexpr uint32_t LOGO_ROWS[6] = {0xE03030, 0x30C030, 0x3060E0, 0xE0E030, 0xE030E0, 0x30E0E0};
constexpr uint32_t LOGO_LETTERS = 0xFFF8E0;
constexpr int LOGO_WIDTH = 64, LOGO_ROW_HEIGHT = 12;
// Where the title's letters lie in a row: columns LOGO_TEXT[0] up to
// LOGO_TEXT[0] + LOGO_TEXT[2], lines LOGO_TEXT[1] up to LOGO_TEXT[1] +
// LOGO_TEXT[3] (shadow included); around them the row's colour is plain.
// The first letter's stem fills the column LOGO_TEXT[0] over the letters'
// whole height.
constexpr int LOGO_TEXT[4] = {18, 2, 29, 8};
constexpr uint32_t LEVEL_PICTURES[2] = {0x808000, 0x008080};
constexpr uint32_t BAR = 0xFF8000;
// Potion, money bag, enemy, secret.
constexpr uint32_t ROW_ICONS[4] = {0x8040FF, 0xFFD020, 0x40FF40, 0xFF40A0};
// Each button: the upper picture, the lower (selected) one.
constexpr uint32_t YES_BUTTON[2] = {0x204020, 0x40FF40};
constexpr uint32_t NO_BUTTON[2] = {0x402020, 0xFF4040};

// Places in the reference screen of 640 x 480: left, top, width, height.
constexpr int LOGO[4] = {160, 16, 320, 60};
// On the retry page, which stands over the frozen game and its heads-up
// display, the logo heads the question's panel.
constexpr int RETRY_LOGO[4] = {200, 98, 240, 45};
constexpr int LEVEL_PICTURE[4] = {192, 100, 256, 192};
constexpr int BAR_PLACE[4] = {120, 400, 400, 16};
constexpr int YES_PLACE[4] = {160, 300, 128, 48};
constexpr int NO_PLACE[4] = {352, 300, 128, 48};
constexpr int RETRY_PANEL[4] = {120, 90, 400, 300};
// The score table: its left edge, first row and row pitch; the icons are
// 24 x 24.
constexpr int TABLE_X = 80, TABLE_Y = 110, TABLE_PITCH = 36, ICON_SIZE = 24;

// The second sub-level's clock speed and totals.
constexpr const char* SUB_LEVEL = "SubLevel1_2";

// Writes the layouts, pictures, texts and the second sub-level into the
// data folder; false (reported on stderr) when a file cannot be written.
bool Write(const std::filesystem::path& a_Data);
// The parts alone, for tests that want only the pages.
bool WriteLayouts(const std::filesystem::path& a_Data);
bool WritePictures(const std::filesystem::path& a_Data);
bool WriteTexts(const std::filesystem::path& a_Data);
bool WriteSubLevel(const std::filesystem::path& a_Data);
bool WriteSubLevelScript(const std::filesystem::path& a_Data);
} // namespace DemoScreens
