// The icons of HudIcon.INI: reading the file, the cells each kind draws and
// what becomes of values the file or the display gets wrong. The drawing is
// recorded on a canvas of the test's own, so each drawn cell can be named;
// the display's pictures through the software driver are tested with the
// display itself.
#include "IMkHudCanvas.h"
#include "MkHUDIconList.h"
#include "MkHudIconAnimation.h"
#include "MkHudIconContainer.h"
#include "MkHudIconNumber.h"

#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct DrawnCell
{
    int m_Cell;
    float m_Left;
    float m_Top;
    geRect m_Source;
};

// Names each drawn cell by its place on the sheet of a_Def.
class RecordingCanvas : public IMkHudCanvas
{
public:
    explicit RecordingCanvas(const CMkHudIconDef& a_Def) : m_Def(a_Def) {}
    void DrawCell(const CNaloRCPointer<CKovoBitmap>& a_Sheet, const geRect& a_Source, float a_Left, float a_Right,
                  float a_Top, float a_Bottom) override
    {
        EXPECT_TRUE(a_Sheet.Get() == m_Def.m_Bitmap.Get());
        // Never a pixel outside the sheet, and the target as large as the source.
        EXPECT_GE(a_Source.Left, 0);
        EXPECT_GE(a_Source.Top, 0);
        EXPECT_LE(a_Source.Right, a_Sheet->GetWidth());
        EXPECT_LE(a_Source.Bottom, a_Sheet->GetHeight());
        EXPECT_FLOAT_EQ(a_Right - a_Left, static_cast<float>(a_Source.Right - a_Source.Left));
        EXPECT_FLOAT_EQ(a_Bottom - a_Top, static_cast<float>(a_Source.Bottom - a_Source.Top));
        const int column = (a_Source.Left - m_Def.m_BaseX) / m_Def.m_SizeX;
        const int row = (a_Source.Top - m_Def.m_BaseY) / m_Def.m_SizeY;
        m_Cells.push_back({row * std::max(m_Def.m_TotalPerLine, 1) + column, a_Left, a_Top, a_Source});
    }
    std::vector<int> Cells() const
    {
        std::vector<int> cells;
        for (const DrawnCell& cell : m_Cells)
            cells.push_back(cell.m_Cell);
        return cells;
    }
    const CMkHudIconDef& m_Def;
    std::vector<DrawnCell> m_Cells;
};

CNaloRCPointer<CKovoBitmap> Sheet(int a_Width, int a_Height)
{
    return CNaloRCPointer<CKovoBitmap>(
        new CKovoBitmap("sheet.bmp", geBitmap_CreateFromInfo(a_Width, a_Height, 1, GE_PIXELFORMAT_16BIT_565_RGB)));
}

// A sheet of 10 cells of 8 x 10 per row, cells starting at (4, 2).
CMkHudIconDef Def(int a_Type)
{
    CMkHudIconDef def;
    def.m_Name = "Digits";
    def.m_BitMap = "sheet.bmp";
    def.m_BaseX = 4;
    def.m_BaseY = 2;
    def.m_SizeX = 8;
    def.m_SizeY = 10;
    def.m_TotalPerLine = 10;
    def.m_Type = a_Type;
    def.m_Bitmap = Sheet(84, 32);
    return def;
}

class HudIconsTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        kovotest::g_Reports.clear();
        SetNaloReportErrorAtHook(kovotest::CollectReport);
    }
    void TearDown() override
    {
        SetNaloReportErrorAtHook(nullptr);
        CNaloIniFileSystem::DeleteInstance();
        TempFolderTest::TearDown();
    }
    static bool Reported(const std::string& a_Part)
    {
        return std::any_of(kovotest::g_Reports.begin(), kovotest::g_Reports.end(),
                           [&](const std::string& r) { return r.find(a_Part) != std::string::npos; });
    }
    static std::string Definition(const std::string& a_Name, int a_Type, const std::string& a_Extra = "")
    {
        return "[" + a_Name + "]\r\nBitMap=HUDIcon.bmp\r\nBaseX=0\r\nBaseY=0\r\nSizeX=16\r\nSizeY=16\r\n"
               "TotalPerLine=10\r\nTotal=10\r\nType=" +
               std::to_string(a_Type) + "\r\n" + a_Extra;
    }
    static std::string Icon(int a_N, const std::string& a_Name, const std::string& a_Def, const std::string& a_Extra = "")
    {
        return "[Icon" + std::to_string(a_N) + "]\r\nName=" + a_Name + "\r\nIcon=" + a_Def + "\r\n" + a_Extra;
    }
};
} // namespace

