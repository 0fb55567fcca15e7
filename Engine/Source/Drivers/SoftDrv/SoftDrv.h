// The software render driver: the driver record it hands out and what tests
// read back. The library "SoftDrv.so" exports DriverHook and
// SoftDrv_GetFramebuffer with C names.
#pragma once

#include "DriverInterface.h"

#include <cstdint>

extern "C"
{
    // Fills the pointer with the driver record; non-zero on success.
    int DriverHook(DriverInterface** Interface);
    // The picture the last end of scene showed (gamma applied), 0x00RRGGBB
    // with rows of Width pixels; 0 while the driver is not started.
    int SoftDrv_GetFramebuffer(const uint32_t** Pixels, int32_t* Width, int32_t* Height);
    // Threads that draw a frame in bands (the picture is the same for any
    // number); 0 takes the "KOVO_SOFTDRV_THREADS" setting of the environment,
    // else one per core (the default).
    void SoftDrv_SetThreads(int32_t Threads);
}

typedef int (*SoftDrv_GetFramebufferFunc)(const uint32_t** Pixels, int32_t* Width, int32_t* Height);

// The same two, for code linked with the driver's static library.
DriverInterface* SoftDriver_Interface();
int SoftDriver_GetFramebuffer(const uint32_t** Pixels, int32_t* Width, int32_t* Height);
void SoftDriver_SetThreads(int32_t Threads);
int32_t SoftDriver_Threads();
