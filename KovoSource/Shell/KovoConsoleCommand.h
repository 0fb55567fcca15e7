// Reading a developer-console line: one command word and up to ten argument
// tokens, and finding the setting a word names. The line is typed input and
// may be of any length or content.
#pragma once

#include <string>

class CNaloSetting;

constexpr int KOVO_CONSOLE_ARGUMENTS = 10;

// False with the error text when the line holds no command word or a token
// cannot be read; tokens after the tenth are ignored, missing ones are empty.
bool ParseConsoleCommand(const std::string& a_Line, std::string& a_Word,
                         std::string (&a_Arguments)[KOVO_CONSOLE_ARGUMENTS], std::string& a_Error);

// The first setting of the global list whose name equals a_Name without
// regard to case.
bool FindSettingByName(const std::string& a_Name, CNaloSetting*& a_Setting);

// Whether the first min(length) characters of the two names agree without
// regard to case (SETTINGS lists by this).
bool ConsoleNamesAgree(const std::string& a_Name, const std::string& a_Prefix);

// The value a typed assignment gives a setting: the token as typed, cut to
// the longest value a setting holds.
std::string ConsoleSettingValue(const std::string& a_Token);
