// Input actions: the question whether an action is active, key texts,
// binding edits, and the layers of bindings read from and written to the
// settings files.
#include "KovoInputActions.h"

#include "KovoClock.h"
#include "KovoKeyName.h"
#include "KovoPlayerProfile.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloIniFileSystem.h"
#include "NaloInputHandle.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"
#include "NaloSetting.h"
#include "NaloText.h"
#include "NaloTrace.h"

#include "Runtime/PlatformProfile.h"


#include <algorithm>
#include <bitset>
#include <climits>
#include <iterator>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace
{
// Whether a text reads back as the same key of an ini section.
bool IsUsableKeyName(const std::string& a_Name)
{
    if (a_Name.find_first_of("=\r\n") != std::string::npos)
        return false;
    if (a_Name.front() == '[' || a_Name.front() == ';' || a_Name.front() == ' ' || a_Name.front() == '\t')
        return false;
    return a_Name.back() != ' ' && a_Name.back() != '\t';
}

bool IsKeySeparator(char a_Char)
{
    return a_Char == '+' || a_Char == ' ' || a_Char == '\t';
}

bool IsCombinationSeparator(char a_Char)
{
    return a_Char == ',';
}

// Hands a_Take each piece of a_Text between runs of separators (views of
// a_Text, none kept): a separator at the start yields an empty first piece,
// separators at the end add nothing. a_Take returns false to stop.
template <typename Take>
void ForEachPiece(std::string_view a_Text, bool (*a_IsSeparator)(char), Take&& a_Take)
{
    size_t start = 0;
    size_t i = 0;
    while (i < a_Text.size())
    {
        if (!a_IsSeparator(a_Text[i]))
        {
            ++i;
            continue;
        }
        if (!a_Take(a_Text.substr(start, i - start)))
            return;
        while (i < a_Text.size() && a_IsSeparator(a_Text[i]))
            ++i;
        start = i;
    }
    if (start < a_Text.size())
        a_Take(a_Text.substr(start));
}

// A prefix and a number, as "%s%i" formats them.
std::string NumberedName(const char* a_Prefix, int a_Number)
{
    std::string name(a_Prefix);
    name += std::to_string(a_Number);
    return name;
}

// A key-table row as GAME.INI holds it, as "%s,%i" formats it: the name up
// to a zero byte, the text cut where a formatted text is cut.
std::string KeyRowText(const CKovoKeyName& a_Row)
{
    std::string text(a_Row.GetName().c_str());
    text += ',';
    text += std::to_string(a_Row.GetCode());
    if (text.size() > static_cast<size_t>(NALO_FORMAT_MAX))
        text.resize(static_cast<size_t>(NALO_FORMAT_MAX));
    return text;
}

// The key table's lines as GAME.INI holds them: "Key<n>" and the row's text.
std::vector<std::pair<std::string, std::string>> KeyLines(const KovoKeyNameList& a_Rows)
{
    std::vector<std::pair<std::string, std::string>> lines;
    lines.reserve(static_cast<size_t>(a_Rows.Count()));
    for (int i = 0; i < a_Rows.Count(); ++i)
        lines.emplace_back(NumberedName("Key", i + 1), KeyRowText(a_Rows[i]));
    return lines;
}

// The number of position pairs (i, j) with a[i] == b[j].
int CountMatches(const KovoKeyCombination& a_First, const KovoKeyCombination& a_Second)
{
    int matches = 0;
    for (const int first : a_First)
        for (const int second : a_Second)
            if (first == second)
                ++matches;
    return matches;
}

struct BuiltInBinding
{
    const char* m_Action;
    const char* m_Keys[2];
};

const BuiltInBinding c_BuiltInBindings[] = {
    {"Fire", {"LeftMouse", "Control"}}, {"MoveForward", {"Up"}},     {"MoveBack", {"Down"}},
    {"TurnLeft", {"Alt+Left"}},          {"TurnRight", {"Alt+Right"}}, {"MoveLeft", {"Left"}},
    {"MoveRight", {"Right"}},            {"MoveUp", {"Home"}},         {"MoveDown", {"End"}},
    {"Jump", {"RightMouse", "Space"}},   {"Walk", {"Shift"}},          {"Weapon0", {"0"}},
    {"Weapon1", {"1"}},                  {"Weapon2", {"2"}},           {"Weapon3", {"3"}},
    {"Weapon4", {"4"}},                  {"Weapon5", {"5"}},           {"Weapon6", {"6"}},
    {"Weapon7", {"7"}},                  {"WeaponNext", {"]"}},        {"WeaponPrev", {"["}},
    {"LookUp", {"PageUp"}},              {"LookDown", {"PageDown"}},   {"CenterView", {"Delete"}},
    {"Scores", {"Tab"}},                 {"SizeUp", {"Plus"}},         {"SizeDown", {"Minus"}},
    {"ToggleConsole", {"`"}},            {"Menu", {"Escape"}},         {"Pause", {"P"}},
    {"Quit", {"F12"}},
};
} // namespace

