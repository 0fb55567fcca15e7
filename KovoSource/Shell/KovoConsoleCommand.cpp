// The console's command-line reader and setting lookup.
#include "KovoConsoleCommand.h"

#include "NaloSetting.h"
#include "NaloTokenizer.h"

#include <algorithm>
#include <cctype>

namespace
{
// Each character goes through unsigned char before std::tolower, because passing a negative char
// value to tolower is undefined behaviour; typed bytes above 127 would otherwise be negative on a
// signed-char platform.
bool EqualNoCase(char a_A, char a_B)
{
    return std::tolower(static_cast<unsigned char>(a_A)) == std::tolower(static_cast<unsigned char>(a_B));
}
} // namespace

bool ParseConsoleCommand(const std::string& a_Line, std::string& a_Word,
                         std::string (&a_Arguments)[KOVO_CONSOLE_ARGUMENTS], std::string& a_Error)
{
    // All outputs are cleared first, so after a false return no word or argument from an earlier
    // line is left behind, and arguments the line does not supply stay empty.
    a_Error.clear();
    a_Word.clear();
    for (std::string& argument : a_Arguments)
        argument.clear();
    size_t position = 0;
    // The same position is handed to each reader in turn, so the word and then the arguments are
    // taken in order along the line.
    SkipSpaces(a_Line, position);
    ReadIdentifier(a_Line, position, a_Word);
    if (a_Word.empty())
    {
        a_Error = "ERROR: Expected a command (type HELP for help)";
        return false;
    }
    for (std::string& argument : a_Arguments)
        if (!GetNextToken(a_Line, argument, a_Error, position))
            return false;
    return true;
}

bool FindSettingByName(const std::string& a_Name, CNaloSetting*& a_Setting)
{
    for (CNaloSetting* setting = CNaloSetting::GetFirst(); setting != nullptr; setting = setting->GetNext())
    {
        const std::string& name = setting->GetName();
        // The size test comes first because std::equal with three iterators reads as many
        // characters of a_Name as name has; the first match in list order wins, and a_Setting is
        // written only on success.
        if (name.size() == a_Name.size() && std::equal(name.begin(), name.end(), a_Name.begin(), EqualNoCase))
        {
            a_Setting = setting;
            return true;
        }
    }
    return false;
}

bool ConsoleNamesAgree(const std::string& a_Name, const std::string& a_Prefix)
{
    // Only the shorter length is compared, so an empty prefix agrees with every name, and SET
    // agrees with SETTINGS whichever way round they are passed.
    const size_t length = std::min(a_Name.size(), a_Prefix.size());
    return std::equal(a_Name.begin(), a_Name.begin() + static_cast<std::ptrdiff_t>(length), a_Prefix.begin(),
                      EqualNoCase);
}

std::string ConsoleSettingValue(const std::string& a_Token)
{
    // substr returns the whole token when it is shorter than MAX_LENGTH.
    return a_Token.substr(0, static_cast<size_t>(CNaloSetting::MAX_LENGTH));
}
