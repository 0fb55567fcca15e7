// Message boxes. A presenter installed by the window layer (when it has a
// display) shows the box and gives the answer. A box it cannot show, or
// any box without one, goes to stderr instead (caption and text, the
// text's closing line end dropped) and answers as a person who dismisses
// it would: IDOK for an OK-only box, else IDCANCEL or IDNO.
#pragma once

#include "Runtime/PlatformTypes.h"

constexpr UINT MB_OK = 0x00000000u;
constexpr UINT MB_OKCANCEL = 0x00000001u;
constexpr UINT MB_YESNO = 0x00000004u;
constexpr UINT MB_TYPEMASK = 0x0000000Fu;
constexpr UINT MB_ICONERROR = 0x00000010u;
constexpr UINT MB_ICONQUESTION = 0x00000020u;
constexpr UINT MB_ICONWARNING = 0x00000030u;
constexpr UINT MB_ICONINFORMATION = 0x00000040u;
constexpr UINT MB_ICONMASK = 0x000000F0u;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a_Text under a_Caption; returns the button pressed.
int MessageBoxA(HWND a_Owner, LPCSTR a_Text, LPCSTR a_Caption, UINT a_Type);

// Shows a box and returns the button pressed, or 0 when it could not be shown.
// Text and caption are Windows-1252 and never null.
using PlatformMessageBoxPresenter = int (*)(HWND a_Owner, LPCSTR a_Text, LPCSTR a_Caption, UINT a_Type);

// Installs the presenter (null removes it).
void PlatformSetMessageBoxPresenter(PlatformMessageBoxPresenter a_Presenter);

// The answer of a box that nobody sees.
int PlatformDismissedMessageBoxAnswer(UINT a_Type);