// --- sections, files and time ---

std::string GetInputActionsSection()
{
    return "InputActions";
}

std::string GetInputKeysSection()
{
    return "InputKeys";
}

std::string GetKeyBindsSection()
{
    return "KeyBinds";
}

std::string GetInputActionDefaultsSection()
{
    return "InputActionDefaults";
}

int ReadGameIniCount(const std::string& a_Key, const std::string& a_Section, int a_Maximum)
{
    const std::string file = GetGameIniFileName();
    CNaloSetting setting(a_Key, a_Section, 0, file);
    const int count = setting.GetInt();
    if (count <= a_Maximum)
        return count;
    NaloReportErrorAt(__FILE__, __LINE__,
                      NaloFormat("%s %d in [%s] of %s is more than %d; only %d are read.", a_Key.c_str(), count,
                                 a_Section.c_str(), file.c_str(), a_Maximum, a_Maximum));
    return a_Maximum;
}

bool FindParsedValue(const std::string& a_Path, const std::string& a_Section, const std::string& a_Key,
                     std::string& a_Value)
{
    return FindParsedValue(FindParsedSection(a_Path, a_Section), a_Key, a_Value);
}

const CNaloIniSection* FindParsedSection(const std::string& a_Path, const std::string& a_Section)
{
    return CNaloIniFileSystem::Instance()->GetFile(a_Path)->FindSection(a_Section);
}

bool FindParsedValue(const CNaloIniSection* a_Section, const std::string& a_Key, std::string& a_Value)
{
    const CNaloIniSetting* entry = a_Section != nullptr ? a_Section->FindSetting(a_Key) : nullptr;
    if (entry == nullptr)
        return false;
    const std::string& value = entry->GetValue();
    a_Value.assign(value, 0, std::min(value.size(), static_cast<size_t>(CNaloSetting::MAX_LENGTH)));
    return true;
}

// --- construction ---

CKovoInputActions::CKovoInputActions()
{
    // The action list, the key names and the bindings belong together: one
    // burst makes them one rewrite of each file, so a run killed meanwhile
    // leaves the old set or the new one, never a list without its keys.
    CPlatformProfileBurst burst;
    CreateActions();
    WriteActionNames();
    WriteKeyNames();
    LoadDefaultBindings();
}

CKovoInputActions::~CKovoInputActions() = default;

void CKovoInputActions::CreateActions()
{
    const std::string file = GetGameIniFileName();
    const int count = ReadGameIniCount("NrActions", GetInputActionsSection(), KOVO_MAX_INPUT_ACTIONS);
    if (count < 1)
    {
        CreateBuiltInActions();
        return;
    }
    const std::string path = PlatformProfileResolvePath(file.c_str());
    std::string value;
    std::unordered_set<std::string> names;
    m_Actions.Reserve(count);
    for (int i = 1; i <= count; ++i)
    {
        const std::string key = NaloFormat("Action%i", i);
        // A missing name is written empty, as a setting does.
        if (!FindParsedValue(path, GetInputActionsSection(), key, value))
            value = CNaloSetting(key, GetInputActionsSection(), "", file).GetValue();
        // The name becomes a key of the bindings sections: without a name,
        // or with one the ini format would read back as something else, the
        // action could never find its keys (and would add a line every run).
        if (EmptyOrSpacesOnly(value))
        {
            NaloReportErrorAt(__FILE__, __LINE__,
                              NaloFormat("Action%i in [%s] of %s has no name; it is left out.", i,
                                         GetInputActionsSection().c_str(), file.c_str()));
            continue;
        }
        if (!IsUsableKeyName(value))
        {
            NaloReportErrorAt(__FILE__, __LINE__,
                              NaloFormat("Action%i '%s' in [%s] of %s cannot name a setting; it is left out.", i,
                                         value.c_str(), GetInputActionsSection().c_str(), file.c_str()));
            continue;
        }
        m_Actions.Add(CKovoInputAction(value));
        m_NamesDistinct = names.insert(NaloLowerCase(value)).second && m_NamesDistinct;
    }
    // The built-in keys are the layer below the files on this path too, so
    // a binding missing from the files falls back to them, not to nothing.
    SetBuiltInKeys();
    m_ListFromFile = true;
}

void CKovoInputActions::CreateBuiltInActions()
{
    m_Actions.Reserve(static_cast<int>(std::size(c_BuiltInBindings)));
    for (const BuiltInBinding& row : c_BuiltInBindings)
        m_Actions.Add(CKovoInputAction(row.m_Action));
    SetBuiltInKeys();
}

