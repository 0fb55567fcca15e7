// Texts by number: key names, built-in tables, the language file overlay,
// and the hand-over to the communicator.
#include "KovoText.h"

#include "IKovoTextCommunicator.h"
#include "KovoKeyName.h"
#include "KovoLanguage.h"
#include "KovoTextHooks.h"
#include "KovoTextTable.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

namespace
{
// Section of the language file that holds both the numbered texts and the texts by name.
const char* const c_Section = "Text";

// The stored texts are printf formats given no values: only "%%" has a
// meaning in them, and it prints one percent sign.
std::string FormatWithoutValues(const char* a_Format)
{
    // Example: "50%% off" gives "50% off"; the second percent sign of a pair is skipped, while a
    // lone '%' and the character after it are copied unchanged.
    std::string result;
    for (const char* p = a_Format; *p != '\0'; ++p)
    {
        result += *p;
        if (p[0] == '%' && p[1] == '%')
            ++p;
    }
    return result;
}

std::string BuiltInText(int a_TextId, int a_Language)
{
    // Ids without a table row, such as 0 or 118, give the empty text; language index 1 selects the
    // Dutch column and every other index the English one.
    const KovoTextRow* row = FindTextRow(a_TextId);
    if (row == nullptr)
        return std::string();
    return FormatWithoutValues(a_Language == 1 ? row->m_Dutch : row->m_English);
}

void CheckLanguage(int a_Language)
{
    // The language index must lie in 0 to KOVO_LANGUAGE_COUNT - 1 before it is used.
    NALO_ASSERT_TEXT(a_Language >= 0 && a_Language < KOVO_LANGUAGE_COUNT, "false",
                     NaloFormat("Unknown language '%i'.", a_Language));
}

// A key made from a name that came from a script or level must stay one
// key on one line of the file.
bool IsSafeKeyName(const std::string& a_Name)
{
    // Empty names and names with a blank at either end are refused; the loop then refuses control
    // characters (line breaks among them), DEL and the characters = [ ] ; #.
    if (a_Name.empty() || a_Name.front() == ' ' || a_Name.back() == ' ')
        return false;
    for (unsigned char c : a_Name)
        if (c < 32 || c == 127 || c == '=' || c == '[' || c == ']' || c == ';' || c == '#')
            return false;
    return true;
}
} // namespace

std::string GetTextKeyName(int a_TextId)
{
    const KovoTextRow* row = FindTextRow(a_TextId);
    return row != nullptr ? row->m_KeyName : std::string();
}

std::string GetEnglishText(int a_TextId)
{
    return BuiltInText(a_TextId, 0);
}

std::string GetDutchText(int a_TextId)
{
    return BuiltInText(a_TextId, 1);
}

std::string GetGermanText(int a_TextId)
{
    return GetEnglishText(a_TextId);
}

std::string GetFrenchText(int a_TextId)
{
    return GetEnglishText(a_TextId);
}

std::string GetSpanishText(int a_TextId)
{
    return GetEnglishText(a_TextId);
}

std::string GetItalianText(int a_TextId)
{
    return GetEnglishText(a_TextId);
}

std::string GetText(int a_TextId, const std::string& a_Argument, bool a_Definite)
{
    const std::string key = GetTextKeyName(a_TextId);
    const std::string file = GetLanguageFileName();
    // The language is checked even when the file holds a value, since BuiltInText needs it for the
    // default.
    const int language = KovoGetCurrentLanguage();
    CheckLanguage(language);
    std::string value;
    {
        // A missing key is written with the built-in text when the setting goes.
        CNaloSetting setting(key, c_Section, BuiltInText(a_TextId, language), file);
        value = setting.GetValue();
    }
    // Expansion runs on the file value, so placeholders written into the language file work; a
    // non-empty argument makes it call GetText again for id 2 or 3.
    return ExpandTextPlaceholders(value, a_Argument, a_Definite);
}

std::string GetTextByName(const std::string& a_Name)
{
    // The check covers the whole key, so an empty name gives the key "Text" and passes; "Door"
    // gives "TextDoor".
    const std::string key = "Text" + a_Name;
    const int language = KovoGetCurrentLanguage();
    CheckLanguage(language);
    if (!IsSafeKeyName(key))
    {
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("GetTextByName() : '%s' cannot be a key of the language file.", a_Name.c_str()));
        return std::string();
    }
    std::string value;
    {
        CNaloSetting setting(key, c_Section, "", MakeLanguageFileName(language));
        value = setting.GetValue();
    }
    // No argument is passed, so %s and %a expand to nothing here.
    return ExpandTextPlaceholders(value, std::string(), false);
}

void CheckAllTexts()
{
    // Results are discarded; only the keys written for missing texts remain.
    for (int id = 1; id <= KOVO_TEXT_COUNT; ++id)
        GetText(id, std::string(), false);
}

bool ShowText(int a_TextId, const std::string& a_Argument, bool a_Definite)
{
    IKovoTextCommunicator* communicator = KovoGetTextCommunicator();
    if (communicator == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("ShowText() : no communicator for text %i.", a_TextId));
        return false;
    }
    const bool result = communicator->SayText(a_TextId, a_Argument, a_Definite);
    // Activate is called whether or not the communicator accepted the text.
    communicator->Activate();
    return result;
}

bool ShowMessage(const std::string& a_Name)
{
    IKovoTextCommunicator* communicator = KovoGetTextCommunicator();
    if (communicator == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("ShowMessage() : no communicator for '%s'.", a_Name.c_str()));
        return false;
    }
    const bool result = communicator->SayMessage(a_Name, "default", std::string());
    communicator->Activate();
    return result;
}

int GetTextRepeatLimit(int a_TextId)
{
    // Example: ids 7 and 38 give 3; ids 6 and 39 give 0.
    return a_TextId >= 7 && a_TextId <= 38 ? 3 : 0;
}

void InstallKeyDisplayTexts()
{
    // GetText itself is handed over, so shown key names follow the current language and the
    // language file.
    SetKeyDisplayTextSource(&GetText);
}