TEST_F(HudIconsTest, ReadsDefinitionsAndIconsInFileOrder)
{
    kovotest::WriteFile("HudIcon.INI",
                        "[IconList]\r\nCount=6\r\nico0=Plain\r\nico1=Digits\r\nico2=\r\nico3=Strip\r\n"
                        "ico4=Bar\r\nico5=Odd\r\n" +
                            Definition("Plain", 4) + Definition("Digits", 1) + Definition("Strip", 3) +
                            Definition("Bar", 5) + Definition("Odd", 7) +
                            Icon(0, "Lives", "plain", "X=12.9\r\nY=7.2\r\n") + Icon(1, "Score", "DIGITS") +
                            Icon(2, "Hidden", "Digits", "Disable=1\r\n") + Icon(3, "Weird", "Odd") +
                            Icon(4, "Frame", "Strip") + Icon(5, "Health", "Bar") + "[Icon6]\r\nIcon=Bar\r\n" +
                            Icon(7, "Late", "Bar"));
    CMkHUDIconList list("HudIcon.INI");

    // An empty ico name is no definition; the rest keep the file's order.
    ASSERT_EQ(list.GetDefinitionCount(), 5);
    EXPECT_EQ(list.GetDefinition(1).m_Name, "Digits");
    EXPECT_EQ(list.GetDefinition(1).m_SizeX, 16);
    EXPECT_EQ(list.GetDefinition(1).m_TotalPerLine, 10);

    // Type picks the kind; a disabled icon is skipped, a Type of no kind
    // makes none, and a section without Name ends the reading.
    ASSERT_EQ(list.GetIconCount(), 4);
    const CMkHudIconInstance* lives = list.FindIcon("lives");
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(typeid(*lives), typeid(CMkHudIconInstance));
    EXPECT_NE(dynamic_cast<CMkHudIconNumber*>(list.FindIcon("SCORE")), nullptr);
    EXPECT_NE(dynamic_cast<CMkHudIconAnimation*>(list.FindIcon("Frame")), nullptr);
    EXPECT_NE(dynamic_cast<CMkHudIconContainer*>(list.FindIcon("Health")), nullptr);
    EXPECT_EQ(list.FindIcon("Hidden"), nullptr);
    EXPECT_EQ(list.FindIcon("Weird"), nullptr);
    EXPECT_EQ(list.FindIcon("Late"), nullptr);
    EXPECT_TRUE(Reported("unknown Type 7"));

    // X 12.9 is pixel 12.
    EXPECT_EQ(list.FindIcon("Lives")->GetX(), 12);
    EXPECT_EQ(list.FindIcon("Lives")->GetY(), 7);
}