void CKovoInputActions::WriteActionNames()
{
    const std::string file = GetGameIniFileName();
    const std::string path = PlatformProfileResolvePath(file.c_str());
    std::vector<std::pair<std::string, std::string>> writes;
    std::string present;
    // Nothing is written before the end: the section holds.
    const CNaloIniSection* section = FindParsedSection(path, GetInputActionsSection());
    for (int i = 0; i < m_Actions.Count(); ++i)
    {
        std::string key = NumberedName("Action", i + 1);
        // A line that already says it needs no write.
        if (FindParsedValue(section, key, present) && present == m_Actions[i].m_Name)
            continue;
        writes.emplace_back(std::move(key), m_Actions[i].m_Name);
    }
    const std::string count = NaloFormat("%d", m_Actions.Count());
    if (!FindParsedValue(section, "NrActions", present) || present != count)
        writes.emplace_back("NrActions", count);
    // The names are distinct keys: written together, the file reads as after
    // one write each.
    CNaloSetting::WriteValues(file, GetInputActionsSection(), writes);
}

void CKovoInputActions::WriteKeyNames()
{
    const std::string file = GetGameIniFileName();
    const std::string path = PlatformProfileResolvePath(file.c_str());
    const KovoKeyNameList& rows = GetKeyNames();
    // The lines of the built-in rows are the same at every start: made once.
    std::vector<std::pair<std::string, std::string>> ownLines;
    const std::vector<std::pair<std::string, std::string>>* lines = &ownLines;
    if (GetKeyNamesGeneration() == KOVO_BUILT_IN_KEY_NAMES)
    {
        // Never destroyed, like the built-in rows' other kept forms.
        static const auto* const s_BuiltInLines = new std::vector<std::pair<std::string, std::string>>(KeyLines(rows));
        lines = s_BuiltInLines;
    }
    else
        ownLines = KeyLines(rows);
    std::vector<std::pair<std::string, std::string>> writes;
    writes.reserve(lines->size() + 1);
    std::string present;
    const CNaloIniSection* section = FindParsedSection(path, GetInputKeysSection());
    for (const auto& [name, value] : *lines)
    {
        // A line that already says it needs no write.
        if (FindParsedValue(section, name, present) && present == value)
            continue;
        // A row too long for a setting goes through one, which refuses it
        // as before; the rows before it are written first.
        if (value.size() > static_cast<size_t>(CNaloSetting::MAX_LENGTH))
        {
            CNaloSetting::WriteValues(file, GetInputKeysSection(), writes);
            writes.clear();
            {
                CNaloSetting key(name, GetInputKeysSection(), value, file);
                key.SetWriteBack(true);
                key.SetValue(value);
            }
            // The writes may have parsed the file again.
            section = FindParsedSection(path, GetInputKeysSection());
            continue;
        }
        writes.emplace_back(name, value);
    }
    const std::string count = NaloFormat("%d", rows.Count());
    if (!FindParsedValue(section, "NrKeys", present) || present != count)
        writes.emplace_back("NrKeys", count);
    CNaloSetting::WriteValues(file, GetInputKeysSection(), writes);
}

// --- the question ---

int CKovoInputActions::FindActionIndex(const std::string& a_Name) const
{
    for (int i = 0; i < m_Actions.Count(); ++i)
        if (NaloSameNoCase(m_Actions[i].m_Name, a_Name))
            return i;
    return -1;
}

CKovoInputAction& CKovoInputActions::FindAction(const std::string& a_Name)
{
    const int actionNr = FindActionIndex(a_Name);
    NALO_ASSERT_MSG((actionNr!=-1), NaloFormat("Unknown action '%s'.", a_Name.c_str()));
    return m_Actions[actionNr];
}

bool CKovoInputActions::HasCombination(const CKovoInputAction& a_Action, const KovoKeyCombination& a_Combination)
{
    for (int i = 0; i < a_Action.m_Combinations.Count(); ++i)
        if (SameCombination(a_Action.m_Combinations[i], a_Combination))
            return true;
    return false;
}

bool CKovoInputActions::IsKeyHeld(int a_Code, const CNaloInputHandle* a_Handle)
{
    CNaloMainWindow* window = CNaloMainWindow::Instance();
    if (window == nullptr)
        return false;
    // Joystick buttons stand for keys whoever reads input.
    CNaloJoystick& joystick = window->GetJoystick();
    if (joystick.IsAvailable() && joystick.IsButtonDown(a_Code))
        return true;
    // A table read from GAME.INI may lack the mouse names; the mouse then
    // simply has no key codes.
    static const struct
    {
        const char* m_Name;
        bool (CNaloMainWindow::*m_IsDown)() const;
    } c_MouseButtons[] = {
        {"LeftMouse", &CNaloMainWindow::IsLeftButtonDown},
        {"MiddleMouse", &CNaloMainWindow::IsMiddleButtonDown},
        {"RightMouse", &CNaloMainWindow::IsRightButtonDown},
    };
    for (const auto& button : c_MouseButtons)
    {
        int code = 0;
        if (FindKeyCode(button.m_Name, code) && code == a_Code)
            return window->IsInputAllowed(a_Handle) && (window->*button.m_IsDown)();
    }
    // A code from a key-name table in GAME.INI need not be a virtual key;
    // no key produces it.
    if (a_Code < 0 || a_Code > 255)
        return false;
    return window->IsKeyDown(a_Code, a_Handle);
}

