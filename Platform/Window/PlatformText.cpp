// Windows-1252 <-> UTF-8 for texts that cross between the game and SDL.
#include "Window/PlatformWindow.h"

namespace
{
// Unicode code points of Windows-1252 0x80..0x9F (0 where the code is unused).
constexpr uint16_t c_High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Below 0x80 and 0xA0..0xFF a code point is its own byte (U+00E9 gives 0xE9); the rest is searched
// in c_High, and anything not found, every code point above U+FFFF included, becomes '?'.
char FromCodePoint(uint32_t a_Code)
{
    if (a_Code < 0x80 || (a_Code >= 0xA0 && a_Code <= 0xFF))
        return static_cast<char>(a_Code);
    for (int i = 0; i < 32; ++i)
        if (c_High[i] != 0 && c_High[i] == a_Code)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Writes at most three bytes, enough for every code this file passes in, which are single bytes or
// entries of c_High.
void AppendUtf8(std::string& a_Out, uint32_t a_Code)
{
    if (a_Code < 0x80)
    {
        a_Out += static_cast<char>(a_Code);
    }
    else if (a_Code < 0x800)
    {
        a_Out += static_cast<char>(0xC0 | (a_Code >> 6));
        a_Out += static_cast<char>(0x80 | (a_Code & 0x3F));
    }
    else
    {
        a_Out += static_cast<char>(0xE0 | (a_Code >> 12));
        a_Out += static_cast<char>(0x80 | ((a_Code >> 6) & 0x3F));
        a_Out += static_cast<char>(0x80 | (a_Code & 0x3F));
    }
}
} // namespace

std::string PlatformUtf8ToWindows1252(std::string_view a_Utf8)
{
    std::string result;
    size_t i = 0;
    while (i < a_Utf8.size())
    {
        const unsigned char lead = static_cast<unsigned char>(a_Utf8[i]);
        int length = 0;
        uint32_t code = 0;
        if (lead < 0x80)
        {
            length = 1;
            code = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
        }
        // A lead byte that is itself a continuation byte or lies above 0xF7 leaves length 0; a
        // sequence cut short by the end of the input is invalid too.
        bool valid = length > 0 && i + length <= a_Utf8.size();
        for (int k = 1; valid && k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(a_Utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            result += '?'; // a broken sequence stands for one unknown character
            // Only the lead byte is skipped, so each continuation byte after a broken lead turns
            // into a '?' of its own.
            ++i;
            continue;
        }
        // For C3 A9 the lead gives 0x03 and the next byte 0x29, so code is 0x03 << 6 | 0x29 =
        // 0xE9, written as the byte 0xE9.
        result += FromCodePoint(code);
        i += length;
    }
    return result;
}

std::string PlatformWindows1252ToUtf8(std::string_view a_Text)
{
    std::string result;
    for (char c : a_Text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        uint32_t code = byte;
        // Only bytes 0x80..0x9F go through c_High, with unused ones as '?'; any other byte is its
        // own code point, so 0xE9 becomes C3 A9.
        if (byte >= 0x80 && byte < 0xA0)
            code = c_High[byte - 0x80] != 0 ? c_High[byte - 0x80] : '?';
        AppendUtf8(result, code);
    }
    return result;
}
