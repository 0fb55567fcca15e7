// Message boxes of the runtime area. Headless, a box is one line on stderr
// and answers as if its first button was pressed; callers log the text.
#pragma once

#include "Runtime/PlatformTypes.h"

constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_OKCANCEL = 0x00000001u;
constexpr UINT MB_YESNO = 0x00000004u;
constexpr UINT MB_ICONERROR = 0x00000010u;
constexpr UINT MB_ICONWARNING = 0x00000030u;
constexpr UINT MB_ICONINFORMATION = 0x00000040u;

constexpr int IDOK = 1;
constexpr int IDYES = 6;

// Shows a_Text under a_Caption; returns the button pressed (IDOK, or IDYES
// for a yes/no box).
int MessageBoxA(HWND a_Owner, LPCSTR a_Text, LPCSTR a_Caption, UINT a_Type);
