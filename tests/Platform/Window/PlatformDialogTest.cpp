// Dialogs from registered templates: the control messages, scripted answers
// without a display, and (given a display) the dialog's own window worked
// with keyboard and mouse.
#include "Window/PlatformDialog.h"
#include "Window/PlatformPresent.h"
#include "Window/PlatformWindowTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int c_Dialog = 2001;
constexpr int c_List = 11;
constexpr int c_Ok = 12;
constexpr int c_Cancel = 13;

struct Heard
{
    UINT m_Message;
    WPARAM m_WParam;
};
std::vector<Heard> g_Heard;
// Input a test injects once the dialog's window exists.
void (*g_OnInit)(HWND) = nullptr;

INT_PTR TestProc(HWND a_Dialog, UINT a_Message, WPARAM a_WParam, LPARAM)
{
    g_Heard.push_back({a_Message, a_WParam});
    switch (a_Message)
    {
    case WM_INITDIALOG:
        for (const char* item : {"Red", "Green", "Blue"})
            SendDlgItemMessageA(a_Dialog, c_List, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageA(a_Dialog, c_List, CB_SETCURSEL, 0, 0);
        if (g_OnInit != nullptr)
            g_OnInit(a_Dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(a_WParam) == c_Ok)
            EndDialog(a_Dialog, 10 + SendDlgItemMessageA(a_Dialog, c_List, CB_GETCURSEL, 0, 0));
        else if (LOWORD(a_WParam) == c_Cancel)
            EndDialog(a_Dialog, -1);
        return TRUE;
    default:
        return FALSE;
    }
}

class PlatformDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformDialogTemplate dialog;
        dialog.m_Caption = "Kies";
        dialog.m_FontName = "MS Sans Serif";
        dialog.m_Width = 200;
        dialog.m_Height = 100;
        dialog.m_Controls = {{IDC_STATIC, PlatformControlKind::Static, "&Kleur", 7, 7, 180, 10},
                             {c_List, PlatformControlKind::DropDownList, "", 7, 18, 180, 60},
                             {c_Ok, PlatformControlKind::DefPushButton, "OK", 80, 75, 50, 17},
                             {c_Cancel, PlatformControlKind::PushButton, "Annuleren", 140, 75, 50, 17}};
        PlatformRegisterDialogTemplate(c_Dialog, dialog);
        g_Heard.clear();
        g_OnInit = nullptr;
    }
    void TearDown() override
    {
        PlatformSetDialogScript({});
        PlatformWindowShutdown();
    }
    INT_PTR Run() { return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(c_Dialog), nullptr, TestProc, 0); }
};

TEST_F(PlatformDialog, AScriptWorksTheControlsAsAUserWould)
{
    PlatformSetDialogScript([](HWND a_Dialog) {
        EXPECT_EQ(PlatformDialogGetItems(a_Dialog, c_List), (std::vector<std::string>{"Red", "Green", "Blue"}));
        EXPECT_EQ(PlatformDialogGetSelection(a_Dialog, c_List), 0);
        char text[16] = {};
        EXPECT_EQ(SendDlgItemMessageA(a_Dialog, c_List, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 4);
        EXPECT_STREQ(text, "Blue");
        EXPECT_EQ(SendDlgItemMessageA(a_Dialog, c_List, CB_SETCURSEL, 7, 0), CB_ERR);
        EXPECT_EQ(SendDlgItemMessageA(a_Dialog, c_List, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_FALSE(PlatformDialogSelect(a_Dialog, c_List, 3));
        EXPECT_FALSE(PlatformDialogSelect(a_Dialog, c_Ok, 0));
        EXPECT_FALSE(PlatformDialogClick(a_Dialog, c_List));
        EXPECT_NE(GetDlgItem(a_Dialog, c_Ok), nullptr);
        EXPECT_EQ(GetDlgItem(a_Dialog, 99), nullptr);
        EXPECT_TRUE(PlatformDialogSelect(a_Dialog, c_List, 2));
        EXPECT_TRUE(PlatformDialogClick(a_Dialog, c_Ok));
        // Once ended, the dialog takes no more input.
        EXPECT_FALSE(PlatformDialogClick(a_Dialog, c_Cancel));
    });
    EXPECT_EQ(Run(), 12);
    // The procedure heard the list's selection end as a notification.
    bool notified = false;
    for (const Heard& heard : g_Heard)
        notified = notified || (heard.m_Message == WM_COMMAND && LOWORD(heard.m_WParam) == c_List &&
                                HIWORD(heard.m_WParam) == CBN_SELENDOK);
    EXPECT_TRUE(notified);
}

TEST_F(PlatformDialog, CancelCloseAndADialogLeftOpenAnswerMinusOne)
{
    PlatformSetDialogScript([](HWND a_Dialog) { PlatformDialogClick(a_Dialog, c_Cancel); });
    EXPECT_EQ(Run(), -1);
    // The test procedure does not take WM_CLOSE: the dialog is cancelled.
    PlatformSetDialogScript([](HWND a_Dialog) { PlatformDialogClose(a_Dialog); });
    EXPECT_EQ(Run(), -1);
    PlatformSetDialogScript([](HWND) {});
    EXPECT_EQ(Run(), -1);
    // Shown each time: nothing failed.
    EXPECT_EQ(PlatformDialogFailure(), "");
    // No such resource, no procedure.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4040), nullptr, TestProc, 0), -1);
    EXPECT_EQ(PlatformDialogFailure(), "dialog 4040 cannot be shown (no such dialog)");
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(c_Dialog), nullptr, nullptr, 0), -1);
    EXPECT_EQ(PlatformDialogFailure(), "dialog 2001 cannot be shown (no dialog procedure)");
}

// With a display the dialog is a window of its own; its procedure injects
// the user's input once the window exists.
TEST_F(PlatformDialog, WithADisplayTheWindowTakesKeyboardAndMouse)
{
    if (PlatformIsHeadless())
        GTEST_SKIP() << "needs a display";
    // Click the list open, click its third item, then Enter presses OK.
    g_OnInit = [](HWND a_Dialog) {
        PlatformInjectMouseButton(a_Dialog, 1, true, 100, 35);
        PlatformInjectMouseButton(a_Dialog, 1, false, 100, 35);
        PlatformInjectMouseButton(a_Dialog, 1, true, 100, 50 + 2 * 16 + 4);
        PlatformInjectMouseButton(a_Dialog, 1, false, 100, 50 + 2 * 16 + 4);
        PlatformInjectKey(a_Dialog, VK_RETURN, true);
        PlatformInjectKey(a_Dialog, VK_RETURN, false);
    };
    EXPECT_EQ(Run(), 12);

    // From OK, Tab reaches Cancel and then the list; Down twice and Up once
    // select the second item; Enter in a list presses the default button.
    g_OnInit = [](HWND a_Dialog) {
        for (const int key : {VK_TAB, VK_TAB, VK_DOWN, VK_DOWN, VK_UP})
        {
            PlatformInjectKey(a_Dialog, key, true);
            PlatformInjectKey(a_Dialog, key, false);
        }
        PlatformInjectKey(a_Dialog, VK_RETURN, true);
    };
    EXPECT_EQ(Run(), 11);
    // Escape cancels.
    g_OnInit = [](HWND a_Dialog) { PlatformInjectKey(a_Dialog, VK_ESCAPE, true); };
    EXPECT_EQ(Run(), -1);
}
} // namespace
