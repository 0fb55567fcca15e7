// The key-name table: the built-in rows, the table read from GAME.INI, the
// lookups with their failures, and the shown names.
#include "InputFrontTestSupport.h"

#include "NaloCompare.h"
#include "NaloFormat.h"

using kovotest::ReadFile;

namespace
{
class KeyNames : public InputFrontTest
{
};

// Stands in for the texts by number: "<id:argument>".
std::string RecordText(int a_TextId, const std::string& a_Argument, bool a_Definite)
{
    EXPECT_FALSE(a_Definite);
    return NaloFormat("<%d:%s>", a_TextId, a_Argument.c_str());
}
} // namespace

TEST_F(KeyNames, BuiltInTableHasTheRowsInTheirOrder)
{
    KovoKeyNameList table;
    CreateBuiltInKeyNames(table);
    ASSERT_EQ(table.Count(), 91);
    struct Row
    {
        int m_Index;
        const char* m_Name;
        int m_Code;
    };
    const Row rows[] = {
        {0, "LeftMouse", 1},  {2, "MiddleMouse", 4}, {11, "Escape", 27},    {23, "Delete", 46},
        {24, "0", 48},        {33, "9", 57},         {34, "A", 65},         {59, "Z", 90},
        {60, "F1", 112},      {71, "F12", 123},      {72, "NumLock", 144},  {79, "RightAlt", 165},
        {80, ";", 186},       {82, "`", 192},        {84, "\\", 220},     {86, "Quote", 222},
        {87, "Plus", 187},    {88, "Comma", 188},    {89, "Minus", 189},    {90, "Period", 190},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(table[row.m_Index].GetName(), row.m_Name) << row.m_Index;
        EXPECT_EQ(table[row.m_Index].GetCode(), row.m_Code) << row.m_Index;
    }
}

TEST_F(KeyNames, LookupsIgnoreCaseAndFailWithTheirMessages)
{
    StartWith("");
    EXPECT_EQ(GetKeyNames().Count(), 91);
    EXPECT_EQ(GetKeyCode("alt"), 18);
    EXPECT_EQ(GetKeyCode("PAGEDOWN"), 34);
    EXPECT_EQ(GetKeyName(37), "Left");
    EXPECT_ASSERTION(GetKeyCode("Spcae"), "false");
    EXPECT_EQ(kovotest::g_LastMessage, "No such key 'Spcae'.");
    EXPECT_ASSERTION(GetKeyName(300), "false");
    EXPECT_EQ(kovotest::g_LastMessage, "No name for key 300 (12C).");
}

TEST_F(KeyNames, TableFromTheSettingsFile)
{
    // Rows split at the first comma; no comma gives code 0; an empty row is
    // left out; a name given twice resolves to its first row.
    StartWith("[InputKeys]\nNrKeys=5\nKey1=Tab,9\nKey2=Tab\nKey3=,77\nKey4=Fire,1,2\nKey5=Jump,x\n");
    const KovoKeyNameList& table = GetKeyNames();
    ASSERT_EQ(table.Count(), 4);
    EXPECT_EQ(table[0].GetName(), "Tab");
    EXPECT_EQ(table[0].GetCode(), 9);
    EXPECT_EQ(table[1].GetName(), "Tab");
    EXPECT_EQ(table[1].GetCode(), 0);
    EXPECT_EQ(table[2].GetName(), "Fire");
    EXPECT_EQ(table[2].GetCode(), 1);
    EXPECT_EQ(table[3].GetCode(), 0);
    EXPECT_EQ(GetKeyCode("tab"), 9);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_TRUE(HasReport("Key3 in [InputKeys] of .\\Settings\\GAME.INI has no key name; the row is skipped."));
}

// Both lookups go through indexes made from the rows: each must give the
// first row of a name or code, and follow the table when it is read again.
TEST_F(KeyNames, NamesAndCodesFindEachOtherInTheCurrentTable)
{
    const auto builtInBothWays = [this] {
        StartWith("");
        const KovoKeyNameList& builtIn = GetKeyNames();
        ASSERT_EQ(builtIn.Count(), 91);
        for (int i = 0; i < builtIn.Count(); ++i)
        {
            EXPECT_EQ(GetKeyName(builtIn[i].GetCode()), builtIn[i].GetName()) << i;
            EXPECT_EQ(GetKeyCode(NaloLowerCase(builtIn[i].GetName())), builtIn[i].GetCode()) << i;
        }
    };
    builtInBothWays();
    StartWith("[InputKeys]\nNrKeys=4\nKey1=Fire,300\nKey2=Shoot,300\nKey3=FIRE,7\nKey4=Left,-2\n");
    EXPECT_EQ(GetKeyName(300), "Fire");
    EXPECT_EQ(GetKeyName(7), "FIRE");
    EXPECT_EQ(GetKeyName(-2), "Left");
    EXPECT_EQ(GetKeyCode("fire"), 300);
    EXPECT_EQ(GetKeyCode("shoot"), 300);
    EXPECT_ASSERTION(GetKeyName(37), "false");
    FreeKeyNames();
    kovotest::WriteFile(GameIni(), "[InputKeys]\nNrKeys=1\nKey1=Up,300\n");
    EXPECT_EQ(GetKeyName(300), "Up");
    // The built-in table again, after others: its kept indexes serve it.
    builtInBothWays();
    EXPECT_ASSERTION(GetKeyName(300), "false");
}

