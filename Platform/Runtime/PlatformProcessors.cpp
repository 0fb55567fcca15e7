// The processor count from the kernel's affinity mask: the standard
// library's hardware_concurrency counts the machine's processors whatever
// the process is limited to.
#include "Runtime/PlatformProcessors.h"

#include <sched.h>

#include <thread>

int32_t PlatformProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? static_cast<int32_t>(machine < 4096 ? machine : 4096) : 1;
}
