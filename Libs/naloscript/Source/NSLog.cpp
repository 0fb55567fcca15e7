// The process-wide script log and the formatting helpers beside it.
#include "NSLog.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace
{
std::unique_ptr<std::ofstream> s_Log;
}

bool NSOpenLog(const std::string& a_FileName)
{
    // The old log is closed first, so a failed open leaves no log open at all. A successful open
    // truncates the file.
    NSCloseLog();
    auto log = std::make_unique<std::ofstream>(a_FileName, std::ios::out | std::ios::trunc);
    if (!log->good())
        return false;
    s_Log = std::move(log);
    return true;
}

void NSCloseLog()
{
    if (s_Log)
    {
        s_Log->close();
        s_Log.reset();
    }
}

bool NSIsLogOpen()
{
    return s_Log != nullptr;
}

std::ostream* NSGetLogStream()
{
    return s_Log.get();
}

void NSLogText(const std::string& a_Text)
{
    if (!s_Log)
        return;
    *s_Log << a_Text;
    // Flushing after every write keeps the file current with everything logged so far.
    s_Log->flush();
}

void NSLog(const char* a_Format, ...)
{
    // When no log is open, this returns before any formatting work is done.
    if (!s_Log)
        return;
    va_list args;
    va_start(args, a_Format);
    const std::string text = NSFormatV(a_Format, args);
    va_end(args);
    NSLogText(text);
}

std::string NSFormatV(const char* a_Format, va_list a_Args)
{
    va_list probe;
    // The first vsnprintf consumes the argument list, so it measures on a copy. For "%d" with 42,
    // the length is 2, the string gets 2 chars, and the write is given 3 bytes for the terminator.
    va_copy(probe, a_Args);
    const int length = std::vsnprintf(nullptr, 0, a_Format, probe);
    va_end(probe);
    // An empty result or a format error, which vsnprintf reports as a negative length, gives an
    // empty string.
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, a_Format, a_Args);
    return text;
}

std::string NSFormat(const char* a_Format, ...)
{
    va_list args;
    va_start(args, a_Format);
    std::string text = NSFormatV(a_Format, args);
    va_end(args);
    return text;
}

bool NSEqualNoCase(const std::string& a_First, const std::string& a_Second)
{
    if (a_First.size() != a_Second.size())
        return false;
    for (size_t i = 0; i < a_First.size(); ++i)
    {
        unsigned char a = static_cast<unsigned char>(a_First[i]);
        unsigned char b = static_cast<unsigned char>(a_Second[i]);
        // Only ASCII A-Z are folded, and bytes of 128 and above must match exactly. Strings of
        // different lengths are rejected at once.
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

std::string NSIntToText(int64_t a_Value)
{
    return std::to_string(a_Value);
}

const char* NSBoolToText(bool a_Value)
{
    return a_Value ? "true" : "false";
}
