// Run-time libraries (LoadLibraryA over dlopen) and the performance counter,
// as the render drivers and the engine's frame timing use them.
#pragma once

#include "Library/PlatformTypes.h"

#include <string>

// Loads a library by its Windows name: "Folder\X.dll" loads the shared
// library "X.so" from that folder (a name without extension gets ".so" too),
// each path part matched without regard to case. Loading the same file again
// returns the same handle with one more use. Failure: null, and
// GetLastError() gives ERROR_MOD_NOT_FOUND (no such file, or none that can
// be reached) or ERROR_BAD_EXE_FORMAT (the file is no loadable library);
// PlatformLibraryErrorText says which file and why.
HMODULE LoadLibraryA(LPCSTR a_FileName);

// The exported function or variable named a_ProcName; null with
// ERROR_PROC_NOT_FOUND when missing, ERROR_INVALID_HANDLE for a bad handle.
// Lookup by ordinal number is not offered (always null).
FARPROC GetProcAddress(HMODULE a_Module, LPCSTR a_ProcName);

// Drops one use of a loaded library; the library is unloaded at the last.
// FALSE for a handle that is not loaded.
BOOL FreeLibrary(HMODULE a_Module);

// The program's instance handle for a null name (the value WinMain gets);
// a loaded library by name otherwise, or null.
HMODULE GetModuleHandleA(LPCSTR a_ModuleName);

// Counter ticks per second (10 MHz) and the monotonic counter now.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* a_Frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* a_Count);

// A library that the platform provides itself, found by LoadLibraryA under
// its file name (any folder, any case) before the file system is searched.
// a_Lookup answers GetProcAddress. Returns false when the name is taken.
using PlatformBuiltinLookup = FARPROC (*)(const char* a_ProcName);
bool PlatformRegisterBuiltinLibrary(const char* a_FileName, PlatformBuiltinLookup a_Lookup);
void PlatformUnregisterBuiltinLibrary(const char* a_FileName);

// The loader's text for the last failed LoadLibraryA of this thread (for
// error logs and the terminal): "HOST PATH: REASON", the reason in the
// system's words (strerror's, dlopen's); empty after a success.
std::string PlatformLibraryErrorText();

// The host path a loaded library was opened from; empty for a built-in
// library or a handle that is not loaded.
std::string PlatformLibraryPath(HMODULE a_Module);

// The host path that LoadLibraryA would open for a Windows library name.
std::string PlatformLibraryHostPath(LPCSTR a_FileName);