bool CKovoInputActions::IsCombinationHeld(const KovoKeyCombination& a_Combination, const CNaloInputHandle* a_Handle)
{
    if (a_Combination.Count() == 0)
        return false;
    for (int i = 0; i < a_Combination.Count(); ++i)
        if (!IsKeyHeld(a_Combination[i], a_Handle))
            return false;
    return true;
}

bool CKovoInputActions::IsCombinationSuperseded(const CKovoInputAction& a_Action, int a_Combination,
                                                const CNaloInputHandle* a_Handle) const
{
    const KovoKeyCombination& own = a_Action.m_Combinations[a_Combination];
    for (int i = 0; i < a_Action.m_Superseding.Count(); ++i)
    {
        const KovoSupersedingPair& pair = a_Action.m_Superseding[i];
        const KovoKeyCombination& longer = m_Actions[pair.m_ActionIndex].m_Combinations[pair.m_CombinationIndex];
        if (IsPartOfCombination(own, longer) && IsCombinationHeld(longer, a_Handle))
            return true;
    }
    return false;
}

bool CKovoInputActions::IsActionHeld(const CKovoInputAction& a_Action, const CNaloInputHandle* a_Handle) const
{
    for (int i = 0; i < a_Action.m_Combinations.Count(); ++i)
        if (IsCombinationHeld(a_Action.m_Combinations[i], a_Handle) &&
            !IsCombinationSuperseded(a_Action, i, a_Handle))
            return true;
    return false;
}

bool CKovoInputActions::IsActionActive(const std::string& a_Name, const CNaloInputHandle* a_Handle, bool a_Repeat,
                                       int a_ExtraKey)
{
    CKovoInputAction& action = FindAction(a_Name);
    const bool held = IsActionHeld(action, a_Handle) || (a_ExtraKey != -1 && IsKeyHeld(a_ExtraKey, a_Handle));
    if (!a_Repeat)
        return held;
    const int now = static_cast<int>(CKovoClock::GetSystemTime());
    if (!held)
    {
        action.m_LastPollTime = now;
        action.m_HoldTime = KOVO_KEY_REPEAT_INTERVAL + 1;
        return false;
    }
    if (action.m_HoldTime > KOVO_KEY_REPEAT_INTERVAL)
    {
        action.m_LastPollTime = now;
        action.m_HoldTime = 0;
        return true;
    }
    // The millisecond counter wraps (after about 24.8 days as a signed
    // value); a poll across the wrap gathers no time instead of failing.
    const int elapsed = now >= action.m_LastPollTime ? CKovoClock::TimeDiff(now, action.m_LastPollTime) : 0;
    action.m_HoldTime = elapsed > INT_MAX - action.m_HoldTime ? INT_MAX : action.m_HoldTime + elapsed;
    action.m_LastPollTime = now;
    return false;
}

std::string CKovoInputActions::GetActionKeysText(const std::string& a_Name)
{
    return GetActionText(FindAction(a_Name), true);
}

// --- key texts ---

KovoKeyCombination CKovoInputActions::ParseCombination(const std::string& a_Text)
{
    KovoKeyCombination combination;
    ForEachPiece(a_Text, &IsKeySeparator, [&](std::string_view a_Name) {
        combination.Add(GetKeyCode(std::string(a_Name)));
        return true;
    });
    return combination;
}

KovoKeyCombinationList CKovoInputActions::ParseCombinationList(const std::string& a_Text)
{
    KovoKeyCombinationList combinations;
    ForEachPiece(a_Text, &IsCombinationSeparator, [&](std::string_view a_Piece) {
        combinations.Add(ParseCombination(std::string(a_Piece)));
        return true;
    });
    return combinations;
}

KovoKeyCombinationList CKovoInputActions::ParseCombinationListFromFile(const std::string& a_Text,
                                                                       const KeyTextPlace& a_Where)
{
    KovoKeyCombinationList combinations;
    ParseCombinationListFromFile(a_Text, a_Where, combinations);
    return combinations;
}

