// Dialogs: the modal dialog box of a dialog resource, its control messages,
// and the common open-file dialog. The program carries no dialog resources
// and no dialog window of its own yet, so every dialog answers cancel (and
// says so in one line on standard error); the control calls exist so that a
// dialog procedure can be written and linked as on Windows.
#pragma once

#include "Window/PlatformWindow.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Combo-box messages and notifications.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr LRESULT CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SELENDOK = 9;

// Open-file dialog flags.
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;

struct OPENFILENAMEA
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPVOID lpfnHook;
    LPCSTR lpTemplateName;
};

// Runs the dialog of resource a_Template modally; its result is the value
// given to EndDialog, or -1 when the dialog cannot be shown (always, for now).
INT_PTR DialogBoxParamA(HINSTANCE a_Instance, LPCSTR a_Template, HWND a_Owner, DLGPROC a_Proc,
                        LPARAM a_InitParam);
INT_PTR DialogBoxA(HINSTANCE a_Instance, LPCSTR a_Template, HWND a_Owner, DLGPROC a_Proc);
BOOL EndDialog(HWND a_Dialog, INT_PTR a_Result);
HWND GetDlgItem(HWND a_Dialog, int a_Id);
LRESULT SendDlgItemMessageA(HWND a_Dialog, int a_Id, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);

// TRUE with the chosen path in lpstrFile; FALSE when cancelled (always, for
// now), with CommDlgExtendedError() 0.
BOOL GetOpenFileNameA(OPENFILENAMEA* a_Dialog);
DWORD CommDlgExtendedError();
