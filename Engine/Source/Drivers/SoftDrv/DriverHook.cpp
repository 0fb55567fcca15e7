// The exports of "SoftDrv.so": the driver record, the shown picture and the
// number of drawing threads.
#include "SoftDrv.h"

#define SOFTDRV_EXPORT __attribute__((visibility("default")))

extern "C" SOFTDRV_EXPORT int DriverHook(DriverInterface** a_Interface)
{
    if (!a_Interface)
        return 0;
    *a_Interface = SoftDriver_Interface();
    return 1;
}

extern "C" SOFTDRV_EXPORT int SoftDrv_GetFramebuffer(const uint32_t** a_Pixels, int32_t* a_Width, int32_t* a_Height)
{
    return SoftDriver_GetFramebuffer(a_Pixels, a_Width, a_Height);
}

extern "C" SOFTDRV_EXPORT void SoftDrv_SetThreads(int32_t a_Threads)
{
    SoftDriver_SetThreads(a_Threads);
}