void CKovoInputActions::ParseCombinationListFromFile(const std::string& a_Text, const KeyTextPlace& a_Where,
                                                     KovoKeyCombinationList& a_Combinations)
{
    KovoKeyCombinationList& combinations = a_Combinations;
    combinations.Clear();
    ForEachPiece(a_Text, &IsCombinationSeparator, [&](std::string_view piece) {
        // Separators before the first key name nothing: "+Insert" is Insert,
        // a piece of blanks no key at all.
        while (!piece.empty() && IsKeySeparator(piece.front()))
            piece.remove_prefix(1);
        KovoKeyCombination combination;
        bool known = true;
        ForEachPiece(piece, &IsKeySeparator, [&](std::string_view name) {
            int code = 0;
            if (!FindKeyCode(name, code))
            {
                NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("No such key '%s'.", std::string(name).c_str()));
                const std::string where =
                    a_Where.m_Section == nullptr
                        ? NaloFormat("the built-in keys of action '%s'", a_Where.m_Action)
                        : NaloFormat("action '%s' in [%s] of %s", a_Where.m_Action, a_Where.m_Section, a_Where.m_File);
                NaloTraceString(
                    NaloFormat("The keys '%s' of %s are skipped.", std::string(piece).c_str(), where.c_str()));
                known = false;
                return false;
            }
            combination.Add(code);
            return true;
        });
        if (known)
            combinations.Add(std::move(combination));
        return true;
    });
}

std::string CKovoInputActions::GetCombinationText(const KovoKeyCombination& a_Combination, bool a_Shown)
{
    std::string text;
    for (int i = 0; i < a_Combination.Count(); ++i)
    {
        if (i > 0)
            text += '+';
        if (a_Shown)
            text += GetKeyDisplayName(GetKeyName(a_Combination[i]));
        else
            text += GetKeyName(a_Combination[i]);
    }
    return text;
}

std::string CKovoInputActions::GetActionText(const CKovoInputAction& a_Action, bool a_Shown)
{
    std::string text;
    if (!a_Shown)
    {
        AppendActionText(a_Action.m_Combinations.begin(), a_Action.m_Combinations.end(), text);
        return text;
    }
    for (int i = 0; i < a_Action.m_Combinations.Count(); ++i)
    {
        if (i > 0)
            text += ',';
        text += GetCombinationText(a_Action.m_Combinations[i], a_Shown);
    }
    return text;
}

void CKovoInputActions::AppendActionText(const KovoKeyCombination* a_First, const KovoKeyCombination* a_End,
                                         std::string& a_Text)
{
    for (const KovoKeyCombination* combination = a_First; combination != a_End; ++combination)
    {
        if (combination != a_First)
            a_Text += ',';
        for (const int* key = combination->begin(); key != combination->end(); ++key)
        {
            if (key != combination->begin())
                a_Text += '+';
            a_Text += GetKeyNameText(*key);
        }
    }
}

bool CKovoInputActions::SameCombination(const KovoKeyCombination& a_First, const KovoKeyCombination& a_Second)
{
    if (a_First.Count() != a_Second.Count())
        return false;
    return CountMatches(a_First, a_Second) == a_First.Count();
}

bool CKovoInputActions::IsPartOfCombination(const KovoKeyCombination& a_Part, const KovoKeyCombination& a_Whole)
{
    if (a_Part.Count() >= a_Whole.Count())
        return false;
    return CountMatches(a_Part, a_Whole) == a_Part.Count();
}

// --- editing bindings ---

void CKovoInputActions::AddCombination(CKovoInputAction& a_Action, KovoKeyCombination a_Combination,
                                       bool a_Everywhere)
{
    if (a_Combination.Count() == 0)
        return;
    if (a_Everywhere ? RemoveCombinationEverywhere(a_Combination) : RemoveCombination(a_Action, a_Combination))
        NaloTraceString(NaloFormat("WARNING!! Key '%s' for action '%s' was already bound to an action.",
                                   GetCombinationText(a_Combination, false).c_str(), a_Action.m_Name.c_str()));
    a_Action.m_Combinations.Add(std::move(a_Combination));
}

void CKovoInputActions::AddCombinations(CKovoInputAction& a_Action,
                                        const std::vector<KovoKeyCombination>& a_Combinations)
{
    for (const KovoKeyCombination& combination : a_Combinations)
    {
        if (combination.Count() == 0)
            break;
        AddCombination(a_Action, combination);
    }
}

void CKovoInputActions::AddCombinationList(CKovoInputAction& a_Action, const KovoKeyCombinationList& a_Combinations)
{
    for (int i = 0; i < a_Combinations.Count(); ++i)
        AddCombination(a_Action, a_Combinations[i]);
}

void CKovoInputActions::AddCombinationsFromText(CKovoInputAction& a_Action, const std::string& a_Text)
{
    AddCombinationList(a_Action, ParseCombinationList(a_Text));
}

bool CKovoInputActions::UnbindCombinationList(const KovoKeyCombinationList& a_Combinations)
{
    bool removed = false;
    for (int i = 0; i < a_Combinations.Count(); ++i)
        removed = RemoveCombinationEverywhere(a_Combinations[i]) || removed;
    return removed;
}

bool CKovoInputActions::UnbindCombinations(const std::string& a_Text)
{
    return UnbindCombinationList(ParseCombinationList(a_Text));
}

