// Dialogs from registered templates: the control messages, the modal run
// with a window, a script or the cancel answer, and the presenter of
// message boxes (shown through SDL when there is a display).
#include "Window/PlatformDialog.h"
#include "Window/PlatformDialogInternal.h"
#include "Window/PlatformMessageBoxStop.h"
#include "Window/PlatformWindowInternal.h"
#include "Runtime/PlatformCodePage.h"
#include "Runtime/PlatformMessageBox.h"

#include <cstring>
#include <map>
#include <string>

using namespace PlatformWindowDetail;

namespace PlatformDialogDetail
{
namespace
{
// Templates are keyed by integer resource id. Only MAKEINTRESOURCE names can find one.
std::map<int, PlatformDialogTemplate> g_Templates;
// Each entry points to a local Dialog in an active DialogBoxParamA frame. The entry is removed
// before that frame returns or rethrows.
std::vector<Dialog*> g_Running; // innermost last
// An empty function means no script is set.
PlatformDialogScript g_Script;
// Why the last modal dialog could not be shown; empty when it was.
std::string g_Failure;
// The open-file dialog's extended error (CommDlgExtendedError).
DWORD g_ExtendedError = 0;
// Handles of headless dialogs and of controls: far from the windows' range.
uintptr_t g_NextToken = 0x7F000000;

HWND NewToken()
{
    // Returns the current counter value and then increments it, so handles are never reused within
    // a run.
    return reinterpret_cast<HWND>(g_NextToken++);
}

Control* FindControl(Dialog& a_Dialog, int a_Id, int* a_Index = nullptr)
{
    // A linear search by id. IDC_STATIC never matches, so static texts cannot be addressed.
    // a_Index receives the position for the calls that work by index.
    for (std::size_t i = 0; i < a_Dialog.m_Controls.size(); ++i)
        if (a_Dialog.m_Controls[i].m_Template.m_Id == a_Id && a_Id != IDC_STATIC)
        {
            if (a_Index != nullptr)
                *a_Index = static_cast<int>(i);
            return &a_Dialog.m_Controls[i];
        }
    return nullptr;
}

bool IsList(const Control& a_Control)
{
    return a_Control.m_Template.m_Kind == PlatformControlKind::DropDownList;
}

bool IsButton(const Control& a_Control)
{
    return a_Control.m_Template.m_Kind == PlatformControlKind::PushButton ||
           a_Control.m_Template.m_Kind == PlatformControlKind::DefPushButton;
}

void Command(Dialog& a_Dialog, const Control& a_Control, WORD a_Code)
{
    // Packs WM_COMMAND as Windows does: the low word is the control id, the high word is the
    // notification, and lParam is the control's handle.
    a_Dialog.m_Proc(a_Dialog.m_Handle, WM_COMMAND,
                    MAKEWPARAM(static_cast<WORD>(a_Control.m_Template.m_Id), a_Code),
                    reinterpret_cast<LPARAM>(a_Control.m_Handle));
}

std::string ResourceName(LPCSTR a_Name)
{
    // Used only in failure text: an integer resource shows as its number, a string as itself, and
    // null as "(none)".
    if (a_Name == nullptr)
        return "(none)";
    if (IS_INTRESOURCE(a_Name))
        return std::to_string(reinterpret_cast<uintptr_t>(a_Name));
    return a_Name;
}

const PlatformDialogTemplate* FindTemplate(LPCSTR a_Name)
{
    // String names are never registered, so they and null give null, which becomes the "no such
    // dialog" failure.
    if (a_Name == nullptr || !IS_INTRESOURCE(a_Name))
        return nullptr;
    const auto it = g_Templates.find(static_cast<int>(reinterpret_cast<uintptr_t>(a_Name)));
    return it != g_Templates.end() ? &it->second : nullptr;
}

LRESULT ControlMessage(Control& a_Control, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    // Only drop-down lists answer. Any message to another kind of control, like any unknown
    // message, returns 0.
    if (!IsList(a_Control))
        return 0;
    const int count = static_cast<int>(a_Control.m_Items.size());
    // wParam carries the item index. Casting through intptr_t keeps a passed -1 negative, so it
    // fails the range checks.
    const int index = static_cast<int>(static_cast<intptr_t>(a_WParam));
    switch (a_Message)
    {
    case CB_RESETCONTENT:
        a_Control.m_Items.clear();
        a_Control.m_Selection = -1;
        return 0;
    case CB_ADDSTRING:
        // A null lParam adds an empty item. Items are appended unsorted, and the result is the new
        // item's index, which is the count before adding.
        a_Control.m_Items.emplace_back(a_LParam != 0 ? reinterpret_cast<const char*>(a_LParam) : "");
        return count;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return a_Control.m_Selection >= 0 ? a_Control.m_Selection : CB_ERR;
    case CB_SETCURSEL:
        // An out-of-range index, -1 included, clears the selection as well as returning CB_ERR.
        if (index < 0 || index >= count)
        {
            a_Control.m_Selection = -1;
            return CB_ERR;
        }
        a_Control.m_Selection = index;
        return index;
    case CB_GETLBTEXTLEN:
        if (index < 0 || index >= count)
            return CB_ERR;
        return static_cast<LRESULT>(a_Control.m_Items[static_cast<std::size_t>(index)].size());
    case CB_GETLBTEXT:
        if (index < 0 || index >= count || a_LParam == 0)
            return CB_ERR;
        // Copies the text with its terminating null, so the caller's buffer needs CB_GETLBTEXTLEN
        // + 1 bytes. The return value is the length without the null.
        std::memcpy(reinterpret_cast<char*>(a_LParam), a_Control.m_Items[static_cast<std::size_t>(index)].c_str(),
                    a_Control.m_Items[static_cast<std::size_t>(index)].size() + 1);
        return static_cast<LRESULT>(a_Control.m_Items[static_cast<std::size_t>(index)].size());
    default:
        return 0;
    }
}
} // namespace

Dialog* FindDialog(HWND a_Dialog)
{
    // Every running dialog is searched, nested ones included. A null handle never matches.
    for (Dialog* dialog : g_Running)
        if (dialog->m_Handle == a_Dialog && a_Dialog != nullptr)
            return dialog;
    return nullptr;
}

bool TakesFocus(const Control& a_Control)
{
    return IsList(a_Control) || IsButton(a_Control);
}

bool SelectItem(Dialog& a_Dialog, int a_Control, int a_Index)
{
    // a_Control is a position found by FindControl, not an id, and is not range-checked here.
    Control& control = a_Dialog.m_Controls[static_cast<std::size_t>(a_Control)];
    if (!IsList(control) || a_Index < 0 || a_Index >= static_cast<int>(control.m_Items.size()))
        return false;
    // The selection is stored before either notification, so the procedure reads the new selection
    // when it hears CBN_SELCHANGE and then CBN_SELENDOK.
    control.m_Selection = a_Index;
    Command(a_Dialog, control, CBN_SELCHANGE);
    Command(a_Dialog, a_Dialog.m_Controls[static_cast<std::size_t>(a_Control)], CBN_SELENDOK);
    return true;
}

bool PressButton(Dialog& a_Dialog, int a_Control)
{
    const Control& control = a_Dialog.m_Controls[static_cast<std::size_t>(a_Control)];
    if (!IsButton(control))
        return false;
    Command(a_Dialog, control, BN_CLICKED);
    return true;
}

void CloseDialog(Dialog& a_Dialog)
{
    // A procedure that does not take WM_CLOSE leaves the dialog cancelled.
    if (!a_Dialog.m_Proc(a_Dialog.m_Handle, WM_CLOSE, 0, 0) && !a_Dialog.m_Ended)
    {
        // A procedure that calls EndDialog while handling WM_CLOSE keeps its result even if it
        // returns FALSE.
        a_Dialog.m_Ended = true;
        a_Dialog.m_Result = -1;
    }
}
} // namespace PlatformDialogDetail

