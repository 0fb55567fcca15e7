// One shared generator state, as in the single-threaded Windows runtime.
#include "Runtime/PlatformRandom.h"

namespace
{
// The runtime starts as if seeded with 1.
uint32_t g_RandState = 1;
}

void PlatformSRand(uint32_t a_Seed)
{
    g_RandState = a_Seed;
}

uint32_t PlatformRandState()
{
    return g_RandState;
}

int PlatformRand()
{
    g_RandState = g_RandState * 214013u + 2531011u;
    return static_cast<int>((g_RandState >> 16) & 0x7FFF);
}