TEST_F(HudIconsTest, BadValuesAreReportedAndTheirIconsLeftOut)
{
    kovotest::WriteFile(
        "HudIcon.INI",
        std::string("[IconList]\r\nCount=2000000000\r\nico0=NoLine\r\nico1=Negative\r\nico2=Escape\r\nico3=Good\r\n") +
            "[NoLine]\r\nBitMap=HUDIcon.bmp\r\nSizeX=16\r\nSizeY=16\r\nTotalPerLine=0\r\nType=1\r\n"
            "[Negative]\r\nBitMap=HUDIcon.bmp\r\nSizeX=-16\r\nSizeY=16\r\nTotalPerLine=10\r\nType=0\r\n"
            "[Escape]\r\nBitMap=..\\..\\secret.bmp\r\nAlphaBitMap=/etc/a.bmp\r\nSizeX=4\r\nSizeY=4\r\nType=0\r\n" +
            Definition("Good", 1) + Icon(0, "A", "NoLine") + Icon(1, "B", "Negative") + Icon(2, "C", "Missing") +
            Icon(3, "D", "Escape") + Icon(4, "E", "Good"));
    CMkHUDIconList list("HudIcon.INI");

    // A huge Count is held to the limit (no endless reading).
    EXPECT_TRUE(Reported("IconList Count 2000000000 is outside 0..256"));
    EXPECT_EQ(list.GetDefinitionCount(), 4);
    EXPECT_TRUE(Reported("Icon [NoLine]: Total icons per line is 0"));
    EXPECT_TRUE(Reported("Icon [Negative]: BaseX 0, BaseY 0, SizeX -16, SizeY 16"));
    EXPECT_TRUE(Reported("Unknown icon name [Missing]"));
    EXPECT_TRUE(Reported("bitmap [..\\..\\secret.bmp] is not a file of the bitmaps folder"));
    EXPECT_TRUE(Reported("bitmap [/etc/a.bmp] is not a file of the bitmaps folder"));
    // The icons on faulty definitions are left out; reading goes on after them.
    EXPECT_EQ(list.FindIcon("A"), nullptr);
    EXPECT_EQ(list.FindIcon("B"), nullptr);
    EXPECT_EQ(list.FindIcon("C"), nullptr);
    ASSERT_NE(list.FindIcon("D"), nullptr);
    EXPECT_EQ(list.FindIcon("D")->GetDef()->m_BitMap, "");
    EXPECT_NE(list.FindIcon("E"), nullptr);
}

// A file that gives no icon count takes the whole display away: that is
// reported once a run, by file and key, and the list stays empty.
TEST_F(HudIconsTest, AFileWithoutTheIconCountIsReportedOnce)
{
    const struct
    {
        const char* m_Name;
        const char* m_Fault;
    } cases[] = {
        {"Missing.INI", "is missing"},
        {"Folder.INI", "is a folder, not a file"},
        {"Empty.INI", "is empty"},
        {"NoCount.INI", "has no key Count in section [IconList]"},
    };
    std::filesystem::create_directories("Folder.INI");
    kovotest::WriteFile("Empty.INI", "");
    kovotest::WriteFile("NoCount.INI", "[IconList]\r\nico0=Plain\r\n" + Definition("Plain", 4));
    for (const auto& c : cases)
    {
        kovotest::g_Reports.clear();
        for (int twice = 0; twice < 2; ++twice)
        {
            CMkHUDIconList list(c.m_Name);
            EXPECT_EQ(list.GetDefinitionCount(), 0) << c.m_Name;
            EXPECT_EQ(list.GetIconCount(), 0) << c.m_Name;
        }
        ASSERT_EQ(kovotest::g_Reports.size(), 1u) << c.m_Name;
        EXPECT_EQ(kovotest::g_Reports[0], "Settings file " + NaloIniFullPath(c.m_Name) + " " + c.m_Fault +
                                              ": the heads-up display has no icons");
    }
}

TEST_F(HudIconsTest, NumberDrawsItsDigitsSideBySide)
{
    const CMkHudIconDef def = Def(1);
    CMkHudIconNumber number("Score", &def, 100, 50);
    RecordingCanvas canvas(def);
    number.SetValue(205);
    number.Draw(canvas);
    EXPECT_EQ(canvas.Cells(), (std::vector<int>{2, 0, 5}));
    ASSERT_EQ(canvas.m_Cells.size(), 3u);
    EXPECT_FLOAT_EQ(canvas.m_Cells[0].m_Left, 100.0f);
    EXPECT_FLOAT_EQ(canvas.m_Cells[1].m_Left, 108.0f);
    EXPECT_FLOAT_EQ(canvas.m_Cells[2].m_Left, 116.0f);
    EXPECT_FLOAT_EQ(canvas.m_Cells[2].m_Top, 50.0f);
    EXPECT_EQ(canvas.m_Cells[0].m_Source.Left, 4 + 2 * 8);

    // No minus sign on the sheet: a negative number shows 0. Floats are cut.
    for (const float value : {-7.0f, -1e30f})
    {
        canvas.m_Cells.clear();
        number.SetValue(value);
        number.Draw(canvas);
        EXPECT_EQ(canvas.Cells(), (std::vector<int>{0}));
    }
    number.SetValue(39.99f);
    EXPECT_EQ(number.GetValue(), 39);
}