using namespace PlatformDialogDetail;

void PlatformRegisterDialogTemplate(int a_Id, const PlatformDialogTemplate& a_Template)
{
    g_Templates[a_Id] = a_Template;
}

void PlatformSetDialogScript(const PlatformDialogScript& a_Script)
{
    g_Script = a_Script;
}

bool PlatformDialogSelect(HWND a_Dialog, int a_Id, int a_Index)
{
    Dialog* dialog = FindDialog(a_Dialog);
    int index = -1;
    // Once a dialog has ended, script calls on it do nothing and return false, even for a valid
    // control.
    return dialog != nullptr && FindControl(*dialog, a_Id, &index) != nullptr && !dialog->m_Ended &&
           SelectItem(*dialog, index, a_Index);
}

bool PlatformDialogClick(HWND a_Dialog, int a_Id)
{
    Dialog* dialog = FindDialog(a_Dialog);
    int index = -1;
    return dialog != nullptr && FindControl(*dialog, a_Id, &index) != nullptr && !dialog->m_Ended &&
           PressButton(*dialog, index);
}

void PlatformDialogClose(HWND a_Dialog)
{
    Dialog* dialog = FindDialog(a_Dialog);
    // A dialog that has already ended hears no WM_CLOSE.
    if (dialog != nullptr && !dialog->m_Ended)
        CloseDialog(*dialog);
}

