// Dialogs, and the presenter of message boxes. Without dialog resources every
// dialog answers cancel; a message box shows through SDL when there is a display.
#include "Window/PlatformDialog.h"
#include "Window/PlatformWindowInternal.h"
#include "Runtime/PlatformCodePage.h"

#include <cstdio>

using namespace PlatformWindowDetail;

namespace
{
std::string ResourceName(LPCSTR a_Name)
{
    if (a_Name == nullptr)
        return "(none)";
    if (IS_INTRESOURCE(a_Name))
        return std::to_string(reinterpret_cast<uintptr_t>(a_Name));
    return a_Name;
}
} // namespace

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR a_Template, HWND, DLGPROC, LPARAM)
{
    std::fprintf(stderr, "DialogBoxParamA(): dialog %s cannot be shown; answering cancel\n",
                 ResourceName(a_Template).c_str());
    return -1;
}

INT_PTR DialogBoxA(HINSTANCE a_Instance, LPCSTR a_Template, HWND a_Owner, DLGPROC a_Proc)
{
    return DialogBoxParamA(a_Instance, a_Template, a_Owner, a_Proc, 0);
}

BOOL EndDialog(HWND, INT_PTR)
{
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

HWND GetDlgItem(HWND, int)
{
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

LRESULT SendDlgItemMessageA(HWND a_Dialog, int a_Id, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    const HWND item = GetDlgItem(a_Dialog, a_Id);
    return item != nullptr ? SendMessageA(item, a_Message, a_WParam, a_LParam) : 0;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* a_Dialog)
{
    std::fprintf(stderr, "GetOpenFileNameA(): \"%s\" cannot be shown; answering cancel\n",
                 a_Dialog != nullptr && a_Dialog->lpstrTitle != nullptr ? a_Dialog->lpstrTitle : "");
    return FALSE;
}

DWORD CommDlgExtendedError()
{
    return 0;
}

int PlatformWindowDetail::PresentMessageBox(HWND a_Owner, LPCSTR a_Text, LPCSTR a_Caption, UINT a_Type)
{
    const UINT buttons = a_Type & MB_TYPEMASK;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((a_Type & MB_ICONMASK) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    else if ((a_Type & MB_ICONMASK) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxButtonData choices[2];
    int count = 0;
    if (buttons == MB_YESNO)
    {
        choices[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        choices[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
    }
    else
    {
        choices[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        if (buttons == MB_OKCANCEL)
            choices[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
    }
    Window* owner = FindWindow(a_Owner);
    const std::string utf8Text = PlatformCp1252ToUtf8(a_Text != nullptr ? a_Text : "");
    const std::string utf8Caption = PlatformCp1252ToUtf8(a_Caption != nullptr && a_Caption[0] != '\0' ? a_Caption : "Error");
    SDL_MessageBoxData data{flags, owner != nullptr ? owner->m_Sdl : nullptr, utf8Caption.c_str(), utf8Text.c_str(),
                            count, choices, nullptr};
    int answer = 0;
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0)
        return 0;
    return answer;
}
