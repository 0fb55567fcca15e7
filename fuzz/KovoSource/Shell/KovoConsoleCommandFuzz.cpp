// Reads arbitrary typed console lines: every line ends in a command word and
// at most ten tokens or in an error text, and a value taken from it fits a
// setting.
#include "KovoConsoleCommand.h"

#include "NaloSetting.h"
#include "NaloTokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    const std::string line(reinterpret_cast<const char*>(a_Data), a_Size);
    std::string word, error;
    std::string arguments[KOVO_CONSOLE_ARGUMENTS];
    if (!ParseConsoleCommand(line, word, arguments, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (word.empty() || !error.empty() || !IsIdentifier(word) || word.size() > line.size())
        std::abort();
    size_t total = word.size();
    for (const std::string& argument : arguments)
    {
        total += argument.size();
        if (ConsoleSettingValue(argument).size() > static_cast<size_t>(CNaloSetting::MAX_LENGTH))
            std::abort();
        ConsoleNamesAgree(word, argument);
        StripQuotesIfString(argument);
    }
    if (total > line.size())
        std::abort();
    return 0;
}
