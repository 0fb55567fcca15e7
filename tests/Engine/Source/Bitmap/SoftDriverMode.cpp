// The software driver's full-screen mode of a size.
#include "SoftDriverMode.h"

#include "DriverInterface.h"
#include "Engine/DriverSystem.h"
#include "Engine/Engine.h"

#include <string>

// Scans every driver whose name contains "Full Screen" and each of its modes for an exact size
// match, then asks the engine to switch to it; false when no mode matched or the engine's call did
// not return 1.
bool SetSoftDriverMode(geEngine* a_Engine, int a_Width, int a_Height)
{
    Driver* chosen = nullptr;
    DriverMode* mode = nullptr;
    for (Driver* d = DriverSystem_GetNextDriver(a_Engine, nullptr); d != nullptr;
         d = DriverSystem_GetNextDriver(a_Engine, d))
    {
        const char* name = nullptr;
        Driver_GetName(d, &name);
        if (std::string(name).find("Full Screen") == std::string::npos)
            continue;
        for (DriverMode* m = Driver_GetNextMode(d, nullptr); m != nullptr; m = Driver_GetNextMode(d, m))
        {
            int32_t w = 0, h = 0;
            DriverMode_GetSize(m, &w, &h);
            // A later match replaces an earlier one, so the last one found wins.
            if (w == a_Width && h == a_Height)
                chosen = d, mode = m;
        }
    }
    return mode != nullptr && geEngine_SetDriverAndMode(a_Engine, chosen, mode) == 1;
}
