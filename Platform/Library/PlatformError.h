// The per-thread last-error code of the Win32-shaped calls (ERROR_ codes).
#pragma once

#include "Runtime/PlatformTypes.h"

DWORD GetLastError();
void SetLastError(DWORD a_Error);
