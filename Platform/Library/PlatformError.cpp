// The per-thread last-error code of the Win32-shaped calls.
#include "Library/PlatformError.h"

namespace
{
thread_local DWORD t_LastError = ERROR_SUCCESS;
}

DWORD GetLastError()
{
    return t_LastError;
}

void SetLastError(DWORD a_Error)
{
    t_LastError = a_Error;
}