std::vector<std::string> PlatformDialogGetItems(HWND a_Dialog, int a_Id)
{
    Dialog* dialog = FindDialog(a_Dialog);
    const Control* control = dialog != nullptr ? FindControl(*dialog, a_Id) : nullptr;
    // A copy of the items; it is empty for an unknown dialog or id.
    return control != nullptr ? control->m_Items : std::vector<std::string>();
}

int PlatformDialogGetSelection(HWND a_Dialog, int a_Id)
{
    Dialog* dialog = FindDialog(a_Dialog);
    const Control* control = dialog != nullptr ? FindControl(*dialog, a_Id) : nullptr;
    return control != nullptr ? control->m_Selection : -1;
}

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR a_Template, HWND a_Owner, DLGPROC a_Proc, LPARAM a_InitParam)
{
    const PlatformDialogTemplate* found = FindTemplate(a_Template);
    // Read once, so a script set while this dialog runs does not change how it runs.
    const bool scripted = static_cast<bool>(g_Script);
    // The caller logs why (PlatformDialogFailure): the terminal is the
    // program's, not the platform's.
    g_Failure.clear();
    // Checks run in this order: missing template, null procedure, then a missing display. A script
    // lets a dialog run without a display.
    const char* const why = found == nullptr                       ? "no such dialog"
                            : a_Proc == nullptr                    ? "no dialog procedure"
                            : !scripted && PlatformIsHeadless() ? "no display"
                                                                   : nullptr;
    if (why != nullptr)
    {
        g_Failure = "dialog " + ResourceName(a_Template) + " cannot be shown (" + why + ")";
        return -1;
    }
    Dialog dialog;
    dialog.m_Proc = a_Proc;
    dialog.m_Template = *found;
    for (const PlatformDialogControl& item : found->m_Controls)
    {
        Control control;
        control.m_Template = item;
        // Every control gets a fresh token handle, whether or not the dialog has a window.
        control.m_Handle = NewToken();
        dialog.m_Controls.push_back(control);
    }
    // The default button has the focus until the user moves it.
    for (std::size_t i = 0; i < dialog.m_Controls.size(); ++i)
        if (dialog.m_Controls[i].m_Template.m_Kind == PlatformControlKind::DefPushButton)
            dialog.m_Focus = static_cast<int>(i);
    // A scripted dialog gets a token and no window, even when a display exists. Only
    // CreateDialogWindow can yield null here.
    dialog.m_Handle = scripted ? NewToken() : CreateDialogWindow(dialog, a_Owner);
    if (dialog.m_Handle == nullptr)
    {
        g_Failure = "dialog " + ResourceName(a_Template) + " cannot be shown (no window could be made)";
        return -1;
    }
    // The dialog is registered before WM_INITDIALOG, so EndDialog, GetDlgItem and
    // SendDlgItemMessageA already work inside it.
    g_Running.push_back(&dialog);
    try
    {
        a_Proc(dialog.m_Handle, WM_INITDIALOG, 0, a_InitParam);
        // A procedure that ends the dialog during WM_INITDIALOG skips both the script and the
        // window loop.
        if (!dialog.m_Ended)
        {
            if (scripted)
                g_Script(dialog.m_Handle);
            else
                RunDialogWindow(dialog);
        }
    }
    catch (...)
    {
        // On an exception, the entry is popped and the window destroyed before rethrowing. This
        // keeps g_Running from pointing at the unwound local.
        g_Running.pop_back();
        if (!scripted)
            DestroyDialogWindow(dialog);
        throw;
    }
    g_Running.pop_back();
    if (!scripted)
        DestroyDialogWindow(dialog);
    // -1 when the dialog never ended, for example when a script returned and left it open.
    return dialog.m_Ended ? dialog.m_Result : -1;
}

