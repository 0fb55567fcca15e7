// Shared state of the dialog code: the running dialogs with their controls.
// No other folder includes it.
#pragma once

#include "Window/PlatformDialog.h"

#include <string>
#include <vector>

namespace PlatformDialogDetail
{
struct Control
{
    PlatformDialogControl m_Template;
    HWND m_Handle = nullptr; // a token for GetDlgItem, no window
    std::vector<std::string> m_Items;
    int m_Selection = -1;
};

struct Dialog
{
    HWND m_Handle = nullptr;
    DLGPROC m_Proc = nullptr;
    PlatformDialogTemplate m_Template;
    std::vector<Control> m_Controls;
    bool m_Ended = false;
    INT_PTR m_Result = -1;
    int m_Focus = -1;    // index of the control with the keyboard focus
    int m_OpenList = -1; // index of the list whose items are shown, -1 none
};

Dialog* FindDialog(HWND a_Dialog);
// True for the controls that take the focus: lists and buttons.
bool TakesFocus(const Control& a_Control);
bool SelectItem(Dialog& a_Dialog, int a_Control, int a_Index);
bool PressButton(Dialog& a_Dialog, int a_Control);
void CloseDialog(Dialog& a_Dialog);
// Sets what CommDlgExtendedError answers.
void SetExtendedError(DWORD a_Error);

// With a display: a window for the dialog (its handle becomes the dialog's),
// null when none can be made; then the modal loop until the dialog ends or
// its window goes. Both live in PlatformDialogWindow.cpp.
HWND CreateDialogWindow(Dialog& a_Dialog, HWND a_Owner);
void RunDialogWindow(Dialog& a_Dialog);
void DestroyDialogWindow(Dialog& a_Dialog);
} // namespace PlatformDialogDetail
