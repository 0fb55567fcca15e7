// The program's named input actions: their key bindings, the question
// whether an action is active (with auto-repeat), bindings as key texts, and
// the three layers of bindings kept in settings files (built-in, game-wide
// defaults in GAME.INI, the player's own in the player profile).
#pragma once

#include "KovoInputAction.h"

#include "NaloObject.h"

#include <string>
#include <utility>
#include <vector>

class CNaloIniSection;
class CNaloInputHandle;

// How far the layers of bindings have been applied.
enum
{
    IAS_LOADED_NOTHING = 0,
    IAS_LOADED_DEFAULTS = 1,
    IAS_LOADED_PLAYER = 2,
};

// An action list read from GAME.INI never grows past this many actions.
constexpr int KOVO_MAX_INPUT_ACTIONS = 256;

std::string GetInputActionsSection();
std::string GetInputKeysSection();
std::string GetKeyBindsSection();
std::string GetInputActionDefaultsSection();

// The count a_Key of a list in a_Section of GAME.INI (0 when missing); a
// count above a_Maximum is reported and a_Maximum returned.
int ReadGameIniCount(const std::string& a_Key, const std::string& a_Section, int a_Maximum);
// The value a setting of a_Key would read (cut to a setting's length), taken
// from the parsed copy of the file without making a setting: false when the
// key is missing, where a setting would write its default. a_Path is the
// file as settings resolve it (PlatformProfileResolvePath). Each call asks
// for the file anew, so a write between two calls is seen.
bool FindParsedValue(const std::string& a_Path, const std::string& a_Section, const std::string& a_Key,
                     std::string& a_Value);
// The same in two steps for a run of keys: the section of the parsed copy
// (null when missing), valid until the next write to the file or request
// for it, then each key's value in it.
const CNaloIniSection* FindParsedSection(const std::string& a_Path, const std::string& a_Section);
bool FindParsedValue(const CNaloIniSection* a_Section, const std::string& a_Key, std::string& a_Value);


class CKovoInputActions : public CNaloObject
{
public:
    // Makes the actions from GAME.INI (or the built-in ones), writes the
    // action list and key-name table back and applies the game-wide defaults.
    CKovoInputActions();
    ~CKovoInputActions() override;

    // --- the question ---
    bool IsActionActive(const std::string& a_Name, const CNaloInputHandle* a_Handle, bool a_Repeat,
                        int a_ExtraKey = -1);
    // IsActionActive for a question a tap must answer (the menu, pause and
    // quit keys): a key of the action (a one-key combination, or the extra
    // key) pressed since such a question last took its presses counts as
    // held, also when it was let go again before this question (a tap
    // between two frames). Every press of the action's keys is taken, so
    // one tap answers one question once.
    bool IsActionPressed(const std::string& a_Name, const CNaloInputHandle* a_Handle, bool a_Repeat,
                         int a_ExtraKey = -1);
    std::string GetActionKeysText(const std::string& a_Name);
    bool IsActionHeld(const CKovoInputAction& a_Action, const CNaloInputHandle* a_Handle) const;
    static bool IsCombinationHeld(const KovoKeyCombination& a_Combination, const CNaloInputHandle* a_Handle);
    static bool IsKeyHeld(int a_Code, const CNaloInputHandle* a_Handle);
    CKovoInputAction& FindAction(const std::string& a_Name);
    // Whether an action has the name, for callers that take names from
    // files (texts) and must not fail on an unknown one.
    bool HasAction(const std::string& a_Name) const { return FindActionIndex(a_Name) != -1; }
    static bool HasCombination(const CKovoInputAction& a_Action, const KovoKeyCombination& a_Combination);

    // --- key texts ---
    static KovoKeyCombination ParseCombination(const std::string& a_Text);
    static KovoKeyCombinationList ParseCombinationList(const std::string& a_Text);
    static std::string GetCombinationText(const KovoKeyCombination& a_Combination, bool a_Shown);
    static std::string GetActionText(const CKovoInputAction& a_Action, bool a_Shown);
    // The table names of the keys of the combinations from a_First to
    // a_End, as GetActionText(action, false) gives them, appended to a_Text.
    static void AppendActionText(const KovoKeyCombination* a_First, const KovoKeyCombination* a_End,
                                 std::string& a_Text);
    static bool SameCombination(const KovoKeyCombination& a_First, const KovoKeyCombination& a_Second);
    static bool IsPartOfCombination(const KovoKeyCombination& a_Part, const KovoKeyCombination& a_Whole);

