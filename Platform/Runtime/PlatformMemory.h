// The machine's memory as kernel32's GlobalMemoryStatus reports it, read
// from the kernel (sysinfo, else /proc/meminfo).
#pragma once

#include "Runtime/PlatformTypes.h"

#include <cstddef>
#include <cstdint>

// Byte counts are size_t, as SIZE_T is on a 64-bit build, so a large machine
// is not cut off at 4 GiB.
struct MEMORYSTATUS
{
    DWORD dwLength;
    DWORD dwMemoryLoad;   // percent of physical memory in use
    size_t dwTotalPhys;
    size_t dwAvailPhys;
    size_t dwTotalPageFile;
    size_t dwAvailPageFile;
    size_t dwTotalVirtual;
    size_t dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

// Fills the record (dwLength set to its size). Counts the kernel does not
// give are 0.
void GlobalMemoryStatus(LPMEMORYSTATUS a_Status);

// Makes GlobalMemoryStatus report a_Bytes of physical memory (0 puts the
// machine's own back), so code that chooses by memory size can be tried on
// small and large machines.
void PlatformMemorySetTotalPhysOverride(uint64_t a_Bytes);
