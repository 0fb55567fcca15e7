// A fixture for the main window and input tests: a temporary folder, the
// error reports and trace lines caught, and everything made put away after.
#pragma once

#include "NaloApplicationHooks.h"
#include "NaloDInput.h"
#include "NaloDirectInput.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Input/PlatformDirectInput.h"
#include "Library/PlatformLibrary.h"
#include "Window/PlatformWindowTesting.h"

#include "UtilityTestSupport.h"

#include <string>
#include <vector>

// A fixture whose set-up clears the caught reports and traces and installs the hooks that fill
// them. Its tear-down frees whatever input and window objects a test left, checks that no
// DirectInput objects are still live, and puts the hooks and the availability flag back.
class InputTest : public kovotest::TempFolderTest
{
public:
    // A function-local static, because CatchReport is a plain function pointer given to a hook and
    // cannot reach a fixture instance.
    static std::vector<std::string>& Reports()
    {
        static std::vector<std::string> s_Reports;
        return s_Reports;
    }
    static std::vector<std::string>& Traces()
    {
        static std::vector<std::string> s_Traces;
        return s_Traces;
    }
    static bool HasReport(const std::string& a_Text)
    {
        for (const std::string& report : Reports())
            if (report == a_Text)
                return true;
        return false;
    }
    // rfind with position 0 only matches at the start, so this checks whether a trace begins with
    // a_Start.
    static bool HasTrace(const std::string& a_Start)
    {
        for (const std::string& trace : Traces())
            if (trace.rfind(a_Start, 0) == 0)
                return true;
        return false;
    }

protected:
    static void CatchReport(const char*, int, const std::string& a_Message) { Reports().push_back(a_Message); }
    // A null text is stored as an empty string, since building a std::string from null is
    // undefined.
    static void CatchTrace(const char* a_Text) { Traces().push_back(a_Text != nullptr ? a_Text : ""); }

    void SetUp() override
    {
        kovotest::TempFolderTest::SetUp();
        // Clearing before the hooks are installed keeps lines from an earlier test out of this
        // one.
        Reports().clear();
        Traces().clear();
        SetNaloReportErrorAtHook(&CatchReport);
        AddTraceSink(&CatchTrace);
        m_Instance = GetModuleHandleA(nullptr);
    }

    void TearDown() override
    {
        // Each object is freed only when it exists, so tests that never made the input or the
        // window also pass.
        if (CNaloDirectInput::Exists())
            CNaloDirectInput::FreeInstance();
        if (CNaloMainWindow::Instance() != nullptr)
            CNaloMainWindow::FreeInstance(*CNaloMainWindow::Instance());
        DInput_ReleaseDevices();
        // After everything is released, any DirectInput object still alive fails the test.
        EXPECT_EQ(PlatformDirectInputLiveObjects(), 0);
        // Restores the availability that a test may have switched off, so the next test starts
        // with DirectInput available.
        PlatformDirectInputSetAvailable(true);
        PlatformWindowShutdown();
        SetNaloQuitHook(nullptr);
        SetNaloUseDirectInputHook(nullptr);
        RemoveTraceSink(&CatchTrace);
        SetNaloReportErrorAtHook(nullptr);
        kovotest::TempFolderTest::TearDown();
    }

    // Makes the main window; ShowWindow inside activates it at once.
    CNaloMainWindow& MakeWindow(bool a_Windowed = true, int a_Width = 320, int a_Height = 200)
    {
        CNaloMainWindow& window = CNaloMainWindow::CreateInstance();
        EXPECT_TRUE(window.Create(m_Instance, "KovoInputTest", a_Width, a_Height, a_Windowed));
        return window;
    }

    // Takes every waiting message through the window's pump.
    static int Pump(CNaloMainWindow& a_Window)
    {
        MSG msg;
        int count = 0;
        // The cap of 200 ends the loop even if the window keeps producing messages.
        while (count < 200 && a_Window.ProcessMessage(msg))
            ++count;
        return count;
    }

    HINSTANCE m_Instance = nullptr;
};
