// Stand-ins for the collision module until it exists: no collision
// statistics, and shadow rays that nothing blocks.
#include "Engine/Vec3d.h"

#include <cstdint>

void Trace_GetStatistics(int32_t a_Counters[3])
{
    for (int i = 0; i < 3; ++i)
        a_Counters[i] = 0;
}

void Trace_ClearStatistics(void)
{
}

int Trace_ShadowRay(const Vec3d*, const Vec3d*)
{
    return 0;
}
