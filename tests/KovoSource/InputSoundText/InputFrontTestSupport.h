// A fixture for the input front: a temporary data folder with a Settings
// folder, the key-name table read there, failed checks caught with their
// expression, a settable millisecond counter, and helpers that hold keys
// through the main window's real event queue.
#pragma once

#include "InputTestSupport.h"

#include "AssertTestSupport.h"
#include "KovoClock.h"
#include "KovoInputActions.h"
#include "KovoKeyName.h"

#include "NaloAssert.h"
#include "NaloIniFileSystem.h"

#include "Input/PlatformJoystick.h"
#include "Runtime/PlatformProfile.h"

#include <filesystem>
#include <string>

namespace inputfront
{
inline int g_Now = 0;
inline DWORD FakeNow()
{
    return static_cast<DWORD>(g_Now);
}
} // namespace inputfront

class InputFrontTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        std::filesystem::create_directory(m_Folder / "Settings");
        SetNaloAssertHandler(&kovotest::RecordingHandler);
        inputfront::g_Now = 0;
        CKovoClock::SetTimeSource(&inputfront::FakeNow);
    }

    void TearDown() override
    {
        if (m_Fake >= 0)
            PlatformJoystickDetachFake(m_Fake);
        CKovoClock::SetTimeSource(nullptr);
        SetKeyDisplayTextSource(nullptr);
        SetNaloAssertHandler(&DefaultNaloAssertHandler);
        InputTest::TearDown();
        CNaloIniFileSystem::DeleteInstance();
    }

    // A virtual joystick with its stick at rest, to attach before the main
    // window is made (which looks for joysticks then).
    void AttachJoystick()
    {
        m_Fake = PlatformJoystickAttachFake(2, 10);
        ASSERT_EQ(m_Fake, 0);
        PlatformJoystickSetFakeAxis(m_Fake, 0, 32767);
        PlatformJoystickSetFakeAxis(m_Fake, 1, 32767);
    }

    // The settings files of the temporary data folder.
    std::filesystem::path GameIni() const { return m_Folder / "Settings" / "GAME.INI"; }
    std::filesystem::path PlayerIni() const { return m_Folder / "Settings" / "Player1.ini"; }

    // Writes GAME.INI (and, when given, Player1.ini) and rereads the key-name
    // table, as a fresh start of the program would.
    void StartWith(const std::string& a_GameIni, const std::string& a_PlayerIni = std::string())
    {
        CNaloIniFileSystem::DeleteInstance();
        kovotest::WriteFile(GameIni(), a_GameIni);
        if (!a_PlayerIni.empty())
            kovotest::WriteFile(PlayerIni(), a_PlayerIni);
        LoadKeyNames();
    }

    // Holds (or lets go of) a key by its virtual-key code through the window's queue.
    static void Key(CNaloMainWindow& a_Window, int a_VirtualKey, bool a_Down)
    {
        ASSERT_TRUE(PlatformInjectKey(a_Window.GetWindowHandle(), a_VirtualKey, a_Down));
        Pump(a_Window);
        a_Window.UpdateMouse();
    }

    // The value of a_Key in a_Section of a settings file, as the file holds it.
    static std::string IniValue(const std::filesystem::path& a_File, const std::string& a_Section,
                                const std::string& a_Key)
    {
        char buffer[600];
        GetPrivateProfileStringA(a_Section.c_str(), a_Key.c_str(), "<missing>", buffer, sizeof(buffer),
                                 a_File.string().c_str());
        return buffer;
    }

    int m_Fake = -1;
};
