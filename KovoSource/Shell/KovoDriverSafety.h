// Crash tracking of the render-driver probes and the sound start: guard
// sections in ".\Settings\Startup.INI" entered before a risky step and left
// after it, with a warning for the user in ".\Settings\Computer.ini" that a
// crash leaves behind. Before a D3D probe the player's SoftwareOnly is
// switched on, so a crash there also leaves the safe setting.
#pragma once

#include "KovoStartupSections.h"

#include <string>

class CNaloCriticalSection;
class CNaloCriticalSectionManager;

// Driver numbers: the index of the driver library in the engine's table.
constexpr int KOVO_DRIVER_GLIDE = 0;
constexpr int KOVO_DRIVER_SOFTWARE = 1;
constexpr int KOVO_DRIVER_D3D = 2;
constexpr int KOVO_DRIVER_D3DRGB = 3;
constexpr int KOVO_NR_DRIVERS = 4;

// Each is made on its first request and kept for the run.
CNaloCriticalSection& GetGlideDriverCriticalSection();
CNaloCriticalSection& GetSoftwareDriverCriticalSection();
CNaloCriticalSection& GetD3DDriverCriticalSection();
CNaloCriticalSection& GetD3DRGBDriverCriticalSection();
CNaloCriticalSection& GetDriverCriticalSection(int a_DriverNr);

// The warning left in Display/Message while a driver is probed; number 1
// also says that no display driver works at all.
std::string GetDriverWarningText(int a_DriverNr);

// Around each probe: before (a_Before, value 99) and after (value = success).
void DriverQueryCallBack(bool a_Before, int a_DriverNr, int a_Value, const char* a_ProbeText);
// The engine's probe callback for geEngine_Create (state 1 before, 0 after).
int EngineCreateQueryCallBack(int a_State, int a_DriverNr, int a_Value);

// The start-up check of all four drivers; only the Glide driver is switched
// off when unsafe. Fails "foundOne" when no driver counts as usable; true.
bool CheckAllDriversSafety();
