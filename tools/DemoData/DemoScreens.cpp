/*
 * Writes the demo's screen data: the layouts of the loading, results and retry pages as INI keys,
 * their bitmaps, the English texts, and a second sub-level with its script. Write runs these five
 * steps in order and stops at the first that fails. Image and Text turn one page entry into its
 * keys under section General. PageKeys starts every page with the same fade, background and logo
 * keys; the retry page then appends its own background and logo entries under the same names. The
 * logo bitmap stacks one band per colour in LOGO_ROWS, each painted by LogoPixels from the c_Title
 * pattern.
 */
#include "DemoScreens.h"
#include "DemoLevelFiles.h"

#include "BmpWriter/BmpWriter.h"
#include "LevelWriter.h"
#include "UnitBuilder/UnitBuilder.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace DemoScreens
{
namespace
{
using DemoLevelFiles::Key;
using DemoLevelFiles::WriteKeys;

// The keys of an image entry drawn at a_Place from a source of
// a_BaseWidth x a_BaseHeight at (0, a_BaseY).
void Image(std::vector<Key>& a_Keys, const std::string& a_Entry, const std::string& a_File, const int (&a_Place)[4],
           int a_BaseWidth, int a_BaseHeight, int a_BaseY = 0)
{
    // The source rectangle always starts at x 0, and a_BaseY picks a band. For example, the
    // results icons pass 16 * r to read the r-th 16-pixel band of ScreenIcons.
    const std::pair<const char*, int> values[] = {{".X", a_Place[0]},        {".Y", a_Place[1]},
                                                  {".Width", a_Place[2]},    {".Height", a_Place[3]},
                                                  {".BaseX", 0},             {".BaseY", a_BaseY},
                                                  {".BaseWidth", a_BaseWidth}, {".BaseHeight", a_BaseHeight}};
    // FileName comes first, followed by the eight numbers as Entry.X, Entry.Y and so on.
    a_Keys.push_back({"General", a_Entry + ".FileName", a_File});
    for (const auto& [suffix, value] : values)
        a_Keys.push_back({"General", a_Entry + suffix, std::to_string(value)});
}

// Several callers pass -1 as a_X; it is written as given.
void Text(std::vector<Key>& a_Keys, const std::string& a_Entry, int a_Size, int a_X, int a_Y)
{
    a_Keys.push_back({"General", a_Entry + ".Font", "Comic Sans MS"});
    a_Keys.push_back({"General", a_Entry + ".Size", std::to_string(a_Size)});
    a_Keys.push_back({"General", a_Entry + ".X", std::to_string(a_X)});
    a_Keys.push_back({"General", a_Entry + ".Y", std::to_string(a_Y)});
}

// The whole 640 x 480 screen, as X, Y, Width and Height.
constexpr int c_Screen[4] = {0, 0, 640, 480};

// What every page shows: the background over the whole screen and the
// logo, one 64 x 12 row per language.
std::vector<Key> PageKeys()
{
    // Each page's own Image and Text calls append their keys after these.
    std::vector<Key> keys = {{"General", "FadeInTime", "0.2"}, {"General", "FadeOutTime", "0.2"}};
    // The 64 x 48 background picture is drawn over the full c_Screen place.
    Image(keys, "ImageBgnd", "ScreenBgnd", c_Screen, 64, 48);
    Image(keys, "ImageLogo", "ScreenLogo", LOGO, LOGO_WIDTH, LOGO_ROW_HEIGHT);
    return keys;
}

// Stacks a_Count bands of a_RowHeight lines, each band filled with one colour, so a_Colours must
// hold a_Count entries. For example, Rows(16, 16, ROW_ICONS, 4) gives 16 x 64 pixels: four 16 x 16
// squares one above the other.
std::vector<uint32_t> Rows(int a_Width, int a_RowHeight, const uint32_t* a_Colours, int a_Count)
{
    std::vector<uint32_t> pixels;
    for (int r = 0; r < a_Count; ++r)
        pixels.insert(pixels.end(), static_cast<size_t>(a_Width * a_RowHeight), a_Colours[r]);
    return pixels;
}

// The title "Mirkel" in a small pixel font, seven lines high, the letters
// one column apart.
constexpr const char* c_Title[7] = {
    "#...#..#.......#.........##.",
    "##.##..........#..........#.",
    "#.#.#.##..#.##.#..#..##...#.",
    "#.#.#..#..##...#.#..#..#..#.",
    "#...#..#..#....##...####..#.",
    "#...#..#..#....#.#..#.....#.",
    "#...#.###.#....#..#..###.###",
};
// Checks at compile time that the pattern's width plus one shadow column, and its seven lines plus
// one shadow line, equal LOGO_TEXT's width and height, and that this place lies inside one logo
// band, so painting never leaves the band.
static_assert(std::char_traits<char>::length(c_Title[0]) + 1 == LOGO_TEXT[2] && 7 + 1 == LOGO_TEXT[3] &&
                  LOGO_TEXT[0] + LOGO_TEXT[2] <= LOGO_WIDTH && LOGO_TEXT[1] + LOGO_TEXT[3] <= LOGO_ROW_HEIGHT,
              "the title fits its place in the logo's row");

// The logo's rows: each its language's colour with the title on it, its
// shadow one pixel down and right.
std::vector<uint32_t> LogoPixels()
{
    std::vector<uint32_t> pixels;
    for (const uint32_t colour : LOGO_ROWS)
    {
        // Shifting right by one halves each channel, but it also moves each channel's low bit into
        // the next channel's top bit; the mask clears those bits. For example, 0xFF8040 becomes
        // 0x7F4020.
        const uint32_t shadow = (colour >> 1) & 0x7F7F7F;
        std::vector<uint32_t> row(static_cast<size_t>(LOGO_WIDTH * LOGO_ROW_HEIGHT), colour);
        auto at = [&row](int a_X, int a_Y) -> uint32_t& {
            return row[static_cast<size_t>(a_Y * LOGO_WIDTH + a_X)];
        };
        // The shadow is painted first, one pixel down and right, and the letters second at
        // LOGO_TEXT, so the letters cover the shadow wherever both fall.
        for (const uint32_t paint : {shadow, LOGO_LETTERS})
        {
            const int offset = paint == shadow ? 1 : 0;
            for (int y = 0; y < 7; ++y)
                for (int x = 0; c_Title[y][x] != '\0'; ++x)
                    if (c_Title[y][x] == '#')
                        at(LOGO_TEXT[0] + x + offset, LOGO_TEXT[1] + y + offset) = paint;
        }
        // Bands are appended in LOGO_ROWS order, so band i starts at line i * LOGO_ROW_HEIGHT.
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
}

// The second sub-level: one lit room with the hero's start, facing the
// near wall (heading 0 looks along -z) where a trigger asks for the next
// sub-level.
const char* const c_SubLevel = "texture stone checker 120 130 150 95 105 125\n"
                               "ambient 50 50 60\n"
                               "room 0 0 0 512 192 512 stone\n"
                               "light 256 160 256 255 240 220 600\n"
                               "start 256 40 256 0\n"
                               "trigger QuietExit 160 0 0 352 192 64 SubLevel=next MaxTriggerTimes=1 Enabled=1\n";
} // namespace

bool WriteLayouts(const std::filesystem::path& a_Data)
{
    const std::filesystem::path settings = a_Data / "Settings";
    std::vector<Key> loading = PageKeys();
    // Both level pictures share the place LEVEL_PICTURE and each reads its whole 32 x 24 picture.
    Image(loading, "ImageLvl1", "ImageLvl1", LEVEL_PICTURE, 32, 24);
    Image(loading, "ImageLvl2", "ImageLvl2", LEVEL_PICTURE, 32, 24);
    Image(loading, "ImageProg", "ScreenBar", BAR_PLACE, 64, 4);
    Text(loading, "Title", 24, -1, 316);
    Text(loading, "Message", 16, -1, 352);
    Text(loading, "LvlName", 14, -1, 440);

    std::vector<Key> results = PageKeys();
    const char* const rows[4] = {"ImagePotion", "ImageMoney", "ImageEnemy", "ImageSecret"};
    const int icon[4] = {0, 0, ICON_SIZE, ICON_SIZE};
    // Row r reads the r-th 16-pixel band of ScreenIcons: 0 for potion, 16 for money, 32 for enemy
    // and 48 for secret, matching the order of ROW_ICONS in WritePictures. Every icon gets the
    // same ICON_SIZE size at 0, 0.
    for (int r = 0; r < 4; ++r)
        Image(results, rows[r], "ScreenIcons", icon, 16, 16, 16 * r);
    Text(results, "Title", 24, -1, 80);
    Text(results, "Continue", 14, -1, 440);
    Text(results, "Score", 14, 0, 0);
    // The score table's geometry; TABLE_PITCH is each line's height, and the X values place the
    // title, found count, slash, total and score columns.
    const std::pair<const char*, int> table[] = {{"ScoreBar.X", TABLE_X},         {"ScoreBar.Y", TABLE_Y},
                                                 {"ScoreBar.Height", TABLE_PITCH}, {"ScoreBar.Width", 480},
                                                 {"ScoreBar.TitleX", 36},          {"ScoreBar.FoundX", 300},
                                                 {"ScoreBar.SlashX", 306},         {"ScoreBar.TotalX", 350},
                                                 {"ScoreBar.ScoreX", 470},         {"ScoreBar.OffsetY", 4}};
    for (const auto& [key, value] : table)
        results.push_back({"General", key, std::to_string(value)});
    results.push_back({"General", "ScoreMultiplier", "15"});
    results.push_back({"General", "StartDelay", "1"});

    // The question stands over the frozen game: its background is a panel.
    std::vector<Key> retry = PageKeys();
    // These repeat the background and logo key names PageKeys already added, now with RETRY_PANEL
    // and RETRY_LOGO as places.
    Image(retry, "ImageBgnd", "ScreenBgnd", RETRY_PANEL, 64, 48);
    Image(retry, "ImageLogo", "ScreenLogo", RETRY_LOGO, LOGO_WIDTH, LOGO_ROW_HEIGHT);
    // ScreenYes and ScreenNo are 64 x 48 with two 24-line bands; the buttons read the top band,
    // since BaseY is 0.
    Image(retry, "ImageYesBtn", "ScreenYes", YES_PLACE, 64, 24);
    Image(retry, "ImageNoBtn", "ScreenNo", NO_PLACE, 64, 24);
    Text(retry, "Title", 28, -1, 154);
    Text(retry, "Retry", 18, -1, 210);
    Text(retry, "YesBtn", 16, 200, 360);
    Text(retry, "NoBtn", 16, 396, 360);

    // The three files are written in order, and a failure skips the rest.
    return WriteKeys(settings / "Loading.ini", loading) && WriteKeys(settings / "Debriefing.ini", results) &&
           WriteKeys(settings / "Retry.ini", retry);
}

bool WritePictures(const std::filesystem::path& a_Data)
{
    const uint32_t white = 0xFFFFFF;
    // Each picture whose name ends in A is solid white and the same size as the picture it goes
    // with.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures = {
        {"ScreenBgnd.bmp", BmpWriter::Solid24(64, 48, BACKGROUND)},
        {"ScreenLogo.bmp", BmpWriter::Make24(LOGO_WIDTH, 6 * LOGO_ROW_HEIGHT, LogoPixels())},
        {"ScreenLogoA.bmp", BmpWriter::Solid24(LOGO_WIDTH, 6 * LOGO_ROW_HEIGHT, white)},
        {"ImageLvl1.bmp", BmpWriter::Solid24(32, 24, LEVEL_PICTURES[0])},
        {"ImageLvl2.bmp", BmpWriter::Solid24(32, 24, LEVEL_PICTURES[1])},
        {"ScreenBar.bmp", BmpWriter::Solid24(64, 4, BAR)},
        {"ScreenIcons.bmp", BmpWriter::Make24(16, 64, Rows(16, 16, ROW_ICONS, 4))},
        {"ScreenIconsA.bmp", BmpWriter::Solid24(16, 64, white)},
        {"ScreenYes.bmp", BmpWriter::Make24(64, 48, Rows(64, 24, YES_BUTTON, 2))},
        {"ScreenYesA.bmp", BmpWriter::Solid24(64, 48, white)},
        {"ScreenNo.bmp", BmpWriter::Make24(64, 48, Rows(64, 24, NO_BUTTON, 2))},
        {"ScreenNoA.bmp", BmpWriter::Solid24(64, 48, white)},
    };
    // Stops at the first picture that cannot be written; the ones written before it stay on disk.
    for (const auto& [name, bytes] : pictures)
    {
        const std::filesystem::path path = a_Data / "Bitmaps" / name;
        if (!BmpWriter::WriteFile(path.string(), bytes))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", path.string().c_str());
            return false;
        }
        std::printf("wrote %s\n", path.string().c_str());
    }
    return true;
}

