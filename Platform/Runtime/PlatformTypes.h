// The few Win32 type names that the platform calls of the runtime area use,
// with the widths they have on 32-bit Windows.
#pragma once

#include <cstdint>

#ifndef KOVO_WIN32_TYPES_DEFINED
#define KOVO_WIN32_TYPES_DEFINED
using DWORD = uint32_t;
using BOOL = int;
using UINT = unsigned int;
using LPCSTR = const char*;
using LPSTR = char*;
using HWND = struct HWND__*;
#endif

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
