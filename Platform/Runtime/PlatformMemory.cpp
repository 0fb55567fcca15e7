// GlobalMemoryStatus over Linux: sysinfo gives the totals; /proc/meminfo is
// the fallback and the source of the available memory.
#include "Runtime/PlatformMemory.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace
{
uint64_t g_TotalPhysOverride = 0;

// "MemTotal:  16318048 kB": the value of one key in bytes, or 0.
uint64_t ReadMemInfo(const char* a_Key)
{
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr)
        return 0;
    char line[256];
    uint64_t result = 0;
    const size_t keyLength = std::strlen(a_Key);
    while (std::fgets(line, sizeof(line), file) != nullptr)
    {
        if (std::strncmp(line, a_Key, keyLength) != 0 || line[keyLength] != ':')
            continue;
        unsigned long long kiloBytes = 0;
        if (std::sscanf(line + keyLength + 1, "%llu", &kiloBytes) == 1 && kiloBytes < (1ULL << 53))
            result = static_cast<uint64_t>(kiloBytes) * 1024u;
        break;
    }
    std::fclose(file);
    return result;
}

size_t ToSize(uint64_t a_Value)
{
    return a_Value > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(a_Value);
}
} // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS a_Status)
{
    if (a_Status == nullptr)
        return;
    *a_Status = MEMORYSTATUS{};
    a_Status->dwLength = sizeof(MEMORYSTATUS);

    uint64_t totalPhys = 0, freePhys = 0, totalSwap = 0, freeSwap = 0;
    struct sysinfo info
    {
    };
    if (sysinfo(&info) == 0)
    {
        const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
        totalPhys = static_cast<uint64_t>(info.totalram) * unit;
        freePhys = static_cast<uint64_t>(info.freeram) * unit;
        totalSwap = static_cast<uint64_t>(info.totalswap) * unit;
        freeSwap = static_cast<uint64_t>(info.freeswap) * unit;
    }
    else
    {
        totalPhys = ReadMemInfo("MemTotal");
        freePhys = ReadMemInfo("MemFree");
        totalSwap = ReadMemInfo("SwapTotal");
        freeSwap = ReadMemInfo("SwapFree");
    }
    // Available counts the page cache the kernel can give back, as Windows does.
    const uint64_t available = ReadMemInfo("MemAvailable");
    uint64_t availPhys = available != 0 ? available : freePhys;

    if (g_TotalPhysOverride != 0)
    {
        totalPhys = g_TotalPhysOverride;
        if (availPhys > totalPhys)
            availPhys = totalPhys;
    }
    if (availPhys > totalPhys)
        availPhys = totalPhys;

    a_Status->dwTotalPhys = ToSize(totalPhys);
    a_Status->dwAvailPhys = ToSize(availPhys);
    a_Status->dwTotalPageFile = ToSize(totalPhys + totalSwap);
    a_Status->dwAvailPageFile = ToSize(availPhys + freeSwap);
    a_Status->dwMemoryLoad =
        totalPhys != 0 ? static_cast<DWORD>((totalPhys - availPhys) * 100u / totalPhys) : 0;
    // A 64-bit process: the address space is far larger than any of these.
    a_Status->dwTotalVirtual = ToSize(1ULL << 47);
    a_Status->dwAvailVirtual = a_Status->dwTotalVirtual;
}

void PlatformMemorySetTotalPhysOverride(uint64_t a_Bytes)
{
    g_TotalPhysOverride = a_Bytes;
}
