// The program-wide key-name table: built-in rows, reading the table from
// GAME.INI, and the lookups by name, by code and for display.
#include "KovoKeyName.h"

#include "KovoInputActions.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

#include "Runtime/PlatformNoCaseIndex.h"
#include "Runtime/PlatformProfile.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <unordered_map>

namespace
{
struct TableState
{
    KovoKeyNameList m_Rows;
    bool m_Loaded = false;
    // The first row of each name without case, made on the first lookup by
    // name after the rows changed (every key text of every binding asks).
    PlatformNoCaseIndex m_ByName;
    // The first row of each code, made with the names' index (every key of
    // every binding printed asks): the virtual-key codes in a flat table,
    // codes a table in GAME.INI gives beyond them in a map.
    static constexpr int VIRTUAL_CODES = 256;
    int m_ByVirtualCode[VIRTUAL_CODES];
    std::unordered_map<int, int> m_ByOtherCode;
    bool m_Indexed = false;
    // The name each code prints as reads back as that code, alone: no
    // separator of a key text in it, not empty, not an earlier row's name.
    bool m_ReadsBack = false;

    void ClearIndexes()
    {
        m_ByName.Clear();
        m_ByOtherCode.clear();
        m_Indexed = false;
        m_ReadsBack = false;
    }
    unsigned m_Generation = 0;
    unsigned m_NextGeneration = KOVO_BUILT_IN_KEY_NAMES + 1;

    void NewGeneration()
    {
        m_Generation = m_NextGeneration;
        m_NextGeneration = m_NextGeneration == UINT_MAX ? KOVO_BUILT_IN_KEY_NAMES + 1 : m_NextGeneration + 1;
    }
};

// Made on first use, so the table never depends on the order in which
// file-scope objects of different files are constructed.
TableState& Table()
{
    static TableState s_Table;
    return s_Table;
}

KovoKeyTextFunc g_TextSource = nullptr;

struct DisplayRow
{
    const char* m_Name;
    int m_TextId;
    int m_ArgumentTextId; // 0: m_Argument is the argument
    const char* m_Argument;
};

constexpr int c_MouseButtonText = 73;

const DisplayRow c_DisplayRows[] = {
    {"Space", 62, 0, ""},        {"Left", 63, 0, ""},
    {"Up", 66, 0, ""},           {"Right", 65, 0, ""},
    {"Down", 67, 0, ""},         {"Quote", 68, 0, ""},
    {"Plus", 69, 0, ""},         {"Comma", 70, 0, ""},
    {"Minus", 71, 0, ""},        {"Period", 72, 0, ""},
    {"LeftMouse", 63, c_MouseButtonText, ""},
    {"RightMouse", 65, c_MouseButtonText, ""},
    {"MiddleMouse", 64, c_MouseButtonText, ""},
    {"LeftShift", 63, 0, "Shift"},   {"RightShift", 65, 0, "Shift"},
    {"LeftControl", 63, 0, "Control"}, {"RightControl", 65, 0, "Control"},
    {"LeftAlt", 63, 0, "Alt"},       {"RightAlt", 65, 0, "Alt"},
};
} // namespace

namespace
{
void AppendBuiltInRows(KovoKeyNameList& a_Table)
{
    struct Row
    {
        const char* m_Name;
        int m_Code;
    };
    static const Row c_Front[] = {
        {"LeftMouse", 1}, {"RightMouse", 2}, {"MiddleMouse", 4}, {"Backspace", 8},
        {"Tab", 9},       {"Enter", 13},     {"Shift", 16},      {"Control", 17},
        {"Alt", 18},      {"Pause", 19},     {"CapsLock", 20},   {"Escape", 27},
        {"Space", 32},    {"PageUp", 33},    {"PageDown", 34},   {"End", 35},
        {"Home", 36},     {"Left", 37},      {"Up", 38},         {"Right", 39},
        {"Down", 40},     {"PrintScreen", 44}, {"Insert", 45},   {"Delete", 46},
    };
    static const Row c_Back[] = {
        {"NumLock", 144},     {"ScrollLock", 145},  {"LeftShift", 160}, {"RightShift", 161},
        {"LeftControl", 162}, {"RightControl", 163}, {"LeftAlt", 164},  {"RightAlt", 165},
        {";", 186},           {"/", 191},           {"`", 192},         {"[", 219},
        {"\\", 220},          {"]", 221},           {"Quote", 222},     {"Plus", 187},
        {"Comma", 188},       {"Minus", 189},       {"Period", 190},
    };
    for (const auto& row : c_Front)
        a_Table.Add(CKovoKeyName(row.m_Name, row.m_Code));
    for (char digit = '0'; digit <= '9'; ++digit)
        a_Table.Add(CKovoKeyName(std::string(1, digit), digit));
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        a_Table.Add(CKovoKeyName(std::string(1, letter), letter));
    for (int f = 1; f <= 12; ++f)
        a_Table.Add(CKovoKeyName(NaloFormat("F%d", f), 111 + f));
    for (const auto& row : c_Back)
        a_Table.Add(CKovoKeyName(row.m_Name, row.m_Code));
}
} // namespace

