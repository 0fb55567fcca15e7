// Conversion between Windows-1252, the code page of every text in the game's
// files and fonts, and UTF-8, which the host's window and font layers use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of one Windows-1252 byte; the five bytes that the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control of the same value, as Windows does.
uint32_t PlatformCp1252ToCodePoint(unsigned char a_Char);

// Each byte becomes its Unicode character; the five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0081 and so on.
std::string PlatformCp1252ToUtf8(std::string_view a_Text);

// Each UTF-8 character becomes its Windows-1252 byte; a character outside
// the code page, and every byte of malformed UTF-8, becomes a_Replacement.
std::string PlatformUtf8ToCp1252(std::string_view a_Text, char a_Replacement = '?');
