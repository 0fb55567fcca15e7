/*
 * Builds the heads-up display's demo data. IniText lays out the icon settings, MakeSheet paints
 * the 128 x 64 sheet and its alpha map, and Write saves both along with two small solid bitmaps.
 * The settings and the sheet must agree on where each cell is. Digits reads ten 12 x 16 cells from
 * row 0, Containers reads three 16 x 16 cells from row 16, and each plain icon reads one 16 x 16
 * cell in row 32; these are exactly where MakeSheet paints. ReadIconNumber reads a number back
 * from a picture using the same sheet.
 */
#include "DemoHudIcons.h"

#include "BmpWriter/BmpWriter.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace DemoHudIcons
{
namespace
{
// Rows are indexed by SHEET_WIDTH with no bounds check, so callers must keep the rectangle inside
// the sheet. Every call here does: the rightmost, the fifth plain icon, ends at x 80.
void Fill(std::vector<uint32_t>& a_Pixels, int a_X, int a_Y, int a_Width, int a_Height, uint32_t a_Colour)
{
    for (int y = a_Y; y < a_Y + a_Height; ++y)
        for (int x = a_X; x < a_X + a_Width; ++x)
            a_Pixels[static_cast<size_t>(y) * SHEET_WIDTH + static_cast<size_t>(x)] = a_Colour;
}

// The 160-byte buffer holds each section written here; snprintf would cut a longer one short
// rather than overrun it.
std::string Icon(int a_N, const char* a_Name, const char* a_Def, int a_X, int a_Y)
{
    char text[160];
    std::snprintf(text, sizeof text, "[Icon%d]\r\nName=%s\r\nIcon=%s\r\nX=%d\r\nY=%d\r\n", a_N, a_Name, a_Def, a_X,
                  a_Y);
    return text;
}

// A single-cell icon taken from row 32 at a_BaseX. It matches the cell MakeSheet fills at i *
// CELL_SIZE, so LivesPic sits at 0 and SlashPic at 64.
std::string Plain(const char* a_Name, int a_BaseX)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "[%s]\r\nBitMap=HUDIcon.bmp\r\nAlphaBitMap=HUDIconA.bmp\r\nBaseX=%d\r\nBaseY=32\r\nSizeX=16\r\n"
                  "SizeY=16\r\nTotalPerLine=1\r\nTotal=1\r\nType=0\r\n",
                  a_Name, a_BaseX);
    return text;
}
} // namespace

std::string IniText()
{
    // Count=7 is the number of ico entries listed after it. The Icon sections are numbered 0 to
    // 11, and Define0 to Define11 name them in the same order.
    std::string text = "[IconList]\r\nCount=7\r\nico0=Digits\r\nico1=Containers\r\nico2=LivesPic\r\n"
                       "ico3=HealthPic\r\nico4=ScorePic\r\nico5=PotionPic\r\nico6=SlashPic\r\n"
                       "[Digits]\r\nBitMap=HUDIcon.bmp\r\nAlphaBitMap=HUDIconA.bmp\r\nBaseX=0\r\nBaseY=0\r\n"
                       "SizeX=12\r\nSizeY=16\r\nTotalPerLine=10\r\nTotal=10\r\nType=1\r\n"
                       "[Containers]\r\nBitMap=HUDIcon.bmp\r\nAlphaBitMap=HUDIconA.bmp\r\nBaseX=0\r\nBaseY=16\r\n"
                       "SizeX=16\r\nSizeY=16\r\nTotalPerLine=3\r\nTotal=3\r\nType=5\r\n";
    text += Plain("LivesPic", 0) + Plain("HealthPic", 16) + Plain("ScorePic", 32) + Plain("PotionPic", 48) +
            Plain("SlashPic", 64);
    // Each slot names one of the sheet sections above and places its top left corner on the 640 x
    // 480 virtual screen.
    text += Icon(0, "Lives", "LivesPic", LIVES_ICON_X, LIVES_ICON_Y);
    text += Icon(1, "LivesCount", "Digits", LIVES_NUMBER_X, LIVES_NUMBER_Y);
    text += Icon(2, "HealthBar", "Containers", HEALTH_BAR_X, HEALTH_BAR_Y);
    text += Icon(3, "Health", "HealthPic", HEALTH_ICON_X, HEALTH_ICON_Y);
    text += Icon(4, "Score", "ScorePic", SCORE_ICON_X, SCORE_ICON_Y);
    text += Icon(5, "ScoreCount", "Digits", SCORE_NUMBER_X, SCORE_NUMBER_Y);
    text += Icon(6, "Potions", "PotionPic", POTIONS_ICON_X, POTIONS_ICON_Y);
    text += Icon(7, "PotionCount", "Digits", POTIONS_NUMBER_X, POTIONS_NUMBER_Y);
    text += Icon(8, "PotionSlash", "SlashPic", SEPARATOR_X, SEPARATOR_Y);
    text += Icon(9, "PotionTotal", "Digits", POTIONS_TOTAL_X, POTIONS_TOTAL_Y);
    text += Icon(10, "TargetKind", "Digits", TARGET_KIND_X, TARGET_KIND_Y);
    text += Icon(11, "TargetHealth", "Containers", TARGET_BAR_X, TARGET_BAR_Y);
    text += "[Icon Define]\r\nDefine0=Lives\r\nDefine1=LivesCount\r\nDefine2=HealthBar\r\nDefine3=Health\r\n"
            "Define4=Score\r\nDefine5=ScoreCount\r\nDefine6=Potions\r\nDefine7=PotionCount\r\n"
            "Define8=PotionSlash\r\nDefine9=PotionTotal\r\nDefine10=TargetKind\r\nDefine11=TargetHealth\r\n";
    return text;
}

