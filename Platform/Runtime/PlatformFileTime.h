// The C runtime's file-status query, reduced to the time of last access
// that the file helpers compare.
#pragma once

#include <cstdint>

// Seconds since 1970 of the file's last access; false when the file cannot
// be examined. The path goes through the case-insensitive resolution.
bool PlatformGetFileAccessTime(const char* a_Path, int64_t& a_Time);