bool CKovoInputActions::RemoveCombination(CKovoInputAction& a_Action, const KovoKeyCombination& a_Combination)
{
    bool removed = false;
    int i = 0;
    while (i < a_Action.m_Combinations.Count())
    {
        if (SameCombination(a_Action.m_Combinations[i], a_Combination))
        {
            a_Action.m_Combinations.RemoveAt(i); // the last one takes its place
            removed = true;
        }
        else
            ++i;
    }
    return removed;
}

bool CKovoInputActions::RemoveCombinationEverywhere(const KovoKeyCombination& a_Combination)
{
    bool removed = false;
    for (int i = 0; i < m_Actions.Count(); ++i)
        removed = RemoveCombination(m_Actions[i], a_Combination) || removed;
    return removed;
}

void CKovoInputActions::ClearCombinations(CKovoInputAction& a_Action)
{
    a_Action.m_Combinations.Clear();
}

void CKovoInputActions::ClearAllCombinations()
{
    for (int i = 0; i < m_Actions.Count(); ++i)
        ClearCombinations(m_Actions[i]);
}

void CKovoInputActions::BindKey(const std::string& a_Name, const KovoKeyCombination& a_Combination, int a_Limit)
{
    const int index = FindActionIndex(a_Name);
    if (index == -1)
        return;
    CKovoInputAction& action = m_Actions[index];
    if (a_Limit != 0 && action.m_Combinations.Count() >= a_Limit)
        ClearCombinations(action);
    AddCombination(action, a_Combination);
}

void CKovoInputActions::RebuildSupersedingLists()
{
    // Only a combination of more keys can hold another: those longer than
    // the shortest (nearly all have one key) are listed once, in the order
    // of actions and their combinations.
    int shortest = INT_MAX;
    for (int x = 0; x < m_Actions.Count(); ++x)
    {
        CKovoInputAction& action = m_Actions[x];
        action.m_Superseding.Clear();
        for (const KovoKeyCombination& combination : action.m_Combinations)
            shortest = std::min(shortest, combination.Count());
    }
    std::vector<KovoSupersedingPair>& longer = m_Longer;
    std::vector<const KovoKeyCombination*>& longerKeys = m_LongerKeys;
    longer.clear();
    longerKeys.clear();
    for (int y = 0; y < m_Actions.Count(); ++y)
    {
        int k = 0;
        for (const KovoKeyCombination& other : m_Actions[y].m_Combinations)
        {
            if (other.Count() > shortest)
            {
                longer.push_back(KovoSupersedingPair{y, k});
                longerKeys.push_back(&other);
            }
            ++k;
        }
    }
    if (longer.empty())
        return;
    for (int x = 0; x < m_Actions.Count(); ++x)
    {
        CKovoInputAction& action = m_Actions[x];
        for (const KovoKeyCombination& own : action.m_Combinations)
            for (size_t i = 0; i < longer.size(); ++i)
                if (longer[i].m_ActionIndex != x && IsPartOfCombination(own, *longerKeys[i]))
                    action.m_Superseding.Add(longer[i]);
    }
}

// --- settings files ---

int CKovoInputActions::FindBuiltInRow(int a_Action) const
{
    const std::string& name = m_Actions[a_Action].m_Name;
    // The built-in list, and most lists read back from GAME.INI, hold the
    // actions in the table's order: the row at the same place is looked at
    // first.
    constexpr int c_Rows = static_cast<int>(std::size(c_BuiltInBindings));
    if (a_Action < c_Rows && NaloSameNoCase(name, c_BuiltInBindings[a_Action].m_Action))
        return a_Action;
    for (int row = 0; row < c_Rows; ++row)
        if (NaloSameNoCase(name, c_BuiltInBindings[row].m_Action))
            return row;
    return -1;
}

namespace
{
using RowKeys = std::vector<std::vector<KovoKeyCombination>>;

// The keys of every built-in row as the current key table reads them
// (empty combinations left out, as binding leaves them out); false when
// the table lacks a name (reported each time the keys are set) or two keys
// are the same combination (one takes the other's place).
bool ParseBuiltInRows(RowKeys& a_Rows)
{
    a_Rows.assign(std::size(c_BuiltInBindings), {});
    for (size_t row = 0; row < std::size(c_BuiltInBindings); ++row)
        for (const char* text : c_BuiltInBindings[row].m_Keys)
        {
            if (text == nullptr)
                continue;
            bool known = true;
            ForEachPiece(text, &IsCombinationSeparator, [&](std::string_view a_Piece) {
                KovoKeyCombination combination;
                ForEachPiece(a_Piece, &IsKeySeparator, [&](std::string_view a_Name) {
                    int code = 0;
                    known = FindKeyCode(a_Name, code);
                    if (known)
                        combination.Add(code);
                    return known;
                });
                if (known && combination.Count() > 0)
                    a_Rows[row].push_back(std::move(combination));
                return known;
            });
            if (!known)
                return false;
        }
    std::vector<const KovoKeyCombination*> all;
    for (const std::vector<KovoKeyCombination>& own : a_Rows)
        for (const KovoKeyCombination& combination : own)
        {
            for (const KovoKeyCombination* before : all)
                if (CKovoInputActions::SameCombination(*before, combination))
                    return false;
            all.push_back(&combination);
        }
    return true;
}

// The rows' keys as the built-in key table reads them, made once.
const RowKeys* BuiltInTableRowKeys()
{
    // Never destroyed, like the table's own rows' texts it stands for.
    static const RowKeys* const s_Rows = [] {
        auto* rows = new RowKeys;
        if (ParseBuiltInRows(*rows))
            return static_cast<const RowKeys*>(rows);
        delete rows;
        return static_cast<const RowKeys*>(nullptr);
    }();
    return s_Rows;
}
} // namespace