TEST_F(HudIconsTest, ContainersShowTheValueInHalves)
{
    const CMkHudIconDef def = Def(5);
    struct Case
    {
        int m_Max;
        float m_Value;
        std::vector<int> m_Cells;
    };
    const std::vector<int> tenFull(10, 0);
    const Case cases[] = {
        {7, 5.0f, {0, 0, 1, 2}},
        {40, 40.0f, tenFull},         // the maximum is held to 20
        {20, 30.0f, tenFull},         // the value to the maximum
        {4, 0.0f, {2, 2}},
        {6, -3.0f, {2, 2, 2}},        // below zero: empty, not full
        {3, 2.9f, {0, 2}},
    };
    for (const Case& c : cases)
    {
        CMkHudIconContainer bar("Health", &def, 10, 20);
        RecordingCanvas canvas(def);
        bar.SetMax(c.m_Max);
        bar.SetValue(c.m_Value);
        bar.Draw(canvas);
        EXPECT_EQ(canvas.Cells(), c.m_Cells) << "max " << c.m_Max << " value " << c.m_Value;
        for (size_t i = 0; i < canvas.m_Cells.size(); ++i)
            EXPECT_FLOAT_EQ(canvas.m_Cells[i].m_Left, 10.0f + 8.0f * static_cast<float>(i));
    }
}

TEST_F(HudIconsTest, AnimationShowsItsCellUpToTheLast)
{
    const CMkHudIconDef def = Def(3);
    CMkHudIconAnimation strip("Frame", &def, 0, 0);
    // No cell count yet: cell 0.
    strip.SetValue(5);
    EXPECT_EQ(strip.GetCell(), 0u);
    strip.SetMax(4.7f);
    for (const int value : {3, 4, 9, -1})
    {
        strip.SetValue(value);
        EXPECT_EQ(strip.GetCell(), 3u) << value;
    }
    strip.SetValue(2.8f);
    RecordingCanvas canvas(def);
    strip.Draw(canvas);
    EXPECT_EQ(canvas.Cells(), (std::vector<int>{2}));
}

TEST_F(HudIconsTest, CellsAreClippedToTheSheet)
{
    CMkHudIconDef def = Def(3);
    // Rows of 10 cells, but the sheet is 84 x 32: cell 13 (row 1) fits,
    // cell 29 (row 2, y 22..32) fits, cell 30 (row 3) is past the sheet.
    CMkHudIconAnimation strip("Frame", &def, 200, 100);
    strip.SetMax(1000);
    RecordingCanvas canvas(def);
    for (const int cell : {13, 29, 30, 31, 5000000})
    {
        strip.SetValue(cell);
        strip.Draw(canvas);
    }
    EXPECT_EQ(canvas.Cells(), (std::vector<int>{13, 29}));
    EXPECT_EQ(std::count_if(kovotest::g_Reports.begin(), kovotest::g_Reports.end(),
                            [](const std::string& r) { return r.find("lies outside its bitmap") != std::string::npos; }),
              1);

    // A sheet narrower than its row: the part on the sheet is drawn in its place.
    def.m_Bitmap = Sheet(30, 32);
    canvas.m_Cells.clear();
    strip.SetValue(3);   // x 28..36 of a 30 wide sheet
    strip.Draw(canvas);
    ASSERT_EQ(canvas.m_Cells.size(), 1u);
    EXPECT_EQ(canvas.m_Cells[0].m_Source.Left, 28);
    EXPECT_EQ(canvas.m_Cells[0].m_Source.Right, 30);
    EXPECT_FLOAT_EQ(canvas.m_Cells[0].m_Left, 200.0f);

    // No sheet loaded: nothing is drawn.
    def.m_Bitmap.Release();
    canvas.m_Cells.clear();
    strip.Draw(canvas);
    EXPECT_TRUE(canvas.m_Cells.empty());
}
