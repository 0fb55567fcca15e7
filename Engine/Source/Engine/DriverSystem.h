// The driver system: the table of render-driver libraries, the probe of
// each at engine creation, and the devices and modes they list.
#pragma once

#include <cstdint>

struct geEngine;
struct Driver;
struct DriverMode;

constexpr int DRIVERSYSTEM_TABLE_SIZE = 4;
constexpr int DRIVERSYSTEM_MAX_DRIVERS = 11;
constexpr int DRIVERSYSTEM_MAX_MODES = 31;
constexpr int DRIVERSYSTEM_NAME_SIZE = 512; // names of at most 511 characters
constexpr int DRIVERSYSTEM_FILE_NAME_SIZE = 200;

// Probe progress: (1, index, 99) before a library is loaded, then
// (0, index, 1) or (0, index, 0). The result is not used.
typedef int (*DriverSystem_QueryCallback)(int State, int Index, int Progress);
void DriverSystem_SetQueryCallback(DriverSystem_QueryCallback Callback);

// Returns whether the table entry was enabled before.
int DriverSystem_EnableDriver(int Index, int Enable);
int DriverSystem_IsDriverEnabled(int Index);
// The library file name of a table entry ("GlideDrv.dll", ...), or null.
const char* DriverSystem_GetTableName(int Index);
// Why the table entry's library failed its probe at the last engine
// creation, as "HOST PATH: REASON" (the reason in the loader's words when
// the library could not be loaded); empty when it passed, was not probed,
// or for a bad index.
const char* DriverSystem_GetProbeFailure(int Index);

Driver* DriverSystem_GetNextDriver(geEngine* System, Driver* Previous);
DriverMode* Driver_GetNextMode(Driver* Drv, DriverMode* Previous);
int Driver_GetName(Driver* Drv, const char** Name);
int Driver_GetFileName(Driver* Drv, const char** FileName);
// Index 0..3 of the table entry of the driver's library, or -1.
int Driver_GetTableIndex(const Driver* Drv);
int DriverMode_GetName(DriverMode* Mode, const char** Name);
// A width or height of -1 means any size.
int DriverMode_GetSize(DriverMode* Mode, int32_t* Width, int32_t* Height);
