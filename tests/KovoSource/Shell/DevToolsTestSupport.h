// Test helpers of the debug keys and the console: the framework's
// application with the smallest game, its window and the software driver,
// in a child process of its own (the window and the engine wrapper are made
// once per process); keys go through the window's real message queue.
#pragma once

#include "IKovoHUD.h"
#include "IKovoPlayerGameProperties.h"
#include "IMkPlayerProperties.h"
#include "KovoApplication.h"
#include "ShellTestGame.h"
#include "PlayerTestSupport.h"
#include "KovoEngine.h"
#include "KovoInput.h"

#include "NaloAssert.h"
#include "NaloMainWindow.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "Window/PlatformWindowTesting.h"

#include "EngineTestSupport.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace devtoolstest
{
using enginetest::CollectTrace;
using enginetest::g_Traces;

class CTestInput : public CKovoInput
{
public:
    Vec3d GetMovement(bool& a_Moving) override
    {
        a_Moving = false;
        return Vec3d{0.0f, 0.0f, 0.0f};
    }
    Vec3d GetExtraVector() override { return Vec3d{0.0f, 0.0f, 0.0f}; }
    // The ToggleConsole action, answered once when set.
    bool IsToggleConsolePressed() override { return std::exchange(s_ToggleConsole, false); }
    static inline bool s_ToggleConsole = false;
    // The quit action, from this pass of message processing on.
    bool IsQuitPressed() override { return ++m_Passes >= s_QuitAtPass; }
    int m_Passes = 0;
    static inline int s_QuitAtPass = 1000000000;
};

// The player's parts the debug commands reach through the game: game
// properties with god mode and a skill mask, and a display with modes and a
// crosshair.
class CRecordingProperties : public IKovoPlayerGameProperties, public IMkPlayerProperties
{
public:
    bool IsGodMode() override { return m_God; }
    void SetGodMode(bool a_On) override { m_God = a_On; }
    void GiveAll() override {}
    void GiveAllButKeys() override {}
    bool HasKeyItem(const std::string&) const override { return false; }
    bool GiveKeyItem(const std::string&) override { return false; }
    void EnableWeapons(bool) override {}
    void LooseAllWeapons() override {}
    void SetRespawnPoint(const Vec3d&, float) override {}
    Vec3d GetRespawnPosition() override { return Vec3d{0.0f, 0.0f, 0.0f}; }
    float GetRespawnAngle() override { return 0.0f; }
    int GetSkills() override { return m_Skills; }
    void AddSkills(int a_Skills) override { m_Skills |= a_Skills; }
    void RemoveSkills(int a_Skills) override { m_Skills &= ~a_Skills; }

    bool m_God = false;
    int m_Skills = 0;
};

class CRecordingHUD : public IKovoHUD
{
public:
    void Draw(CKovoEngine&) override {}
    void NextDisplayMode() override { ++m_ModeSteps; }
    float ChangeCrosshairRadius(float a_Delta) override { return m_Radius += a_Delta; }

    int m_ModeSteps = 0;
    float m_Radius = 5.0f;
};

// The smallest game, handing out the recording player parts; a level it
// loads makes the framework player of the player tests.
class CTestGame : public CShellTestGame
{
public:
    CKovoGO* DoCreatePlayer() override { return new playertest::CTestPlayer; }
    IKovoPlayerGameProperties* GetPlayerGameProperties(CKovoGO&) override { return &m_Properties; }
    IKovoHUD* GetPlayerHUD(CKovoGO&) override { return &m_HUD; }

    CRecordingProperties m_Properties;
    CRecordingHUD m_HUD;
};

class CTestApplication : public CKovoApplication
{
public:
    CTestApplication() : CKovoApplication("Test") {}
    using CKovoApplication::Initialize;
    using CKovoApplication::InitializeEngine;
    using CKovoApplication::InitializeWindow;

protected:
    CKovoGame* DoCreateGame() override { return new CTestGame; }
    CKovoInput* DoCreateInput() override { return new CTestInput; }
};

// The picture the software driver showed last.
struct Picture
{
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<uint32_t> m_Pixels;

    bool Read() { return enginetest::ReadShownPicture(m_Pixels, m_Width, m_Height); }
    // Lit (not black) pixels in the rows y0 .. y1 - 1.
    int LitPixels(int a_Y0, int a_Y1) const
    {
        int lit = 0;
        for (int y = std::max(a_Y0, 0); y < std::min(a_Y1, m_Height); ++y)
            for (int x = 0; x < m_Width; ++x)
                if ((m_Pixels[static_cast<size_t>(y) * m_Width + x] & 0xFFFFFF) != 0)
                    ++lit;
        return lit;
    }
};

class DevToolsTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_Dareved = "[Debug]\r\nDebugSecretCommands=1\r\n";
        kovotest::WriteFile(m_Folder / "Settings" / "Computer.ini",
                            "[Display]\r\nAutoSelectDriver=1\r\nForceSelectWindowedMode=1\r\n"
                            "[Sound]\r\nAllowed=0\r\n");
        std::filesystem::create_directories(m_Folder / "Bitmaps");
        enginetest::WriteBitmap(m_Folder, "hidefog.bmp", 8, 8, 0x808080);
        std::filesystem::copy_file(SOFTDRV_LIBRARY, m_Folder / "SoftDrv.so");
    }

    // In a child: the application with its window and engine, a_Body, then
    // the application freed (its settings written back).
    void WithApplication(const std::function<void(CTestApplication&)>& a_Body)
    {
        kovotest::WriteFile(m_Folder / "DAREVED.INI", m_Dareved);
        const int status = kovotest::RunInChild(m_Folder, [&] {
            CNaloSetting::SetDefaultIniFileName(".\\DAREVED.INI");
            SetNaloAssertHandler(kovotest::RecordingHandler);
            g_Traces.clear();
            AddTraceSink(CollectTrace);
            auto* application = new CTestApplication;
            application->Initialize();
            application->InitializeDebugKeys();
            application->InitializeWindow();
            bool cancelled = false;
            ASSERT_TRUE(application->InitializeEngine(cancelled));
            application->GetMainWindow().Show();
            application->GetMainWindow().SetActiveInputHandle(application->GetInput().GetInputHandle());
            try
            {
                a_Body(*application);
            }
            catch (const std::exception& e)
            {
                ADD_FAILURE() << "exception: " << e.what();
            }
            CKovoApplication::FreeInstance(*application);
            RemoveTraceSink(CollectTrace);
        });
        EXPECT_EQ(status, 0);
    }

    std::string m_Dareved;
};

