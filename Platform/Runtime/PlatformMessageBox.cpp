// Headless message box: the program has no dialog of its own here, so the
// text goes to stderr where a person running the program sees it.
#include "Runtime/PlatformMessageBox.h"

#include <cstdio>

int MessageBoxA(HWND, LPCSTR a_Text, LPCSTR a_Caption, UINT a_Type)
{
    std::fprintf(stderr, "[MessageBox] %s: %s\n", a_Caption ? a_Caption : "",
                 a_Text ? a_Text : "");
    std::fflush(stderr);
    return (a_Type & 0xFu) == MB_YESNO ? IDYES : IDOK;
}
