// Compiled into each program that loads SoftDrv.so: keeps the window calls
// the driver takes from the program, even when the program itself never
// calls them, so that the link exports them.
#include "Window/PlatformPresent.h"

namespace
{
__attribute__((used)) void* const g_SoftDrvHostCalls[] = {reinterpret_cast<void*>(&PlatformPresentFrame),
                                                          reinterpret_cast<void*>(&GetClientRect)};
}
