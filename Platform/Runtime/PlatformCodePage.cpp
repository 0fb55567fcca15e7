// Windows-1252 <-> UTF-8, table-driven for the 0x80..0x9F block.
#include "Runtime/PlatformCodePage.h"

namespace
{
// Unicode of the bytes 0x80..0x9F; the undefined bytes keep their own value.
const uint16_t g_High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes one code point as UTF-8 in one to three bytes; three are enough because every code point
// this file produces fits in 16 bits. Example: 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& a_Out, uint32_t a_Code)
{
    if (a_Code < 0x80)
        a_Out += static_cast<char>(a_Code);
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

// Returns the Windows-1252 byte of a code point, or -1 when it has none. The table is searched
// linearly, and the code of an undefined byte finds itself there.
int CodeToCp1252(uint32_t a_Code)
{
    if (a_Code < 0x80 || (a_Code >= 0xA0 && a_Code <= 0xFF))
        return static_cast<int>(a_Code);
    for (int i = 0; i < 32; ++i)
        if (g_High[i] == a_Code)
            return 0x80 + i;
    return -1;
}
} // namespace

uint32_t PlatformCp1252ToCodePoint(unsigned char a_Char)
{
    // Only the bytes 0x80..0x9F go through the table; every other byte equals its code point.
    return (a_Char >= 0x80 && a_Char < 0xA0) ? g_High[a_Char - 0x80] : a_Char;
}

std::string PlatformCp1252ToUtf8(std::string_view a_Text)
{
    std::string out;
    out.reserve(a_Text.size());
    for (unsigned char c : a_Text)
        AppendUtf8(out, PlatformCp1252ToCodePoint(c));
    return out;
}

std::string PlatformUtf8ToCp1252(std::string_view a_Text, char a_Replacement)
{
    std::string out;
    out.reserve(a_Text.size());
    size_t i = 0;
    while (i < a_Text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(a_Text[i]);
        uint32_t code = 0;
        size_t len = 0;
        if (lead < 0x80)
        {
            code = lead;
            len = 1;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            code = lead & 0x1F;
            len = 2;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            code = lead & 0x0F;
            len = 3;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            code = lead & 0x07;
            len = 4;
        }
        // A lead byte that starts no sequence (a stray continuation byte, or 0xF8 and up) leaves
        // len at 0, and a sequence cut off by the end of the text fails here too.
        bool ok = len > 0 && i + len <= a_Text.size();
        for (size_t k = 1; ok && k < len; ++k)
        {
            const unsigned char c = static_cast<unsigned char>(a_Text[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms are malformed, so a byte cannot sneak in twice.
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && code < minimum[len])
            ok = false;
        // Only the lead byte is consumed, so each following byte is judged as a new lead, and a
        // truncated sequence yields one replacement per byte.
        if (!ok)
        {
            out += a_Replacement;
            ++i;
            continue;
        }
        // Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9, which maps to the byte 0xE9. Four-byte
        // characters always get the replacement.
        const int b = CodeToCp1252(code);
        out += b < 0 ? a_Replacement : static_cast<char>(b);
        i += len;
    }
    return out;
}
