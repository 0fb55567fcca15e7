// Windows-1252 to Unicode, for the characters the game's texts and fonts use.
// Internal to Platform/Font.
#pragma once

#include <cstdint>

// The Unicode code point of a Windows-1252 byte. The five codes the code
// page leaves undefined map to the C1 control of the same value, as Windows does.
uint32_t Windows1252ToUnicode(uint8_t a_Char);
