// The class-based DirectInput wrapper: result texts, the result check, the
// singleton over the main window, device enumeration, keyboard and mouse.
#include "InputTestSupport.h"

#include "NaloDirectInputKeyboard.h"
#include "NaloDirectInputMouse.h"
#include "NaloException.h"

#include <memory>

namespace
{
// Adds nothing to InputTest; it only groups the class-wrapper tests under their own name.
class DirectInputWrapper : public InputTest
{
};

// Each known result code maps to a fixed text, compared exactly as returned. Codes without an
// entry, including the success values 0 and 1, give "undefined error".
TEST_F(DirectInputWrapper, EachResultHasItsText)
{
    struct Case
    {
        uint32_t m_Code;
        const char* m_Text;
    };
    const Case cases[] = {
        {0x8000000Au, "Data is not yet availabl"},
        {0x80004005u, "An undetermined error occurred inside direct input subsystem"},
        {0x80040207u, "The device is not buffered. Set the DIPROP_BUFFERSIZE property to enable bufferin"},
        {0x8007001Eu, "Access to the input device has been lost. It must be reacquired"},
        {0x800700AAu, "the operation can not be performed while the device is ACQUIRED"},
        {0x800704DFu, "the (direct input) object was already initialized"},
        {0x80040208u, "the parameters were updated in memory, but not downloaded to the device (it doesn't "
                      "support updating while playing)"},
        {0u, "undefined error"},
        {1u, "undefined error"},
        {0x88780078u, "undefined error"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CNaloDirectInput::GetErrorText(static_cast<HRESULT>(c.m_Code)), c.m_Text) << std::hex << c.m_Code;
    EXPECT_STREQ(CNaloDirectInput::GetErrorText(DIERR_NOTACQUIRED),
                 "The operation cannot be performed unless the device is acquired");
}

TEST_F(DirectInputWrapper, TheCheckPassesSuccessAndReportsFailure)
{
    // NALO_DI_CHECK returns true for any success code without reporting. A failure code reports
    // "ErrDesc: " followed by the result text, then throws.
    EXPECT_TRUE(NALO_DI_CHECK(DI_OK));
    EXPECT_TRUE(NALO_DI_CHECK(DI_NOEFFECT)); // a success code, not a failure
    EXPECT_TRUE(Reports().empty());
    EXPECT_THROW(NALO_DI_CHECK(DIERR_INPUTLOST), CNaloException);
    EXPECT_TRUE(HasReport("ErrDesc: Access to the input device has been lost. It must be reacquired"));
}

TEST_F(DirectInputWrapper, MadeOverTheMainWindowWithItsDevices)
{
    // The singleton takes its window handle from the main window made by MakeWindow, and every
    // Instance call returns the same object.
    CNaloMainWindow& window = MakeWindow();
    CNaloDirectInput& directInput = CNaloDirectInput::Instance();
    EXPECT_EQ(&CNaloDirectInput::Instance(), &directInput);
    EXPECT_EQ(directInput.GetWindowHandle(), window.GetWindowHandle());
    directInput.EnumDevices(0, DIEDFL_ATTACHEDONLY);
    ASSERT_EQ(directInput.GetDevices().size(), 2u);

    {
        CNaloDirectInputKeyboard keyboard;
        EXPECT_EQ(keyboard.GetCaps().dwSize, 44u);
        EXPECT_NE(keyboard.GetDevice2(), nullptr);
        PlatformInjectKey(window.GetWindowHandle(), VK_ESCAPE, true);
        Pump(window);
        EXPECT_TRUE(keyboard.IsKeyDown(DIK_ESCAPE));
        EXPECT_FALSE(keyboard.IsKeyDown(DIK_1));
        // An index of 300 yields false here, whereas DInput_IsKeyDown throws for out-of-range
        // keys.
        EXPECT_FALSE(keyboard.IsKeyDown(300));

        CNaloDirectInputMouse mouse;
        PlatformInjectMouseMove(window.GetWindowHandle(), 10, 10, 4, 2);
        PlatformInjectMouseButton(window.GetWindowHandle(), 1, true, 10, 10);
        Pump(window);
        mouse.Update();
        PlatformInjectMouseMove(window.GetWindowHandle(), 13, 10, 3, 0);
        Pump(window);
        mouse.Update();
        // GetX and GetY sum every update's delta: 4+3=7 and 2+0=2. GetDx and GetDy hold only the
        // last update's 3 and 0.
        EXPECT_EQ(mouse.GetX(), 7);
        EXPECT_EQ(mouse.GetY(), 2);
        EXPECT_EQ(mouse.GetDx(), 3);
        EXPECT_EQ(mouse.GetDy(), 0);
        // A pressed button reads 128 and a released one 0. Index 32, past the last button index 31
        // checked, also reads 0 rather than failing.
        EXPECT_EQ(mouse.GetButton(0), 128);
        EXPECT_EQ(mouse.GetButton(1), 0);
        EXPECT_EQ(mouse.GetButton(31), 0);
        EXPECT_EQ(mouse.GetButton(32), 0);
    }
    EXPECT_TRUE(Reports().empty());
    CNaloDirectInput::FreeInstance();
    EXPECT_FALSE(CNaloDirectInput::Exists());
}

TEST_F(DirectInputWrapper, MissingDirectInputIsReportedAndAsserted)
{
    CNaloMainWindow& window = MakeWindow();
    PlatformDirectInputSetAvailable(false);
    // A direct construction throws when DirectInput is unavailable, or when the instance or window
    // handle is null. Afterwards Instance throws too and no singleton exists.
    EXPECT_THROW(CNaloDirectInput(m_Instance, window.GetWindowHandle()), CNaloException);
    EXPECT_TRUE(HasReport("ErrDesc: An undetermined error occurred inside direct input subsystem"));
    EXPECT_THROW(CNaloDirectInput(nullptr, window.GetWindowHandle()), CNaloException);
    EXPECT_THROW(CNaloDirectInput(m_Instance, nullptr), CNaloException);
    EXPECT_THROW(CNaloDirectInput::Instance(), CNaloException);
    EXPECT_FALSE(CNaloDirectInput::Exists());
}
} // namespace