void CreateBuiltInKeyNames(KovoKeyNameList& a_Table)
{
    // Made once: every start without a table in GAME.INI takes them.
    static const KovoKeyNameList* const s_Rows = [] {
        auto* rows = new KovoKeyNameList;
        AppendBuiltInRows(*rows);
        return rows;
    }();
    a_Table.Reserve(a_Table.Count() + s_Rows->Count());
    for (const CKovoKeyName& row : *s_Rows)
        a_Table.Add(row);
}

void LoadKeyNames()
{
    TableState& table = Table();
    table.ClearIndexes();
    table.m_Rows.Clear();
    table.NewGeneration();
    table.m_Loaded = true;
    const std::string file = GetGameIniFileName();
    const int count = ReadGameIniCount("NrKeys", GetInputKeysSection(), KOVO_MAX_KEY_NAMES);
    if (count < 1)
    {
        CreateBuiltInKeyNames(table.m_Rows);
        table.m_Generation = KOVO_BUILT_IN_KEY_NAMES;
        return;
    }
    const std::string path = PlatformProfileResolvePath(file.c_str());
    std::string value;
    for (int i = 1; i <= count; ++i)
    {
        const std::string name = NaloFormat("Key%i", i);
        // A missing row is written empty, as a setting does.
        if (!FindParsedValue(path, GetInputKeysSection(), name, value))
            value = CNaloSetting(name, GetInputKeysSection(), "", file).GetValue();
        const size_t comma = value.find(',');
        const std::string keyName = comma == std::string::npos ? value : value.substr(0, comma);
        // The code: the integer at the start of the text, as a setting reads
        // one (0 without digits, kept inside the range of an int).
        const int code = CNaloSetting::ParseInt(comma == std::string::npos ? value : value.substr(comma + 1));
        // A row without a name would match the empty name a key text yields
        // before a leading separator, binding a key nobody wrote.
        if (keyName.empty())
        {
            NaloReportErrorAt(__FILE__, __LINE__,
                              NaloFormat("Key%i in [%s] of %s has no key name; the row is skipped.", i,
                                         GetInputKeysSection().c_str(), file.c_str()));
            continue;
        }
        table.m_Rows.Add(CKovoKeyName(keyName, code));
    }
}

void FreeKeyNames()
{
    Table().ClearIndexes();
    Table().m_Rows.Clear();
    Table().m_Loaded = false;
    Table().NewGeneration();
}

unsigned GetKeyNamesGeneration()
{
    GetKeyNames();
    return Table().m_Generation;
}

const KovoKeyNameList& GetKeyNames()
{
    if (!Table().m_Loaded)
        LoadKeyNames();
    return Table().m_Rows;
}