bool WriteTexts(const std::filesystem::path& a_Data)
{
    // LevelName1 and LevelName2 name the demo level and the quiet sub-level written by
    // WriteSubLevel.
    return WriteKeys(a_Data / "Settings" / "LanguageEN.ini",
                     {{"General", "WaitText", "Please wait..."},
                      {"General", "LoadingTXT", "Loading"},
                      {"General", "LevelName1", "The demo hall"},
                      {"General", "LevelName2", "The quiet room"},
                      {"General", "GameType0.msg", "Adventure"},
                      {"General", "GameType1.msg", "One level"},
                      {"General", "DebriefTXT", "Level complete"},
                      {"General", "ContinueTXT", "Press Fire to go on"},
                      {"General", "TotalScoreTXT", "Bonus"},
                      {"General", "OldTotalScoreTXT", "Total score"},
                      {"General", "NewTotalScoreTXT", "New total score"},
                      {"General", "PotionTXT", "Potions"},
                      {"General", "MoneyTXT", "Money bags"},
                      {"General", "EnemyTXT", "Enemies"},
                      {"General", "SecretTXT", "Secrets"},
                      {"General", "RetryTitle", "Out of lives"},
                      {"General", "RetryText", "Try this part again?"},
                      {"General", "YesText", "Yes"},
                      {"General", "NoText", "No"}});
}

