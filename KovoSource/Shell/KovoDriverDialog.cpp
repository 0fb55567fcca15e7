// The dialog procedure of the driver-and-mode dialog and its template.
#include "KovoDriverDialog.h"

#include "KovoDriverTable.h"

#include "NaloTrace.h"

#include "Window/PlatformDialog.h"

namespace
{
// The dialog's table and its start and result values, for the one modal run.
const CKovoDriverTable* MODULE_EngineDrivers = nullptr;
// Hold the start choice that RunDriverDialog copies in and, after OK only, the driver and mode the
// player took; -1 means no choice.
int MODULE_DialogResultDriver = -1;
int MODULE_DialogResultMode = -1;

// Adds one entry per table driver in table order, so a list index is also a driver index. It does
// not empty the list first; WM_INITDIALOG does that.
void FillDriverComboBox(HWND a_Dialog)
{
    for (int i = 0; i < MODULE_EngineDrivers->Count(); ++i)
        SendDlgItemMessageA(a_Dialog, IDC_DRIVER_LIST, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>((*MODULE_EngineDrivers)[i].m_DriverName.c_str()));
}

// Always empties the mode list first, so a driver index out of range leaves it empty. Otherwise
// list index i is mode i of that driver.
void FillModeComboBox(HWND a_Dialog, int a_Driver)
{
    SendDlgItemMessageA(a_Dialog, IDC_MODE_LIST, CB_RESETCONTENT, 0, 0);
    if (a_Driver < 0 || a_Driver >= MODULE_EngineDrivers->Count())
        return;
    for (const std::string& mode : (*MODULE_EngineDrivers)[a_Driver].m_ModeName)
        SendDlgItemMessageA(a_Dialog, IDC_MODE_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode.c_str()));
}

// Maps CB_ERR (nothing selected) to -1, the value every caller tests.
int Selection(HWND a_Dialog, int a_Id)
{
    const LRESULT selection = SendDlgItemMessageA(a_Dialog, a_Id, CB_GETCURSEL, 0, 0);
    return selection == CB_ERR ? -1 : static_cast<int>(selection);
}