// Whether every printed name reads back as its code, per table.
TEST_F(KeyNames, PrintedNamesReadBackUnlessANameSplitsOrBelongsToAnotherCode)
{
    const struct
    {
        const char* m_Rows;
        bool m_ReadsBack;
    } cases[] = {
        {"", true},
        {"NrKeys=2\nKey1=Tab,9\nKey2=TAB,10\n", false},      // 10 prints as TAB, read as 9
        {"NrKeys=2\nKey1=Tab,9\nKey2=Tab2,9\n", true},       // one code, two names
        {"NrKeys=3\nKey1=Big,300\nKey2=big,301\nKey3=B,301\n", false},
        {"NrKeys=1\nKey1=Page Up,33\n", false},
        {"NrKeys=1\nKey1=A+B,33\n", false},
        {"NrKeys=1\nKey1=A\tB,33\n", false},
        {"NrKeys=2\nKey1=Up ,38\nKey2=Down,40\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Rows);
        StartWith(*c.m_Rows == '\0' ? std::string() : std::string("[InputKeys]\n") + c.m_Rows);
        EXPECT_EQ(KeyNamesReadBack(), c.m_ReadsBack);
    }
}

TEST_F(KeyNames, NoRowsOrAHugeCountStayBounded)
{
    StartWith("[InputKeys]\nNrKeys=0\nKey1=Tab,9\n");
    EXPECT_EQ(GetKeyNames().Count(), 91);

    StartWith("[InputKeys]\nNrKeys=2147483647\nKey1=Tab,9\n");
    EXPECT_EQ(GetKeyNames().Count(), 1);
    // The cut is reported, and so is each of the 255 rows the file lacks.
    EXPECT_EQ(Reports().size(), 1u + 255u);
    EXPECT_TRUE(HasReport("NrKeys 2147483647 in [InputKeys] of .\\Settings\\GAME.INI is more than 256; only 256 "
                          "are read."));
}

TEST_F(KeyNames, TheTableIsBuiltOnFirstUse)
{
    // Nothing loads the table explicitly: the first lookup reads the
    // settings file of the data folder then.
    kovotest::WriteFile(GameIni(), "[InputKeys]\nNrKeys=1\nKey1=Fire,1\n");
    FreeKeyNames();
    EXPECT_EQ(GetKeyCode("fire"), 1);
    EXPECT_EQ(GetKeyNames().Count(), 1);
}

TEST_F(KeyNames, ShownNamesComeFromTheTextsOfTheLanguage)
{
    StartWith("");
    EXPECT_EQ(GetKeyDisplayName("Left"), "Left"); // no text source yet
    SetKeyDisplayTextSource(&RecordText);
    const struct
    {
        const char* m_Name;
        const char* m_Shown;
    } cases[] = {
        {"Space", "<62:>"},          {"Left", "<63:>"},         {"Up", "<66:>"},
        {"Right", "<65:>"},          {"Down", "<67:>"},         {"Quote", "<68:>"},
        {"Plus", "<69:>"},           {"Comma", "<70:>"},        {"Minus", "<71:>"},
        {"Period", "<72:>"},         {"LeftMouse", "<63:<73:>>"}, {"RightMouse", "<65:<73:>>"},
        {"MiddleMouse", "<64:<73:>>"}, {"LeftShift", "<63:Shift>"}, {"RightShift", "<65:Shift>"},
        {"LeftControl", "<63:Control>"}, {"RightControl", "<65:Control>"}, {"LeftAlt", "<63:Alt>"},
        {"RightAlt", "<65:Alt>"},    {"Alt", "Alt"},            {"left", "left"},
        {"F12", "F12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetKeyDisplayName(c.m_Name), c.m_Shown) << c.m_Name;
}
