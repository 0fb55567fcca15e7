// Small text helpers: blank tests, letters and the command line's words.
#pragma once

#include <string>

// True for an empty text or one of white-space characters only.
bool EmptyOrSpacesOnly(const std::string& a_Text);

// The text on one line: each run of white space (line ends and tabs too)
// becomes one blank, none at either end.
std::string NaloOneLine(const std::string& a_Text);

// True when the text holds at least one letter; false for a null text.
bool ContainsLetter(const char* a_Text);

// Skips blanks (only ' ') from a_Position, returns the characters up to the
// next blank or the end and leaves a_Position there.
std::string GetNextWord(const std::string& a_Text, size_t& a_Position);
