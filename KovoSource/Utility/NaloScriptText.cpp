// Script argument lists as text for traces.
#include "NaloScriptText.h"

#include <Nalo-Script>

#include <cmath>
#include <cstdio>

namespace
{
std::string DoubleText(double a_Value)
{
    // Infinity and NaN have no integer part to show.
    if (!std::isfinite(a_Value))
        return "???";
    char text[400];
    // Adding 0.0 turns the -0.0 that trunc gives for -0.4 into 0.0, so it prints "0"; 400
    // characters hold the widest finite double, about 309 digits.
    std::snprintf(text, sizeof(text), "%.0f", std::trunc(a_Value) + 0.0);
    return text;
}
} // namespace

std::string NSArgumentsToString(const CNSArgList& a_Arguments)
{
    std::string text;
    for (size_t i = 0; i < a_Arguments.size(); ++i)
    {
        if (i > 0)
            text += ", ";
        const CNSVnt& value = a_Arguments[i];
        switch (value.GetType())
        {
        case NST_STRING: text += value.GetString(); break;
        case NST_DOUBLE: text += DoubleText(value.GetDouble()); break;
        case NST_INT: text += std::to_string(value.GetInt()); break;
        default: text += "???"; break;
        }
    }
    return text;
}
