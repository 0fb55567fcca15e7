// Key names: one row of the program-wide table that translates between the
// words used for keys in settings files and on screen and the Windows
// virtual-key codes, and the lookups over that table.
#pragma once

#include "NaloList.h"

#include <string>
#include <string_view>

class CKovoKeyName
{
public:
    CKovoKeyName(const std::string& a_Name, int a_Code) : m_Name(a_Name), m_Code(a_Code) {}

    const std::string& GetName() const { return m_Name; }
    int GetCode() const { return m_Code; }

private:
    std::string m_Name;
    int m_Code;
};

using KovoKeyNameList = CNaloList<CKovoKeyName>;

// Polls of an auto-repeating action fire again once more than this many
// milliseconds of holding have been gathered.
constexpr int KOVO_KEY_REPEAT_INTERVAL = 300;

// A table read from GAME.INI never grows past this many rows, one for each
// virtual-key code (a larger "NrKeys" is reported and cut), so a corrupt
// count cannot stall the start.
constexpr int KOVO_MAX_KEY_NAMES = 256;

// The 91 built-in rows, appended to a_Table in their order.
void CreateBuiltInKeyNames(KovoKeyNameList& a_Table);

// (Re)builds the program-wide table from [InputKeys] of GAME.INI, or from the
// built-in rows when the file has none. The table is also built on its first
// use, so no static object has to be made before another for it to work.
void LoadKeyNames();
// Empties the table; the next use builds it again.
void FreeKeyNames();
// The table, built now when it has not been built yet.
const KovoKeyNameList& GetKeyNames();
// A number that changes whenever the rows of the table may have changed
// (never 0); every table of the built-in rows has KOVO_BUILT_IN_KEY_NAMES.
// The table is built first when it has not been built yet.
constexpr unsigned KOVO_BUILT_IN_KEY_NAMES = 1;
unsigned GetKeyNamesGeneration();

// The code of the first row named a_Name (letter case ignored); fails
// "No such key '%s'." when there is none.
int GetKeyCode(const std::string& a_Name);
// The same without the failure, for texts from files: false when no row has the name.
bool FindKeyCode(std::string_view a_Name, int& a_Code);
// Whether every key printed with table names reads back as the same key:
// then a key text made from bindings parses into those very bindings.
bool KeyNamesReadBack();
// The name of the first row with a_Code; fails "No name for key %i (%X)." when there is none.
std::string GetKeyName(int a_Code);
// The same without a copy: the row's own text, valid while the table stays.
const std::string& GetKeyNameText(int a_Code);
// The shown form of a key name: the current language's text for the sides,
// arrows, mouse buttons and punctuation keys, the name itself for the rest.
std::string GetKeyDisplayName(const std::string& a_Name);

// Where the shown names take their texts: the text of an id in the current
// language (GetText of the texts by number). Until one is installed (and
// after null), shown names are the table names.
using KovoKeyTextFunc = std::string (*)(int a_TextId, const std::string& a_Argument, bool a_Definite);
void SetKeyDisplayTextSource(KovoKeyTextFunc a_Func);
