// Number texts: digits by hand for Int, std::to_chars (which is specified to
// give printf's text) for Double.
#include "NSNumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

size_t NSIntToText(int32_t a_Value, char* a_Buffer)
{
    // The magnitude as unsigned, so INT_MIN needs no special case.
    uint32_t magnitude = a_Value < 0 ? 0u - static_cast<uint32_t>(a_Value) : static_cast<uint32_t>(a_Value);
    char digits[10];
    size_t count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = 0;
    if (a_Value < 0)
        a_Buffer[length++] = '-';
    while (count > 0)
        a_Buffer[length++] = digits[--count];
    return length;
}

size_t NSDoubleToText(double a_Value, char* a_Buffer)
{
    // printf spells the values without digits its own way.
    if (std::isnan(a_Value) || std::isinf(a_Value))
    {
        const char* text = std::isnan(a_Value) ? (std::signbit(a_Value) ? "-nan" : "nan")
                                               : (a_Value < 0 ? "-inf" : "inf");
        const size_t length = std::strlen(text);
        std::memcpy(a_Buffer, text, length);
        return length;
    }
    // "%lg": six significant digits, the shorter of the fixed and exponent forms.
    const std::to_chars_result result =
        std::to_chars(a_Buffer, a_Buffer + NS_NUMBER_TEXT_SIZE, a_Value, std::chars_format::general, 6);
    return static_cast<size_t>(result.ptr - a_Buffer);
}

std::string NSIntText(int32_t a_Value)
{
    char buffer[NS_NUMBER_TEXT_SIZE];
    return std::string(buffer, NSIntToText(a_Value, buffer));
}

std::string NSDoubleText(double a_Value)
{
    char buffer[NS_NUMBER_TEXT_SIZE];
    return std::string(buffer, NSDoubleToText(a_Value, buffer));
}
