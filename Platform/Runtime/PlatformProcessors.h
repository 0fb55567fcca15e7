// How many processors the program may run on.
#pragma once

#include <cstdint>

// The processors the calling thread may run on (its affinity mask, so a
// program started on one core counts one), at least 1; the machine's count
// when the mask cannot be read.
int32_t PlatformProcessorCount();