    // --- editing bindings ---
    // Appends the combinations in order up to the first empty one.
    void AddCombinations(CKovoInputAction& a_Action, const std::vector<KovoKeyCombination>& a_Combinations);
    void AddCombinationsFromText(CKovoInputAction& a_Action, const std::string& a_Text);
    bool UnbindCombinations(const std::string& a_Text);
    static bool RemoveCombination(CKovoInputAction& a_Action, const KovoKeyCombination& a_Combination);
    bool RemoveCombinationEverywhere(const KovoKeyCombination& a_Combination);
    static void ClearCombinations(CKovoInputAction& a_Action);
    void ClearAllCombinations();
    void BindKey(const std::string& a_Name, const KovoKeyCombination& a_Combination, int a_Limit);
    void RebuildSupersedingLists();

    // --- settings files ---
    void SetBuiltInBindings();
    void LoadBindingsFromSection(const std::string& a_FileName, const std::string& a_Section);
    void LoadDefaultBindings();
    void LoadBindings();
    std::string ReadActionName(int a_Index) const;

    int GetActionCount() const { return m_Actions.Count(); }
    CKovoInputAction& GetAction(int a_Index) { return m_Actions[a_Index]; }
    const CKovoInputAction& GetAction(int a_Index) const { return m_Actions[a_Index]; }
    int GetInputActionState() const { return m_InputActionState; }

private:
    // SetBuiltInBindings without the superseding lists, for a caller that
    // loads a layer over the keys at once (which makes them).
    void SetBuiltInKeys();
    void CreateActions();
    void CreateBuiltInActions();
    void WriteActionNames();
    void WriteKeyNames();
    // The built-in row of an action by its name, or -1.
    int FindBuiltInRow(int a_Action) const;
    void KeepBuiltInKeys();

    int FindActionIndex(const std::string& a_Name) const;
    // The auto-repeat's answer for an action held (or not) now.
    static bool AnswerWithRepeat(CKovoInputAction& a_Action, bool a_Held);
    // Takes the presses of the action's one-key combinations that are not
    // given way now, and of the extra key; true when one was pressed.
    bool TakeActionPresses(const CKovoInputAction& a_Action, const CNaloInputHandle* a_Handle,
                           int a_ExtraKey) const;
    bool IsCombinationSuperseded(const CKovoInputAction& a_Action, int a_Combination,
                                 const CNaloInputHandle* a_Handle) const;
    bool UnbindCombinationList(const KovoKeyCombinationList& a_Combinations);
    void AddCombinationList(CKovoInputAction& a_Action, const KovoKeyCombinationList& a_Combinations);
    // Appends one combination (none when empty), taking it from any action
    // that had it; without a_Everywhere from a_Action only, for a caller
    // that unbound it everywhere else.
    void AddCombination(CKovoInputAction& a_Action, KovoKeyCombination a_Combination, bool a_Everywhere = true);
    // Where a key text comes from, for the report of a key the table lacks
    // (put into words only for that report): an action's built-in keys
    // without a section, else its keys in a section of a file.
    struct KeyTextPlace
    {
        const char* m_Action;
        const char* m_Section = nullptr;
        const char* m_File = nullptr;
    };
    // Parses a key text from a file: a combination naming a key the table
    // lacks is reported and left out, the rest is kept.
    static KovoKeyCombinationList ParseCombinationListFromFile(const std::string& a_Text,
                                                               const KeyTextPlace& a_Where);
    // The same into a_Combinations (emptied first), whose room is used again.
    static void ParseCombinationListFromFile(const std::string& a_Text, const KeyTextPlace& a_Where,
                                             KovoKeyCombinationList& a_Combinations);

    CNaloList<CKovoInputAction> m_Actions;
    int m_InputActionState = IAS_LOADED_NOTHING;
    // The action list was read from GAME.INI (not a first start).
    bool m_ListFromFile = false;
    // No two actions share a name (letter case ignored): the writes of a
    // bindings section may wait for the end of the section.
    bool m_NamesDistinct = true;
    // The built-in keys of the rows as the key table of generation
    // m_BuiltInGeneration reads them (those of the built-in table kept for
    // the process, others in m_OwnRowKeys) and each action's row (-1:
    // none), kept when the names are distinct, the table knows every key
    // and no two keys are the same combination: then setting them takes
    // nothing from another action and reports nothing, and is a copy.
    unsigned m_BuiltInGeneration = 0;
    bool m_BuiltInPlain = false;
    const std::vector<std::vector<KovoKeyCombination>>* m_RowKeys = nullptr;
    std::vector<std::vector<KovoKeyCombination>> m_OwnRowKeys;
    std::vector<int> m_BuiltInRows;
    // Kept between loads for their room: each action's keys of the layer
    // below while a section loads (action i's from m_BelowStart[i] to
    // m_BelowStart[i + 1]), a section's writes, the longer combinations.
    std::vector<KovoKeyCombination> m_Below;
    std::vector<size_t> m_BelowStart;
    std::vector<std::pair<std::string, std::string>> m_Writes;
    std::vector<KovoSupersedingPair> m_Longer;
    std::vector<const KovoKeyCombination*> m_LongerKeys;
};
