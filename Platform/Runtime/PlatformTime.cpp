// Clocks on top of the C++ steady clock and the C library's local time.
#include "Runtime/PlatformTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace
{
using Clock = std::chrono::steady_clock;

// The program's start: taken during static initialisation at the latest,
// and at the first call if that comes earlier (from another initialiser).
Clock::time_point StartTime()
{
    static const Clock::time_point start = Clock::now();
    return start;
}
const bool g_StartTaken = (StartTime(), true);
} // namespace

DWORD timeGetTime()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::now().time_since_epoch());
    return static_cast<DWORD>(static_cast<uint64_t>(ms.count()));
}

long PlatformClock()
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - StartTime()).count());
}

std::string PlatformCTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%s %s %2d %02d:%02d:%02d %d\n", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, local.tm_year + 1900);
    return buf;
}

std::tm PlatformLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}
