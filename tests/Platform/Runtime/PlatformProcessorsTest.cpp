// The processor count follows the thread's affinity: a thread limited to one
// processor counts one, and a thread limited to two counts two.
#include "Runtime/PlatformProcessors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

TEST(PlatformProcessors, CountsTheProcessorsTheThreadMayRunOn)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(PlatformProcessorCount(), CPU_COUNT(&all));
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            allowed.push_back(cpu);
    for (size_t limit = 1; limit <= 2 && limit <= allowed.size(); ++limit)
    {
        int counted = 0;
        std::thread limited([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (size_t i = 0; i < limit; ++i)
                CPU_SET(allowed[i], &some);
            if (sched_setaffinity(0, sizeof(some), &some) == 0)
                counted = PlatformProcessorCount();
        });
        limited.join();
        EXPECT_EQ(counted, static_cast<int>(limit));
    }
}
