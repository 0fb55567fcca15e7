// The placeholders of texts: two-character codes after a percent sign.
#include "KovoText.h"

#include "KovoClock.h"
#include "KovoInputActions.h"
#include "KovoTextHooks.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include <cmath>

namespace
{
// The shown keys of an action: the first two combinations, joined by " of ".
// An action the input front does not know is a broken text from a file,
// shown as an error text rather than ending the program.
std::string ActionKeysText(const std::string& a_Action)
{
    // The shown key names are texts themselves: a %k in one of them would
    // call itself without end.
    static int s_Depth = 0;
    if (s_Depth > 0)
        return NaloFormat("** Error: '%%k(%s)' in a key name **", a_Action.c_str());
    CKovoInputActions* actions = KovoGetTextInputActions();
    NALO_ASSERT_TEXT(actions != nullptr, "m_Input != 0", std::string());
    if (!actions->HasAction(a_Action))
        return NaloFormat("** Error: Unknown action '%s' **", a_Action.c_str());
    struct DepthGuard
    {
        DepthGuard() { ++s_Depth; }
        ~DepthGuard() { --s_Depth; }
    } guard;
    const std::string keys = actions->GetActionKeysText(a_Action);
    std::string result;
    int commas = 0;
    for (char c : keys)
    {
        if (c == ',')
        {
            if (++commas == 2)
                break;
            result += " of ";
        }
        else
            result += c;
    }
    return result;
}

std::string CodeError(const char* a_Code, char a_Character)
{
    // A terminating zero named as the character ends the error text there.
    if (a_Character == '\0')
        return std::string("** Error: '") + a_Code;
    return std::string("** Error: '") + a_Code + a_Character + "' **";
}
} // namespace

std::string ExpandTextPlaceholders(const std::string& a_Text, const std::string& a_Argument, bool a_Definite)
{
    float health = 0.0f;
    std::string playerName;
    const bool hasPlayer = KovoGetCurrentPlayer(&health, &playerName);
    const std::string article =
        a_Argument.empty() ? std::string() : GetText(a_Definite ? 3 : 2, std::string(), false) + " ";

    const size_t length = a_Text.size();
    // The character at a place, the terminating zero past the end.
    auto at = [&](size_t a_Index) { return a_Index < length ? a_Text[a_Index] : '\0'; };
    std::string result;
    size_t i = 0;
    while (i < length)
    {
        if (a_Text[i] != '%')
        {
            result += a_Text[i++];
            continue;
        }
        const char code = at(i + 1);
        switch (code)
        {
        case '%':
            result += '%';
            i += 2;
            break;
        case 'D':
            result += GetCurrentLongDateString();
            i += 2;
            break;
        case 'T':
            result += GetCurrentTimeString();
            i += 2;
            break;
        case 'd':
            result += GetCurrentDateString();
            i += 2;
            break;
        case 't':
            result += GetCurrentHourMinuteString();
            i += 2;
            break;
        case 'a':
            result += article;
            i += 2;
            break;
        case 's':
            result += a_Argument;
            i += 2;
            break;
        case 'k':
            if (at(i + 2) == '(')
            {
                const size_t close = a_Text.find(')', i + 3);
                const size_t end = close == std::string::npos ? length : close;
                const std::string name = a_Text.substr(i + 3, end - (i + 3));
                if (close == std::string::npos || name.empty())
                    result += "** Error: '%k()' **";
                else
                    result += ActionKeysText(name);
                i = close == std::string::npos ? length : close + 1;
            }
            else
            {
                result += CodeError("%k", at(i + 2));
                i += 3;
            }
            break;
        case 'p':
        {
            const char selector = at(i + 2);
            if (!hasPlayer)
                result += "** Error: No player **";
            else if (selector == 'h')
                result += NaloFormat("%.0f", static_cast<double>(std::ceil(health)));
            else if (selector == 'n')
                result += playerName;
            else
                result += CodeError("%p", selector);
            i += 3;
            break;
        }
        default:
            result += CodeError("%", code);
            i += 2;
            break;
        }
    }
    return result;
}