bool WriteSubLevel(const std::filesystem::path& a_Data)
{
    // The GAME.INI keys are written only after the level file has been written.
    if (!DemoLevelFiles::WriteLevel(a_Data, SUB_LEVEL, c_SubLevel))
        return false;
    // Behind the demo level in the level structure, at half speed; what it
    // holds for the results page.
    return WriteKeys(a_Data / "Settings" / "GAME.INI",
                     {{"Level1", "NrSubLevels", "2"},
                      {SUB_LEVEL, "NrSubSubLevels", "1"},
                      {SUB_LEVEL, "LevelFileName", std::string(SUB_LEVEL) + ".bsp"},
                      {SUB_LEVEL, "ClockSpeed", "0.5"},
                      {SUB_LEVEL, "Description", "A quiet room, where time runs slow."},
                      {SUB_LEVEL, "NrPotions", "0"},
                      {SUB_LEVEL, "NrMoneyBags", "0"},
                      {SUB_LEVEL, "NrEnemies", "0"},
                      {SUB_LEVEL, "NrSecrets", "0"}});
}

// Unlike DemoLevelScripts::WriteAnswering, this also adds the Arrivals global and an OnLoad that
// raises it, so the script is built here.
bool WriteSubLevelScript(const std::filesystem::path& a_Data)
{
    using namespace UnitBuilder;
    CUnitBuilder builder;
    // The room holds no objects of the script's: it counts the times it is
    // entered, and every event of a game object (its exit trigger's) is
    // answered.
    CNSClass* object = builder.AddClass("CKovoScriptGameObject");
    for (const char* event : {"CommandOnEnter", "CommandOnLeave", "AfterDestroyCommand"})
        builder.SetBody(builder.AddEventHandler(object, event, NST_INT), Body(Return(Int(1))));
    CNSVariable* arrivals = builder.AddGlobal("Arrivals", NST_INT);
    CNSFunction* onLoad = builder.AddFunction("OnLoad", NST_VOID);
    // Each run of OnLoad adds 1 to Arrivals.
    builder.SetBody(onLoad, Body(Update(Var(arrivals), NSBOP_ADD, Int(1))));
    // Finish and WriteFile are checked separately, so a build failure and a write failure print
    // different messages.
    if (!builder.Finish())
    {
        std::fprintf(stderr, "kovo_demodata: the script of %s has errors\n", SUB_LEVEL);
        return false;
    }
    const std::filesystem::path path = a_Data / "Levels" / (std::string(SUB_LEVEL) + ".nso");
    std::string error;
    if (!builder.WriteFile(path.string(), error))
    {
        std::fprintf(stderr, "kovo_demodata: %s\n", error.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

// Runs layouts, pictures, texts, sub-level and script in that order; && stops at the first
// failure.
bool Write(const std::filesystem::path& a_Data)
{
    return WriteLayouts(a_Data) && WritePictures(a_Data) && WriteTexts(a_Data) && WriteSubLevel(a_Data) &&
           WriteSubLevelScript(a_Data);
}
} // namespace DemoScreens
