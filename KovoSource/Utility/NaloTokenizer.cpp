// The command tokenizer; character classes are ASCII.
#include "NaloTokenizer.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include <cstdio>

namespace
{
bool IsDigit(char a_C)
{
    return a_C >= '0' && a_C <= '9';
}

bool IsLetter(char a_C)
{
    return (a_C >= 'a' && a_C <= 'z') || (a_C >= 'A' && a_C <= 'Z');
}

bool IsIdentifierChar(char a_C)
{
    return IsLetter(a_C) || IsDigit(a_C) || a_C == '_';
}

bool IsQuote(char a_C)
{
    return a_C == '"' || a_C == '\'';
}

// The number rule: a sign only first, digits always, one decimal point
// after at least one digit. Tracks its state across characters.
struct NumberRule
{
    size_t count = 0;
    bool digit = false;
    bool point = false;

    // Example: "-3.5x" accepts -, 3, . and 5 and refuses x; "1.2.3" stops at the second point; a
    // point with no digit before it is refused. A lone "-" or "+" is accepted.
    bool Accept(char a_C)
    {
        bool ok = false;
        if ((a_C == '-' || a_C == '+') && count == 0)
            ok = true;
        else if (IsDigit(a_C))
            ok = digit = true;
        else if (a_C == '.' && digit && !point)
            ok = point = true;
        if (ok)
            ++count;
        return ok;
    }
};
} // namespace

void SkipSpaces(const std::string& a_Text, size_t& a_Position)
{
    while (a_Position < a_Text.size() && a_Text[a_Position] == ' ')
        ++a_Position;
}

void ReadIdentifier(const std::string& a_Text, size_t& a_Position, std::string& a_Result)
{
    a_Result.clear();
    // No check of the first character, so leading digits are taken too; GetNextToken calls it only
    // on a letter or underscore.
    while (a_Position < a_Text.size() && IsIdentifierChar(a_Text[a_Position]))
        a_Result += a_Text[a_Position++];
}

bool GetNextToken(const std::string& a_Text, std::string& a_Token, std::string& a_Error,
                  size_t& a_Position)
{
    a_Token.clear();
    // True with an empty token means the text is used up.
    SkipSpaces(a_Text, a_Position);
    if (a_Position >= a_Text.size())
        return true;
    const char c = a_Text[a_Position];
    if (IsQuote(c))
    {
        // A string ends at the next quote of the same kind, with no escapes: 'it"s' is one token,
        // and the token keeps both quotes.
        const size_t close = a_Text.find(c, a_Position + 1);
        if (close == std::string::npos)
        {
            a_Error = NaloFormat("ERROR: Expected: %c", c);
            // An unclosed string moves to the end, so a further call returns true with an empty
            // token.
            a_Position = a_Text.size();
            return false;
        }
        a_Token = a_Text.substr(a_Position, close + 1 - a_Position);
        a_Position = close + 1;
        return true;
    }
    // Tested before numbers, so ".5" gives the token "." and then "5".
    if (c == '(' || c == ')' || c == ',' || c == '.' || c == ';' || c == '=')
    {
        a_Token = c;
        ++a_Position;
        return true;
    }
    // The rule always accepts the first character here, so the token is never empty; a lone sign
    // comes back as its own token, which IsNumber later refuses.
    if (IsDigit(c) || c == '-' || c == '+')
    {
        NumberRule rule;
        while (a_Position < a_Text.size() && rule.Accept(a_Text[a_Position]))
            a_Token += a_Text[a_Position++];
        return true;
    }
    if (IsLetter(c) || c == '_')
    {
        ReadIdentifier(a_Text, a_Position, a_Token);
        return true;
    }
    // a_Position stays on the offending character, so calling again gives the same error.
    a_Error = NaloFormat("ERROR: Syntax error near '%c'", c);
    return false;
}

bool IsIdentifier(const std::string& a_Text)
{
    if (a_Text.empty())
        return false;
    for (char c : a_Text)
        if (!IsIdentifierChar(c))
            return false;
    return true;
}

bool IsString(const std::string& a_Text)
{
    return a_Text.size() >= 2 && IsQuote(a_Text.front()) && IsQuote(a_Text.back());
}

bool IsNumber(const std::string& a_Text, float* a_Result)
{
    if (a_Result)
        *a_Result = 0.0f;
    // The rule alone lets "", "-" and "5." through; sscanf reads no number from the first two, so
    // they are refused, and it reads "5." as 5.
    NumberRule rule;
    for (char c : a_Text)
        if (!rule.Accept(c))
            return false;
    float value = 0.0f;
    if (std::sscanf(a_Text.c_str(), "%f", &value) != 1)
        return false;
    if (a_Result)
        *a_Result = value;
    return true;
}

std::string StripQuotes(const std::string& a_Text)
{
    NALO_ASSERT_TEXT(IsString(a_Text), "IsString( a_String )", std::string());
    return a_Text.substr(1, a_Text.size() - 2);
}

std::string StripQuotesIfString(const std::string& a_Text)
{
    // Example: "'a b'" gives "a b", while a bare identifier comes back as it stands.
    return IsString(a_Text) ? StripQuotes(a_Text) : a_Text;
}

bool GetStringValue(const std::string& a_Text, std::string& a_Result)
{
    if (IsString(a_Text))
    {
        a_Result = StripQuotes(a_Text);
        return true;
    }
    // a_Result is cleared on failure so that no earlier value is taken for the string.
    a_Result.clear();
    return false;
}
