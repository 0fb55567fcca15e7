// The built-in functions and their registration in NSBuiltinTable.
#include "NSBuiltins.h"

#include "NSLinkTable.h"
#include "Runtime/PlatformConsole.h"
#include "Runtime/PlatformRandom.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace
{
// "clock" counts from here: the library is set up as the program starts.
const std::chrono::steady_clock::time_point s_ProgramStart = std::chrono::steady_clock::now();

// Arguments are read as the runtime always read them: Ints by their 32-bit
// word, the Double by its 8 bytes, texts through the checked accessor.
int32_t IntArg(const CNSArgList& a_Args, size_t a_Index)
{
    return static_cast<int32_t>(a_Args.at(a_Index).GetWord());
}

CNSVnt Rand(const CNSArgList&)
{
    return CNSVnt(PlatformRand() * (1.0 / 32767.0));
}

CNSVnt RandPerc(const CNSArgList& a_Args)
{
    const double percent = a_Args.at(0).GetRawDouble();
    const int r = PlatformRand();
    return CNSVnt(static_cast<int32_t>(r * 0.0030517578125 < percent ? 1 : 0));
}

CNSVnt SRand(const CNSArgList& a_Args)
{
    PlatformSRand(static_cast<uint32_t>(IntArg(a_Args, 0)));
    return CNSVnt();
}

CNSVnt Clock(const CNSArgList&)
{
    const auto elapsed = std::chrono::steady_clock::now() - s_ProgramStart;
    return CNSVnt(static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

// Keys of the terminal the program runs in; without one no key ever waits.
CNSVnt KbHit(const CNSArgList&)
{
    return CNSVnt(static_cast<int32_t>(PlatformKbHit()));
}

// Without a terminal there is no key to wait for: -1 at once.
CNSVnt GetCh(const CNSArgList&)
{
    return CNSVnt(static_cast<int32_t>(PlatformGetCh()));
}

CNSVnt Time(const CNSArgList&)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return CNSVnt(static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

CNSVnt StrLeft(const CNSArgList& a_Args)
{
    const std::string text = a_Args.at(0).GetString();
    // The count is taken as unsigned, so a negative one means the whole text.
    const uint32_t count = static_cast<uint32_t>(IntArg(a_Args, 1));
    return CNSVnt(text.substr(0, count));
}

CNSVnt StrRight(const CNSArgList& a_Args)
{
    const std::string text = a_Args.at(0).GetString();
    const int32_t count = IntArg(a_Args, 1);
    if (count <= 0)
        return CNSVnt(std::string());
    if (static_cast<size_t>(count) > text.size())
        return CNSVnt(text);
    return CNSVnt(text.substr(text.size() - static_cast<size_t>(count)));
}

CNSVnt StrMid(const CNSArgList& a_Args)
{
    const std::string text = a_Args.at(0).GetString();
    int32_t start = IntArg(a_Args, 1);
    const int32_t count = IntArg(a_Args, 2);
    if (start < 1)
        start = 0;
    if (count <= 0)
        return CNSVnt(std::string());
    if (static_cast<size_t>(start) > text.size())
        throw std::out_of_range("invalid string position");
    return CNSVnt(text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

CNSVnt StrFind(const CNSArgList& a_Args)
{
    const std::string text = a_Args.at(0).GetString();
    const std::string part = a_Args.at(1).GetString();
    const size_t position = text.find(part);
    return CNSVnt(position == std::string::npos ? -1 : static_cast<int32_t>(position));
}

CNSVnt Puts(const CNSArgList& a_Args)
{
    const std::string text = a_Args.at(0).GetString();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return CNSVnt();
}
}  // namespace

void RegisterBuiltinFunctions()
{
    CNSLinkTable& table = NSBuiltinTable();
    if (table.Count() > 0)
        return;
    table.AddFunction("rand", Rand);
    table.AddFunction("randperc", RandPerc);
    table.AddFunction("srand", SRand);
    table.AddFunction("clock", Clock);
    table.AddFunction("kbhit", KbHit);
    table.AddFunction("getch", GetCh);
    table.AddFunction("time", Time);
    table.AddFunction("strleft", StrLeft);
    table.AddFunction("strright", StrRight);
    table.AddFunction("strmid", StrMid);
    table.AddFunction("strfind", StrFind);
    table.AddFunction("puts", Puts);
}
