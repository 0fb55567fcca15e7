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
}

typedef int (*SoftDrv_GetFramebufferFunc)(const uint32_t** Pixels, int32_t* Width, int32_t* Height);

// The same two, for code linked with the driver's static library.
DriverInterface* SoftDriver_Interface();
int SoftDriver_GetFramebuffer(const uint32_t** Pixels, int32_t* Width, int32_t* Height);
