// The language setting (General/Language of GAME.INI) as a language index,
// and the language file of an index in the settings folder.
#pragma once

#include <string>

// 0 English, 1 Dutch, 2 German, 3 French, 4 Spanish, 5 Italian.
constexpr int KOVO_LANGUAGE_COUNT = 6;

// The setting's value, "DE" (and written) when missing. Inside a settings
// burst it is read again only after GAME.INI changed.
std::string ReadLanguageSetting();
// The path of the language file that the setting names.
std::string GetLanguageFileName();
// NL, EN, DE, FR, ES, IT (any case) give 1, 0, 2, 3, 4, 5; any other code is
// reported as a warning and gives 2.
int LanguageCodeToIndex(const std::string& a_Code);
// The file code: EN, NL, GE, FR, ES, IT; "DE" for any other index.
std::string LanguageIndexToCode(int a_Index);
// The settings folder joined with "Language" + file code + ".ini".
std::string MakeLanguageFileName(int a_Index);