inline HWND Window()
{
    return CNaloMainWindow::Instance()->GetWindowHandle();
}

// A key goes down or up at the main window.
inline void Key(int a_VirtualKey, bool a_Down)
{
    ASSERT_TRUE(PlatformInjectKey(Window(), a_VirtualKey, a_Down));
}

// Message processing until no message waits (with DirectInput it takes one
// message per call).
inline void Drain(CKovoApplication& a_Application, std::string& a_Text)
{
    MSG waiting{};
    for (int i = 0; i < 100000; ++i)
    {
        a_Application.ProcessMessages(true, a_Text);
        if (PeekMessageA(&waiting, Window(), 0, 0, PM_NOREMOVE) == 0)
            return;
    }
}

// One pass of the run loop's key handling: the waiting messages (key
// messages reach the debug keys or the open console), then the polled keys.
// True when a command ran and reported success.
inline bool Pass(CKovoApplication& a_Application, std::string& a_Text)
{
    Drain(a_Application, a_Text);
    return a_Application.HandleDebugKeys(nullptr, a_Text);
}

// A key pressed alone (or with the modifier held around it) and let go,
// with a pass while it is down and one after.
inline std::string Press(CKovoApplication& a_Application, int a_VirtualKey, int a_Modifier = 0)
{
    std::string text = "-";
    if (a_Modifier != 0)
        Key(a_Modifier, true);
    Key(a_VirtualKey, true);
    Pass(a_Application, text);
    Key(a_VirtualKey, false);
    if (a_Modifier != 0)
        Key(a_Modifier, false);
    std::string after = text;
    Pass(a_Application, after);
    EXPECT_EQ(after, text) << "a command fired after the key went up";
    return text;
}
} // namespace devtoolstest