namespace
{
// Whether each code's printed name (its first row's) reads back as that
// code alone: no separator of a key text in it, not empty, not the name of
// an earlier row. a_Table's indexes are made.
bool ReadsBack(const TableState& a_Table)
{
    const KovoKeyNameList& rows = a_Table.m_Rows;
    bool readsBack = true;
    for (int i = 0; i < rows.Count() && readsBack; ++i)
    {
        const int code = rows[i].GetCode();
        const bool prints = code >= 0 && code < TableState::VIRTUAL_CODES
                                ? a_Table.m_ByVirtualCode[code] == i
                                : a_Table.m_ByOtherCode.find(code)->second == i;
        if (!prints)
            continue;
        const std::string& name = rows[i].GetName();
        const size_t first = a_Table.m_ByName.Find(
            name, [&rows](size_t a_Row) -> const std::string& { return rows[static_cast<int>(a_Row)].GetName(); });
        readsBack = !name.empty() && name.find_first_of(",+ \t") == std::string::npos &&
                    first != PlatformNoCaseIndex::NONE && rows[static_cast<int>(first)].GetCode() == code;
    }
    return readsBack;
}

// Makes the indexes of a_Table's rows.
void MakeIndexes(TableState& a_Table)
{
    const KovoKeyNameList& rows = a_Table.m_Rows;
    a_Table.m_ByName.Reserve(static_cast<size_t>(rows.Count()));
    std::fill(std::begin(a_Table.m_ByVirtualCode), std::end(a_Table.m_ByVirtualCode), -1);
    for (int i = 0; i < rows.Count(); ++i)
    {
        a_Table.m_ByName.Add(rows[i].GetName(), static_cast<size_t>(i), [&rows](size_t a_Row) -> const std::string& {
            return rows[static_cast<int>(a_Row)].GetName();
        });
        const int code = rows[i].GetCode();
        if (code >= 0 && code < TableState::VIRTUAL_CODES)
        {
            if (a_Table.m_ByVirtualCode[code] < 0)
                a_Table.m_ByVirtualCode[code] = i;
        }
        else
            a_Table.m_ByOtherCode.emplace(code, i);
    }
    a_Table.m_ReadsBack = ReadsBack(a_Table);
    a_Table.m_Indexed = true;
}

// The table with its indexes made.
TableState& IndexedTable()
{
    GetKeyNames();
    TableState& table = Table();
    if (table.m_Indexed)
        return table;
    if (table.m_Generation != KOVO_BUILT_IN_KEY_NAMES)
    {
        MakeIndexes(table);
        return table;
    }
    // Every table of the built-in rows has the same indexes: made once.
    static const TableState* const s_BuiltIn = [] {
        auto* builtIn = new TableState;
        CreateBuiltInKeyNames(builtIn->m_Rows);
        builtIn->m_Generation = KOVO_BUILT_IN_KEY_NAMES;
        MakeIndexes(*builtIn);
        return builtIn;
    }();
    table.m_ByName = s_BuiltIn->m_ByName;
    std::copy(std::begin(s_BuiltIn->m_ByVirtualCode), std::end(s_BuiltIn->m_ByVirtualCode),
              std::begin(table.m_ByVirtualCode));
    table.m_ByOtherCode = s_BuiltIn->m_ByOtherCode;
    table.m_ReadsBack = s_BuiltIn->m_ReadsBack;
    table.m_Indexed = true;
    return table;
}

} // namespace

bool KeyNamesReadBack()
{
    return IndexedTable().m_ReadsBack;
}

bool FindKeyCode(std::string_view a_Name, int& a_Code)
{
    TableState& table = IndexedTable();
    const KovoKeyNameList& rows = table.m_Rows;
    const size_t found = table.m_ByName.Find(
        a_Name, [&rows](size_t a_Row) -> const std::string& { return rows[static_cast<int>(a_Row)].GetName(); });
    if (found == PlatformNoCaseIndex::NONE)
        return false;
    a_Code = rows[static_cast<int>(found)].GetCode();
    return true;
}

int GetKeyCode(const std::string& a_Name)
{
    int code = 0;
    const bool found = FindKeyCode(a_Name, code);
    NALO_ASSERT_TEXT(found, "false", NaloFormat("No such key '%s'.", a_Name.c_str()));
    return code;
}

std::string GetKeyName(int a_Code)
{
    return GetKeyNameText(a_Code);
}

const std::string& GetKeyNameText(int a_Code)
{
    TableState& table = IndexedTable();
    int row = -1;
    if (a_Code >= 0 && a_Code < TableState::VIRTUAL_CODES)
        row = table.m_ByVirtualCode[a_Code];
    else if (const auto found = table.m_ByOtherCode.find(a_Code); found != table.m_ByOtherCode.end())
        row = found->second;
    if (row >= 0)
        return table.m_Rows[row].GetName();
    NALO_ASSERT_TEXT(false, "false",
                     NaloFormat("No name for key %i (%X).", a_Code, static_cast<unsigned>(a_Code)));
    static const std::string s_None;
    return s_None;
}

std::string GetKeyDisplayName(const std::string& a_Name)
{
    if (g_TextSource == nullptr)
        return a_Name;
    for (const DisplayRow& row : c_DisplayRows)
        if (a_Name == row.m_Name)
        {
            const std::string argument = row.m_ArgumentTextId != 0
                                             ? g_TextSource(row.m_ArgumentTextId, std::string(), false)
                                             : std::string(row.m_Argument);
            return g_TextSource(row.m_TextId, argument, false);
        }
    return a_Name;
}

void SetKeyDisplayTextSource(KovoKeyTextFunc a_Func)
{
    g_TextSource = a_Func;
}
