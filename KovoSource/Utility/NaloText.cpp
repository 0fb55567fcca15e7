// Text helpers; character classes are ASCII, as in the "C" locale.
#include "NaloText.h"

bool EmptyOrSpacesOnly(const std::string& a_Text)
{
    // The six ASCII white-space characters, the same set NaloOneLine folds.
    for (char c : a_Text)
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'))
            return false;
    return true;
}

std::string NaloOneLine(const std::string& a_Text)
{
    std::string line;
    bool blank = false;
    for (const char c : a_Text)
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        {
            // A blank is marked as pending only after some text, so leading white space is
            // dropped, and it is written only before the next non-blank, so trailing white space
            // is dropped too: "  a \n b  " gives "a b".
            blank = !line.empty();
            continue;
        }
        if (blank)
            line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

bool ContainsLetter(const char* a_Text)
{
    if (a_Text == nullptr)
        return false;
    for (const char* p = a_Text; *p != '\0'; ++p)
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
            return true;
    return false;
}

std::string GetNextWord(const std::string& a_Text, size_t& a_Position)
{
    // A position past the end is clamped and gives an empty word. Example: "go  north" from 0
    // gives "go" and leaves 2; the next call gives "north" and leaves 9.
    if (a_Position > a_Text.size())
        a_Position = a_Text.size();
    while (a_Position < a_Text.size() && a_Text[a_Position] == ' ')
        ++a_Position;
    const size_t start = a_Position;
    while (a_Position < a_Text.size() && a_Text[a_Position] != ' ')
        ++a_Position;
    return a_Text.substr(start, a_Position - start);
}