void CKovoInputActions::KeepBuiltInKeys()
{
    m_BuiltInGeneration = GetKeyNamesGeneration();
    m_BuiltInPlain = false;
    m_RowKeys = nullptr;
    m_OwnRowKeys.clear();
    m_BuiltInRows.clear();
    // Two actions of one name would take each other's keys.
    if (!m_NamesDistinct)
        return;
    if (m_BuiltInGeneration == KOVO_BUILT_IN_KEY_NAMES)
        m_RowKeys = BuiltInTableRowKeys();
    else if (ParseBuiltInRows(m_OwnRowKeys))
        m_RowKeys = &m_OwnRowKeys;
    if (m_RowKeys == nullptr)
        return;
    m_BuiltInRows.resize(static_cast<size_t>(m_Actions.Count()));
    for (int i = 0; i < m_Actions.Count(); ++i)
        m_BuiltInRows[static_cast<size_t>(i)] = FindBuiltInRow(i);
    m_BuiltInPlain = true;
}

void CKovoInputActions::SetBuiltInBindings()
{
    SetBuiltInKeys();
    RebuildSupersedingLists();
}

void CKovoInputActions::SetBuiltInKeys()
{
    ClearAllCombinations();
    if (m_BuiltInGeneration != GetKeyNamesGeneration())
        KeepBuiltInKeys();
    for (int i = 0; i < m_Actions.Count(); ++i)
    {
        CKovoInputAction& action = m_Actions[i];
        if (m_BuiltInPlain)
        {
            if (const int row = m_BuiltInRows[static_cast<size_t>(i)]; row >= 0)
                for (const KovoKeyCombination& combination : (*m_RowKeys)[static_cast<size_t>(row)])
                    action.m_Combinations.Add(combination);
            continue;
        }
        // An action from a custom list in GAME.INI has no built-in keys; its
        // keys come from the settings files alone.
        const int row = FindBuiltInRow(i);
        if (row < 0)
            continue;
        for (const char* keys : c_BuiltInBindings[row].m_Keys)
            if (keys != nullptr)
                AddCombinationList(action, ParseCombinationListFromFile(keys, {action.m_Name.c_str()}));
    }
    m_InputActionState = IAS_LOADED_NOTHING;
}

