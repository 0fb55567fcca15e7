// The current date and time as the Dutch texts the game shows and stores:
// day and month names of our own, so no installed locale is needed.
#include "KovoClock.h"

#include "Runtime/PlatformTime.h"

#include <cstdio>

namespace
{
// Indexed by tm_wday, which std::tm counts from 0 for Sunday.
const char* const g_DayNames[7] = {"zondag",   "maandag", "dinsdag", "woensdag",
                                   "donderdag", "vrijdag", "zaterdag"};
// Indexed by tm_mon, which std::tm counts from 0 for January.
const char* const g_MonthNames[12] = {"januari", "februari", "maart",     "april",
                                      "mei",     "juni",     "juli",      "augustus",
                                      "september", "oktober", "november", "december"};

// Brings any int into [0, a_Count), so an out-of-range field cannot index past the name tables.
// For example, Wrap(-1, 7) gives -1 % 7 = -1, and adding 7 gives 6; Wrap(8, 7) gives 1.
int Wrap(int a_Value, int a_Count)
{
    const int r = a_Value % a_Count;
    return r < 0 ? r + a_Count : r;
}

std::string Print(const char* a_Format, int a, int b, int c)
{
    char buffer[128];
    // snprintf cuts output that is longer than the buffer and always terminates it, so the
    // returned string is at most 127 characters.
    std::snprintf(buffer, sizeof(buffer), a_Format, a, b, c);
    return buffer;
}
} // namespace

std::string FormatTimeString(const std::tm& a_Time)
{
    return Print("%02d:%02d:%02d", a_Time.tm_hour, a_Time.tm_min, a_Time.tm_sec);
}

std::string FormatHourMinuteString(const std::tm& a_Time)
{
    char buffer[32];
    // Neither field is padded here, unlike FormatTimeString: 9 hours and 5 minutes prints as 9:5.
    std::snprintf(buffer, sizeof(buffer), "%d:%d", a_Time.tm_hour, a_Time.tm_min);
    return buffer;
}

std::string FormatDateString(const std::tm& a_Time)
{
    // tm_mon counts from 0 and tm_year from 1900, so both are shifted to calendar numbers; day,
    // month and year are printed without padding.
    return Print("%d-%d-%d", a_Time.tm_mday, a_Time.tm_mon + 1, a_Time.tm_year + 1900);
}

std::string FormatLongDateString(const std::tm& a_Time)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%s %d %s %d", g_DayNames[Wrap(a_Time.tm_wday, 7)],
                  a_Time.tm_mday, g_MonthNames[Wrap(a_Time.tm_mon, 12)], a_Time.tm_year + 1900);
    return buffer;
}

std::string FormatDateTimeString(const std::tm& a_Time)
{
    // Both parts come from the same std::tm, so the time always belongs to the same moment as the
    // date.
    return FormatLongDateString(a_Time) + " " + FormatTimeString(a_Time);
}

// Each getter reads the local time once and formats that one reading.
std::string GetCurrentDateTimeString() { return FormatDateTimeString(PlatformLocalTime()); }
std::string GetCurrentTimeString() { return FormatTimeString(PlatformLocalTime()); }
std::string GetCurrentHourMinuteString() { return FormatHourMinuteString(PlatformLocalTime()); }
std::string GetCurrentDateString() { return FormatDateString(PlatformLocalTime()); }
std::string GetCurrentLongDateString() { return FormatLongDateString(PlatformLocalTime()); }