bool MakeSheet(Sheet& a_Sheet, std::string& a_Error)
{
    a_Sheet.m_Width = SHEET_WIDTH;
    a_Sheet.m_Height = SHEET_HEIGHT;
    // Anything not painted below stays black, such as the eight columns right of the ten 12-pixel
    // digit cells.
    a_Sheet.m_Colour.assign(static_cast<size_t>(SHEET_WIDTH) * SHEET_HEIGHT, 0);
    // The icons below the digits are opaque.
    a_Sheet.m_Alpha.assign(static_cast<size_t>(SHEET_WIDTH) * SHEET_HEIGHT, 0xFFFFFF);
    // The alpha map is set opaque first so that RenderDigits' coverage, written over the digit
    // cells only, is what remains there.
    if (!RenderDigits(a_Sheet, DIGIT_WIDTH, DIGIT_HEIGHT, a_Error))
        return false;
    Fill(a_Sheet.m_Colour, 0, 16, CELL_SIZE, CELL_SIZE, CONTAINER_FULL);
    Fill(a_Sheet.m_Colour, 16, 16, CELL_SIZE, CELL_SIZE, CONTAINER_HALF);
    Fill(a_Sheet.m_Colour, 32, 16, CELL_SIZE, CELL_SIZE, CONTAINER_EMPTY);
    const uint32_t plain[] = {LIVES_COLOUR, HEALTH_COLOUR, SCORE_COLOUR, POTIONS_COLOUR, SEPARATOR_COLOUR};
    // plain[i] follows the order of the Plain sections, so the fills land at x 0, 16, 32, 48 and
    // 64 of row 32.
    for (int i = 0; i < 5; ++i)
        Fill(a_Sheet.m_Colour, i * CELL_SIZE, 32, CELL_SIZE, CELL_SIZE, plain[i]);
    return true;
}

std::optional<int> ReadIconNumber(const Sheet& a_Sheet, const std::vector<uint32_t>& a_Picture, int a_Width,
                                  int a_Height, int a_X, int a_Y)
{
    return ReadNumber(a_Sheet, DIGIT_WIDTH, DIGIT_HEIGHT, a_Picture, a_Width, a_Height, a_X, a_Y);
}

bool Write(const std::filesystem::path& a_Data)
{
    std::error_code error;
    // Errors are ignored here; a folder that cannot be made shows up as the next file failing to
    // open.
    std::filesystem::create_directories(a_Data / "Settings", error);
    std::filesystem::create_directories(a_Data / "Bitmaps", error);
    {
        std::ofstream ini(a_Data / "Settings" / "HudIcon.INI", std::ios::binary);
        ini << IniText();
        if (!ini.good())
            return false;
    }
    Sheet sheet;
    std::string reason;
    if (!MakeSheet(sheet, reason))
    {
        std::fprintf(stderr, "kovo_demodata: the HUD sheet Bitmaps/HUDIcon.bmp cannot be made: %s\n", reason.c_str());
        return false;
    }
    // The && chain stops at the first file that cannot be written, leaving the earlier ones in
    // place.
    return BmpWriter::WriteFile((a_Data / "Bitmaps" / "HUDIcon.bmp").string(),
                                BmpWriter::Make24(SHEET_WIDTH, SHEET_HEIGHT, sheet.m_Colour)) &&
           BmpWriter::WriteFile((a_Data / "Bitmaps" / "HUDIconA.bmp").string(),
                                BmpWriter::Make24(SHEET_WIDTH, SHEET_HEIGHT, sheet.m_Alpha)) &&
           BmpWriter::WriteFile((a_Data / "Bitmaps" / "HUDWhite.bmp").string(), BmpWriter::Solid24(8, 8, 0xFFFFFF)) &&
           BmpWriter::WriteFile((a_Data / "Bitmaps" / "HUDBlack.bmp").string(), BmpWriter::Solid24(8, 8, 0x000000));
}
} // namespace DemoHudIcons