void CKovoInputActions::LoadBindingsFromSection(const std::string& a_FileName, const std::string& a_Section)
{
    CPlatformProfileBurst burst;
    // The keys of the layer below, kept aside in one list (action i's from
    // m_BelowStart[i] to m_BelowStart[i + 1]).
    m_Below.clear();
    m_BelowStart.clear();
    size_t belowCount = 0;
    for (const CKovoInputAction& action : m_Actions)
        belowCount += static_cast<size_t>(action.m_Combinations.Count());
    m_Below.reserve(belowCount);
    m_BelowStart.reserve(static_cast<size_t>(m_Actions.Count()) + 1);
    for (int i = 0; i < m_Actions.Count(); ++i)
    {
        KovoKeyCombinationList& own = m_Actions[i].m_Combinations;
        m_BelowStart.push_back(m_Below.size());
        m_Below.insert(m_Below.end(), own.begin(), own.end());
        own.Clear();
    }
    m_BelowStart.push_back(m_Below.size());
    // A text printed from the keys below then parses into those keys.
    const bool readsBack = KeyNamesReadBack();
    std::string below;
    std::string restored;
    int restoredCount = 0;
    // On a first start the game-wide keys are all missing and simply written;
    // once the action list is in the file, a missing one was lost.
    static const std::string s_Defaults = GetInputActionDefaultsSection();
    const bool missingIsLost = m_ListFromFile && a_Section == s_Defaults;
    const std::string path = PlatformProfileResolvePath(a_FileName.c_str());
    std::string value;
    std::vector<std::pair<std::string, std::string>>& writes = m_Writes;
    writes.clear();
    writes.reserve(static_cast<size_t>(m_Actions.Count()));
    // The keys of the combinations bound in this section so far (never
    // cleared: a key let go may still be marked); codes outside the range
    // are not marked and always searched for.
    constexpr int c_CodeRange = 256;
    std::bitset<c_CodeRange> boundKeys;
    KovoKeyCombinationList combinations; // each action's in turn
    // The writes wait for the end of the section, but for those that go
    // at once: the section is looked up again after those.
    const CNaloIniSection* section = FindParsedSection(path, a_Section);
    for (int i = 0; i < m_Actions.Count(); ++i)
    {
        CKovoInputAction& action = m_Actions[i];
        const KovoKeyCombination* const belowKeys = m_Below.data() + m_BelowStart[static_cast<size_t>(i)];
        const KovoKeyCombination* const belowEnd = m_Below.data() + m_BelowStart[static_cast<size_t>(i) + 1];
        below.clear();
        AppendActionText(belowKeys, belowEnd, below);
        // Keys in the file are read as they are, an empty text too: it leaves
        // the action unbound. Only a missing binding needs a setting, which
        // writes the keys below, as a setting's default is.
        if (!FindParsedValue(section, action.m_Name, value))
        {
            value = below;
            // A lost game-wide binding whose layer below has keys gets them
            // back, and that is reported.
            if (missingIsLost && !below.empty())
            {
                ++restoredCount;
                restored += (restored.empty() ? "" : ", ") + action.m_Name;
            }
            // Written together after the loop, unless a later action of the
            // same name would read this one's line, or the text is too long
            // to be a setting (refused as a setting refuses it, after the
            // writes before it).
            const bool alone = !m_NamesDistinct || value.size() > static_cast<size_t>(CNaloSetting::MAX_LENGTH);
            if (alone && !writes.empty())
            {
                CNaloSetting::WriteValues(a_FileName, a_Section, writes);
                writes.clear();
            }
            writes.emplace_back(action.m_Name, value);
            if (alone)
            {
                CNaloSetting::WriteValues(a_FileName, a_Section, writes);
                writes.clear();
                section = FindParsedSection(path, a_Section);
            }
        }
        if (readsBack && value == below)
        {
            combinations.Clear();
            for (const KovoKeyCombination* keys = belowKeys; keys != belowEnd; ++keys)
                combinations.Add(*keys);
        }
        else
            ParseCombinationListFromFile(value, {action.m_Name.c_str(), a_Section.c_str(), a_FileName.c_str()},
                                         combinations);
        // A combination none of whose keys was bound in this section yet is
        // bound nowhere: most are, and the search of every action is spared.
        bool mayBeBound = false;
        for (const KovoKeyCombination& combination : combinations)
            for (const int code : combination)
                mayBeBound = mayBeBound || code < 0 || code >= c_CodeRange || boundKeys[static_cast<size_t>(code)];
        if (mayBeBound && UnbindCombinationList(combinations))
            NaloTraceString(NaloFormat("WARNING!! One of the keys '%s' for action '%s' was already bound to an action.",
                                       value.c_str(), action.m_Name.c_str()));
        // No other action holds any of them now: only a repeat within the
        // list itself can be bound already.
        for (int k = 0; k < combinations.Count(); ++k)
        {
            KovoKeyCombination& combination = combinations[k];
            for (const int code : combination)
                if (code >= 0 && code < c_CodeRange)
                    boundKeys.set(static_cast<size_t>(code));
            AddCombination(action, std::move(combination), false);
        }
    }
    CNaloSetting::WriteValues(a_FileName, a_Section, writes);
    RebuildSupersedingLists();
    if (restoredCount > 0)
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("Key bindings of %d action(s) were missing in [%s] of %s; "
                                     "their default keys are restored: %s.",
                                     restoredCount, a_Section.c_str(), a_FileName.c_str(), restored.c_str()));
}

void CKovoInputActions::LoadDefaultBindings()
{
    if (m_InputActionState != IAS_LOADED_NOTHING)
        SetBuiltInKeys();
    NALO_ASSERT(m_InputActionState == IAS_LOADED_NOTHING);
    LoadBindingsFromSection(GetGameIniFileName(), GetInputActionDefaultsSection());
    m_InputActionState = IAS_LOADED_DEFAULTS;
}

void CKovoInputActions::LoadBindings()
{
    if (m_InputActionState != IAS_LOADED_DEFAULTS)
        LoadDefaultBindings();
    NALO_ASSERT(m_InputActionState == IAS_LOADED_DEFAULTS);
    LoadBindingsFromSection(GetPlayerIniFileName(), GetKeyBindsSection());
    m_InputActionState = IAS_LOADED_PLAYER;
}

std::string CKovoInputActions::ReadActionName(int a_Index) const
{
    CNaloSetting name(NaloFormat("Action%i", a_Index + 1), GetInputActionsSection(), "", GetGameIniFileName());
    return name.GetValue();
}
