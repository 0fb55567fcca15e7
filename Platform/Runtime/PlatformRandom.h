// The 32-bit Windows runtime's rand/srand sequence, which game behaviour
// (random floats, effects) depends on; the C library's rand is never used.
#pragma once

#include <cstdint>

// Largest value PlatformRand returns, as the Windows runtime's RAND_MAX.
constexpr int PLATFORM_RAND_MAX = 0x7FFF;

// Seeds the sequence (state = seed).
void PlatformSRand(uint32_t a_Seed);

// The state, for a run that wants to draw the same sequence again from here
// (PlatformSRand(state) goes back to it).
uint32_t PlatformRandState();

// Next value: state = state * 214013 + 2531011 (mod 2^32), result = (state >> 16) & 0x7FFF.
int PlatformRand();
