// Dialogs: the modal dialog box of a dialog resource, its control messages,
// and the common open-file dialog. A program registers its dialog resources
// as templates (static texts, drop-down lists, push buttons). With a display
// a dialog is a small window of its own, drawn by the platform and worked
// with keyboard and mouse; without one it answers what a test scripted, or
// cancel (saying so in one line on standard error). The open-file dialog is
// such a dialog: a list of the matching files of its initial folder.
#pragma once

#include "Window/PlatformWindow.h"

#include <functional>
#include <string>
#include <vector>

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
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr WORD BN_CLICKED = 0;
constexpr int IDC_STATIC = -1;

// A dialog resource: sizes and places in dialog units (a quarter of the
// font's mean character width, an eighth of its height).
enum class PlatformControlKind
{
    Static,
    DropDownList,
    PushButton,
    DefPushButton
};

struct PlatformDialogControl
{
    int m_Id = IDC_STATIC;
    PlatformControlKind m_Kind = PlatformControlKind::Static;
    std::string m_Text; // Windows-1252; '&' marks the key letter
    int m_X = 0;
    int m_Y = 0;
    int m_Width = 0;
    int m_Height = 0;
};

struct PlatformDialogTemplate
{
    std::string m_Caption;
    std::string m_FontName;
    int m_FontPoints = 8;
    int m_Width = 0;
    int m_Height = 0;
    std::vector<PlatformDialogControl> m_Controls;
};

// Makes a_Template the dialog resource a_Id (MAKEINTRESOURCEA(a_Id)); a
// second registration replaces the first.
void PlatformRegisterDialogTemplate(int a_Id, const PlatformDialogTemplate& a_Template);

// Scripted answers for runs without a display: while a script is set, every
// dialog runs it after WM_INITDIALOG, with or without a display. The script
// works the dialog as a user would, through the calls below; a dialog the
// script leaves open answers -1. An empty script puts the default back.
using PlatformDialogScript = std::function<void(HWND a_Dialog)>;
void PlatformSetDialogScript(const PlatformDialogScript& a_Script);
// Selects item a_Index of a list as a user would (the procedure hears
// CBN_SELENDOK); false for a control that is no list or an index outside it.
bool PlatformDialogSelect(HWND a_Dialog, int a_Id, int a_Index);
// Presses a button (WM_COMMAND with BN_CLICKED); false for no button.
bool PlatformDialogClick(HWND a_Dialog, int a_Id);
// Closes the dialog from its frame (WM_CLOSE).
void PlatformDialogClose(HWND a_Dialog);
// The items of a list and its selection (-1 none).
std::vector<std::string> PlatformDialogGetItems(HWND a_Dialog, int a_Id);
int PlatformDialogGetSelection(HWND a_Dialog, int a_Id);

// Open-file dialog flags.
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;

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
// given to EndDialog, or -1 when the dialog cannot be shown (no such
// resource, or no display and no script) or is closed without EndDialog.
// Nothing is printed: PlatformDialogFailure tells the caller why.
INT_PTR DialogBoxParamA(HINSTANCE a_Instance, LPCSTR a_Template, HWND a_Owner, DLGPROC a_Proc,
                        LPARAM a_InitParam);
// Why the last DialogBoxParamA could not show its dialog, in words such as
// "dialog 101 cannot be shown (no display)"; empty when it was shown.
const std::string& PlatformDialogFailure();
INT_PTR DialogBoxA(HINSTANCE a_Instance, LPCSTR a_Template, HWND a_Owner, DLGPROC a_Proc);
BOOL EndDialog(HWND a_Dialog, INT_PTR a_Result);
HWND GetDlgItem(HWND a_Dialog, int a_Id);
LRESULT SendDlgItemMessageA(HWND a_Dialog, int a_Id, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);

// TRUE with the chosen path in lpstrFile (the initial folder's path and the
// name, cut to nMaxFile - 1 characters) and its name in lpstrFileTitle; FALSE
// when cancelled, with CommDlgExtendedError() 0, or when the dialog cannot
// be shown, with CDERR_INITIALIZATION (no file buffer, or another such
// dialog open) or CDERR_DIALOGFAILURE (PlatformDialogFailure says why).
// The list holds the name lpstrFile brought first, then the files of
// lpstrInitialDir that match the filter's patterns (nFilterIndex, 0 as 1).
BOOL GetOpenFileNameA(OPENFILENAMEA* a_Dialog);
DWORD CommDlgExtendedError();