INT_PTR DriverDialogProc(HWND a_Dialog, UINT a_Message, WPARAM a_WParam, LPARAM)
{
    switch (a_Message)
    {
    case WM_INITDIALOG:
        SendDlgItemMessageA(a_Dialog, IDC_DRIVER_LIST, CB_RESETCONTENT, 0, 0);
        SendDlgItemMessageA(a_Dialog, IDC_MODE_LIST, CB_RESETCONTENT, 0, 0);
        FillDriverComboBox(a_Dialog);
        // A start driver of -1 is passed as WPARAM -1, which clears the combo box's selection, so
        // the dialog opens with nothing chosen and an empty mode list.
        SendDlgItemMessageA(a_Dialog, IDC_DRIVER_LIST, CB_SETCURSEL, static_cast<WPARAM>(MODULE_DialogResultDriver), 0);
        if (MODULE_DialogResultDriver != -1)
        {
            FillModeComboBox(a_Dialog, MODULE_DialogResultDriver);
            // A start mode of -1 asks the table for the driver's default; for example a software
            // driver gets its first mode containing "320" and "240".
            const int mode = MODULE_DialogResultMode != -1
                                 ? MODULE_DialogResultMode
                                 : MODULE_EngineDrivers->GetDefaultModeForDriver(MODULE_DialogResultDriver);
            SendDlgItemMessageA(a_Dialog, IDC_MODE_LIST, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
        }
        SetFocus(GetDlgItem(a_Dialog, IDC_DRIVER_OK));
        // Returning FALSE stops the system from moving the focus to the first control, so the
        // focus set on OK just above stays.
        return FALSE;
    case WM_COMMAND:
        // Only a new driver selection needs work. A change in the mode list is read when OK is
        // pressed.
        if (HIWORD(a_WParam) == CBN_SELENDOK)
        {
            if (LOWORD(a_WParam) != IDC_DRIVER_LIST)
                return TRUE;
            const int driver = Selection(a_Dialog, IDC_DRIVER_LIST);
            if (driver == -1)
                return TRUE;
            FillModeComboBox(a_Dialog, driver);
            // A new driver always starts at its default mode, dropping any mode chosen for the
            // driver before.
            SendDlgItemMessageA(a_Dialog, IDC_MODE_LIST, CB_SETCURSEL,
                                static_cast<WPARAM>(MODULE_EngineDrivers->GetDefaultModeForDriver(driver)), 0);
            return TRUE;
        }
        if (LOWORD(a_WParam) == IDC_DRIVER_OK)
        {
            // A driver without modes gives no choice to take: the dialog stays.
            const int driver = Selection(a_Dialog, IDC_DRIVER_LIST);
            const int mode = Selection(a_Dialog, IDC_MODE_LIST);
            if (driver == -1 || mode == -1)
                return TRUE;
            // The results are written only here, so Cancel and Close leave the start values as
            // they were.
            MODULE_DialogResultDriver = driver;
            MODULE_DialogResultMode = mode;
            EndDialog(a_Dialog, 1);
            return TRUE;
        }
        if (LOWORD(a_WParam) == IDC_DRIVER_CANCEL)
        {
            // -1 is also what DialogBoxParamA returns when the dialog cannot be created, so
            // RunDriverDialog treats cancel and failure alike.
            EndDialog(a_Dialog, -1);
            return TRUE;
        }
        // Other commands are left unhandled.
        return FALSE;
    case WM_CLOSE:
        // Closing the frame is cancelling.
        EndDialog(a_Dialog, -1);
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

void RegisterDriverDialog()
{
    // The template is registered once per process; later runs reuse it.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    PlatformDialogTemplate dialog;
    dialog.m_Caption = "Beeldschermaansturing kiezen";
    dialog.m_FontName = "MS Sans Serif";
    dialog.m_FontPoints = 8;
    dialog.m_Width = 245;
    dialog.m_Height = 125;
    dialog.m_Controls = {
        {IDC_STATIC, PlatformControlKind::Static, "Kies &stuurprogramma", 7, 7, 231, 10},
        {IDC_DRIVER_LIST, PlatformControlKind::DropDownList, "", 7, 18, 231, 90},
        {IDC_STATIC, PlatformControlKind::Static, "Kies &modus", 7, 37, 231, 10},
        {IDC_MODE_LIST, PlatformControlKind::DropDownList, "", 7, 48, 231, 78},
        {IDC_DRIVER_OK, PlatformControlKind::DefPushButton, "OK", 129, 101, 51, 17},
        {IDC_DRIVER_CANCEL, PlatformControlKind::PushButton, "Annuleren", 187, 101, 51, 17},
    };
    // Resource number 101 must match the MAKEINTRESOURCEA(101) that RunDriverDialog passes to
    // DialogBoxParamA.
    PlatformRegisterDialogTemplate(101, dialog);
    s_Registered = true;
}

INT_PTR RunDriverDialog(HINSTANCE a_Instance, HWND a_Owner, const CKovoDriverTable& a_Drivers, int& a_Driver,
                        int& a_Mode)
{
    // Registration comes first, so the template exists when DialogBoxParamA looks up 101.
    RegisterDriverDialog();
    // The procedure reads the table through this pointer only during the modal run; it is cleared
    // again right after.
    MODULE_EngineDrivers = &a_Drivers;
    MODULE_DialogResultDriver = a_Driver;
    MODULE_DialogResultMode = a_Mode;
    // The result is the value given to EndDialog: 1 for OK, -1 for Cancel or Close, and also -1
    // when the dialog cannot be shown.
    const INT_PTR result = DialogBoxParamA(a_Instance, MAKEINTRESOURCEA(101), a_Owner, DriverDialogProc, 0);
    MODULE_EngineDrivers = nullptr;
    if (result == -1)
    {
        // A dialog that cannot be shown (headless) answers cancel; the log
        // says why.
        if (!PlatformDialogFailure().empty())
            NaloTrace("RunDriverDialog(): %s; answering cancel", PlatformDialogFailure().c_str());
        return -1;
    }
    // Copied back only after OK; on -1 the caller's a_Driver and a_Mode are untouched.
    a_Driver = MODULE_DialogResultDriver;
    a_Mode = MODULE_DialogResultMode;
    return result;
}
