// GlobalMemoryStatus: the machine's real totals agree with /proc/meminfo,
// and the override reports a chosen machine size.
#include "Runtime/PlatformMemory.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
uint64_t MemTotalFromProc()
{
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    unsigned long long kiloBytes = 0;
    if (file != nullptr)
    {
        if (std::fscanf(file, "MemTotal: %llu kB", &kiloBytes) != 1)
            kiloBytes = 0;
        std::fclose(file);
    }
    return kiloBytes * 1024u;
}
} // namespace

TEST(PlatformMemory, ReportsTheMachinesPhysicalMemoryAndAnOverride)
{
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    const uint64_t proc = MemTotalFromProc();
    ASSERT_GT(proc, 0u);
    // sysinfo and meminfo may differ by the kernel's own reserve; never by a tenth.
    EXPECT_NEAR(static_cast<double>(status.dwTotalPhys), static_cast<double>(proc), proc / 10.0);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);

    PlatformMemorySetTotalPhysOverride(32ull << 20);
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwTotalPhys, 32ull << 20);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    PlatformMemorySetTotalPhysOverride(0);
    GlobalMemoryStatus(&status);
    EXPECT_NEAR(static_cast<double>(status.dwTotalPhys), static_cast<double>(proc), proc / 10.0);

    GlobalMemoryStatus(nullptr); // ignored, as a null record must be
}
