// The driver-and-mode dialog (resource 101): two lists, OK and Cancel,
// starting from the last choice.
#pragma once

#include "Runtime/PlatformTypes.h"

class CKovoDriverTable;

// Control ids of the dialog.
constexpr int IDC_DRIVER_LIST = 1003;
constexpr int IDC_MODE_LIST = 1004;
constexpr int IDC_DRIVER_CANCEL = 1005;
constexpr int IDC_DRIVER_OK = 1006;

// Registers the dialog's template with the platform (once).
void RegisterDriverDialog();

// Runs the dialog modally over a_Owner, starting at a_Driver (-1: none) and
// a_Mode (-1: the driver's default mode). 1 with the choice in a_Driver and
// a_Mode; -1 when cancelled or when the dialog cannot be shown.
INT_PTR RunDriverDialog(HINSTANCE a_Instance, HWND a_Owner, const CKovoDriverTable& a_Drivers, int& a_Driver,
                        int& a_Mode);
