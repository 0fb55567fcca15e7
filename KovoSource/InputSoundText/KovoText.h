// The fixed game texts by number (text ids 1 to 117) in the current language,
// overlaid by the language file's section Text, free texts by name from the
// same section, and their placeholders.
#pragma once

#include <string>

// The finished text of an id: the language file's value under the id's key
// name, else the built-in text of the current language (written into the
// file), through ExpandTextPlaceholders.
std::string GetText(int a_TextId, const std::string& a_Argument = std::string(), bool a_Definite = false);
// The finished text under "Text" + a_Name, or the empty text (then written
// as an empty value). A name that could break the file's lines (line
// breaks, '=', brackets, comment marks, control characters) is refused:
// reported, nothing written, the empty text returned.
std::string GetTextByName(const std::string& a_Name);
// The key name of an id; empty outside 1..117.
std::string GetTextKeyName(int a_TextId);
// Built-in texts after formatting (a stored "%%" is one percent sign); empty
// outside 1..117. German, French, Spanish and Italian give the English text.
std::string GetEnglishText(int a_TextId);
std::string GetDutchText(int a_TextId);
std::string GetGermanText(int a_TextId);
std::string GetFrenchText(int a_TextId);
std::string GetSpanishText(int a_TextId);
std::string GetItalianText(int a_TextId);
// Asks for every text once, so the language file gains the keys it lacks.
void CheckAllTexts();
// Hand a text, or a message the communicator has loaded, to the current
// player's communicator and activate it; false when refused or when there
// is no communicator (then reported).
bool ShowText(int a_TextId, const std::string& a_Argument = std::string(), bool a_Definite = false);
bool ShowMessage(const std::string& a_Name);
// 3 for the messages of secrets found and items picked up or not needed
// (ids 7 to 38), else 0 (no limit).
int GetTextRepeatLimit(int a_TextId);
// Makes the shown key names of the input front come from GetText.
void InstallKeyDisplayTexts();

// Replaces the codes %% %D %T %d %t %a %s %k(action) %ph %pn; a code that
// cannot be served becomes a visible error text in its place.
std::string ExpandTextPlaceholders(const std::string& a_Text, const std::string& a_Argument, bool a_Definite);