INT_PTR DialogBoxA(HINSTANCE a_Instance, LPCSTR a_Template, HWND a_Owner, DLGPROC a_Proc)
{
    return DialogBoxParamA(a_Instance, a_Template, a_Owner, a_Proc, 0);
}

BOOL EndDialog(HWND a_Dialog, INT_PTR a_Result)
{
    Dialog* dialog = FindDialog(a_Dialog);
    if (dialog == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only marks the dialog. Its procedure is not called, and it stays in g_Running until its
    // DialogBoxParamA returns.
    dialog->m_Ended = true;
    dialog->m_Result = a_Result;
    return TRUE;
}

HWND GetDlgItem(HWND a_Dialog, int a_Id)
{
    Dialog* dialog = FindDialog(a_Dialog);
    const Control* control = dialog != nullptr ? FindControl(*dialog, a_Id) : nullptr;
    if (control == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return control->m_Handle;
}

LRESULT SendDlgItemMessageA(HWND a_Dialog, int a_Id, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    Dialog* dialog = FindDialog(a_Dialog);
    // An unknown dialog or id, IDC_STATIC included, returns 0 with ERROR_INVALID_WINDOW_HANDLE
    // set.
    Control* control = dialog != nullptr ? FindControl(*dialog, a_Id) : nullptr;
    if (control == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return ControlMessage(*control, a_Message, a_WParam, a_LParam);
}

const std::string& PlatformDialogFailure()
{
    return g_Failure;
}

void PlatformDialogDetail::SetExtendedError(DWORD a_Error)
{
    g_ExtendedError = a_Error;
}

DWORD CommDlgExtendedError()
{
    // Set only through SetExtendedError; reading it does not clear it.
    return g_ExtendedError;
}

int PlatformWindowDetail::PresentMessageBox(HWND a_Owner, LPCSTR a_Text, LPCSTR a_Caption, UINT a_Type)
{
    // MB_YESNO gives Yes and No, MB_OKCANCEL gives OK and Cancel, and any other type gives just
    // OK. Return picks the first button and Escape the second.
    const UINT buttons = a_Type & MB_TYPEMASK;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // Only the error and warning icons map to their own kinds; any other icon shows as
    // information.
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
    // Text is converted from Windows-1252 to UTF-8 for SDL. A null or empty caption becomes
    // "Error".
    const std::string utf8Text = PlatformCp1252ToUtf8(a_Text != nullptr ? a_Text : "");
    const std::string utf8Caption = PlatformCp1252ToUtf8(a_Caption != nullptr && a_Caption[0] != '\0' ? a_Caption : "Error");
    // The box has an SDL parent only when the owner handle names a known window.
    SDL_MessageBoxData data{flags, owner != nullptr ? owner->m_Sdl : nullptr, utf8Caption.c_str(), utf8Text.c_str(),
                            count, choices, nullptr};
    // A program asked to end shows no box; one that shows ends (as
    // dismissed) once the end is asked for while it waits for its answer.
    // Nor is a box shown on a display that is gone, or that the end could
    // not reach (no watch): the terminal has the text then.
    const PlatformMessageBoxStop stop = PlatformGetMessageBoxStop();
    // 0 means the box was not shown and nothing was answered.
    if ((stop != nullptr && stop()) || DisplayLost())
        return 0;
    int answer = 0;
    int shown = 0;
    bool stopped = false;
    {
        const MessageBoxStopWatch watch;
        if (stop != nullptr && !watch.Watching())
            return 0;
        shown = SDL_ShowMessageBox(&data, &answer);
        // Read while the watch is still in scope, before it is destroyed.
        stopped = watch.Stopped();
    }
    // The X server may have gone while the box showed (its process then
    // fails): found now, before anything else waits for the server.
    DisplayLost();
    // Ended by a stop signal, or closed by the window manager (no button):
    // seen, and dismissed.
    if (stopped || (shown == 0 && answer < 0))
        return PlatformDismissedMessageBoxAnswer(a_Type);
    // SDL returns 0 when shown, with answer holding the chosen button's id, such as IDYES or IDOK.
    // A failure to show gives 0.
    return shown == 0 ? answer : 0;
}
