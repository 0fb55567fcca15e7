// DirectInput: creation results, keyboard state by DIK code, mouse motion and
// buttons, cooperative levels, acquisition and the input lost on deactivation.
#include "Input/PlatformDirectInput.h"
#include "Library/PlatformLibrary.h"
#include "Window/PlatformWindowTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
LRESULT Procedure(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    return DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
}

class PlatformDirectInput : public ::testing::Test
{
protected:
    // Each test gets a fresh class, a shown window that foreground devices can be acquired for,
    // and a DirectInput object of version 0x700.
    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = "DInputTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        m_Window = CreateWindowExA(0, "DInputTest", "DInputTest", 0, 0, 0, 320, 200, nullptr, nullptr, m_Instance,
                                   nullptr);
        ASSERT_NE(m_Window, nullptr);
        ShowWindow(m_Window, SW_SHOWNORMAL);
        ASSERT_EQ(DirectInputCreateA(m_Instance, 0x700, &m_DirectInput, nullptr), DI_OK);
    }

    void TearDown() override
    {
        // Devices are released before the DirectInput object, and the live-object count must then
        // be 0, so every test has to balance its references.
        if (m_Keyboard != nullptr)
            m_Keyboard->Release();
        if (m_Mouse != nullptr)
            m_Mouse->Release();
        if (m_DirectInput != nullptr)
            m_DirectInput->Release();
        EXPECT_EQ(PlatformDirectInputLiveObjects(), 0);
        // Availability is turned back on in case a test switched it off, and the window layer is
        // shut down so the next SetUp can register the same class name again.
        PlatformDirectInputSetAvailable(true);
        PlatformWindowShutdown();
    }

    void MakeKeyboard()
    {
        // The keyboard is non-exclusive and foreground, so it reads state without taking over the
        // window's key messages.
        ASSERT_EQ(m_DirectInput->CreateDevice(GUID_SysKeyboard, &m_Keyboard, nullptr), DI_OK);
        ASSERT_EQ(m_Keyboard->SetCooperativeLevel(m_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        ASSERT_EQ(m_Keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    }

    void MakeMouse()
    {
        ASSERT_EQ(m_DirectInput->CreateDevice(GUID_SysMouse, &m_Mouse, nullptr), DI_OK);
        // The mouse is exclusive and foreground; the MouseReportsMotionSinceTheLastReadAndButtons
        // test shows the window then gets no mouse messages.
        ASSERT_EQ(m_Mouse->SetCooperativeLevel(m_Window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        ASSERT_EQ(m_Mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
        DIPROPDWORD property{};
        // dwSize and dwHeaderSize must be filled in; the LevelsAndFormatsAreChecked test shows
        // that a wrong header size is refused.
        property.diph.dwSize = sizeof(DIPROPDWORD);
        property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        property.diph.dwHow = DIPH_DEVICE;
        property.dwData = 16;
        ASSERT_EQ(m_Mouse->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DI_OK);
        // The same header is reused for the second property, with only the value changed to
        // relative axes.
        property.dwData = DIPROPAXISMODE_REL;
        ASSERT_EQ(m_Mouse->SetProperty(DIPROP_AXISMODE, &property.diph), DI_OK);
    }

    // Delivers what the window layer queued (activation messages and the like).
    void Drain()
    {
        MSG msg;
        // Draining is capped at 100 messages, so a queue that keeps refilling cannot hang the
        // test.
        for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageA(&msg);
    }

    // Any non-null instance is accepted; CreationResults shows that a null one is refused.
    HINSTANCE m_Instance = reinterpret_cast<HINSTANCE>(0x400000);
    HWND m_Window = nullptr;
    LPDIRECTINPUTA m_DirectInput = nullptr;
    LPDIRECTINPUTDEVICEA m_Keyboard = nullptr;
    LPDIRECTINPUTDEVICEA m_Mouse = nullptr;
};

TEST_F(PlatformDirectInput, CreationResults)
{
    // The output starts as a non-null value so the test can see that a failure writes nullptr into
    // it.
    LPDIRECTINPUTA other = reinterpret_cast<LPDIRECTINPUTA>(0x1);
    EXPECT_EQ(DirectInputCreateA(nullptr, 0x700, &other, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(other, nullptr);
    // For the values tested, 0x800 returns DIERR_OLDDIRECTINPUTVERSION and 0x200 returns
    // DIERR_BETADIRECTINPUTVERSION; only 0x700 succeeds.
    EXPECT_EQ(DirectInputCreateA(m_Instance, 0x800, &other, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(DirectInputCreateA(m_Instance, 0x200, &other, nullptr), DIERR_BETADIRECTINPUTVERSION);
    // A non-null outer object asks for aggregation, which is refused.
    EXPECT_EQ(DirectInputCreateA(m_Instance, 0x700, &other, m_DirectInput), DIERR_NOAGGREGATION);
    // With availability switched off, creation fails generically and still clears the output; it
    // is switched on again straight away.
    PlatformDirectInputSetAvailable(false);
    EXPECT_EQ(DirectInputCreateA(m_Instance, 0x700, &other, nullptr), DIERR_GENERIC);
    EXPECT_EQ(other, nullptr);
    PlatformDirectInputSetAvailable(true);

    LPDIRECTINPUTDEVICEA device = nullptr;
    // A GUID that names no device gives DIERR_DEVICENOTREG and a null device.
    const GUID unknown = {0x12345678, 0, 0, {0}};
    EXPECT_EQ(m_DirectInput->CreateDevice(unknown, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);

    // The version-2 interface is the same device with one more reference.
    MakeKeyboard();
    LPDIRECTINPUTDEVICE2A device2 = nullptr;
    ASSERT_EQ(m_Keyboard->QueryInterface(IID_IDirectInputDevice2A, reinterpret_cast<LPVOID*>(&device2)), S_OK);
    // QueryInterface added one reference, so releasing it leaves 1, the keyboard's own.
    EXPECT_EQ(device2->Release(), 1u);
    DIDEVCAPS caps{};
    EXPECT_EQ(m_Keyboard->GetCapabilities(&caps), DIERR_INVALIDPARAM); // size not set
    caps.dwSize = sizeof(caps);
    EXPECT_EQ(m_Keyboard->GetCapabilities(&caps), DI_OK);
    // The low byte of dwDevType holds the device type.
    EXPECT_EQ(caps.dwDevType & 0xFF, DIDEVTYPE_KEYBOARD);

    int found = 0;
    // The lambda captures nothing, so it converts to the plain callback pointer that EnumDevices
    // takes; it counts through the context pointer.
    auto count = [](LPCDIDEVICEINSTANCEA, LPVOID a_Context) -> BOOL {
        ++*static_cast<int*>(a_Context);
        return DIENUM_CONTINUE;
    };
    EXPECT_EQ(m_DirectInput->EnumDevices(0, count, &found, DIEDFL_ATTACHEDONLY), DI_OK);
    // With no type filter, both the keyboard and the mouse are reported; the mouse filter leaves
    // only the mouse.
    EXPECT_EQ(found, 2);
    found = 0;
    EXPECT_EQ(m_DirectInput->EnumDevices(DIDEVTYPE_MOUSE, count, &found, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_EQ(found, 1);
}

TEST_F(PlatformDirectInput, KeyboardStateByDikCode)
{
    MakeKeyboard();
    BYTE keys[256];
    // Reading before Acquire fails; a second Acquire has no effect, and the data format cannot
    // change while the device is acquired.
    EXPECT_EQ(m_Keyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
    ASSERT_EQ(m_Keyboard->Acquire(), DI_OK);
    EXPECT_EQ(m_Keyboard->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(m_Keyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);

    // Each case pairs a virtual key and its extended flag with the DIK index it must light up:
    // plain VK_SHIFT reads as left shift, while extended VK_CONTROL, VK_RETURN and VK_MENU read as
    // right control, keypad Enter and right Alt.
    const struct
    {
        int m_VirtualKey;
        bool m_Extended;
        int m_Dik;
    } keyCases[] = {
        {'A', false, DIK_A},           {'Q', false, DIK_Q},           {'0', false, DIK_0},
        {VK_SHIFT, false, DIK_LSHIFT}, {VK_RSHIFT, false, DIK_RSHIFT}, {VK_CONTROL, true, DIK_RCONTROL},
        {VK_RETURN, true, DIK_NUMPADENTER}, {VK_LEFT, false, DIK_LEFT}, {VK_NUMPAD4, false, DIK_NUMPAD4},
        {VK_DIVIDE, false, DIK_DIVIDE}, {VK_OEM_1, false, DIK_SEMICOLON}, {VK_F12, false, DIK_F12},
        {VK_PAUSE, false, DIK_PAUSE}, {VK_SNAPSHOT, false, DIK_SYSRQ}, {VK_MENU, true, DIK_RMENU},
    };
    for (const auto& key : keyCases)
    {
        SCOPED_TRACE(key.m_Dik);
        ASSERT_TRUE(PlatformInjectKey(nullptr, key.m_VirtualKey, true, key.m_Extended));
        // The buffer is cleared before every read, so a leftover 0x80 cannot pass the check.
        std::memset(keys, 0, sizeof(keys));
        ASSERT_EQ(m_Keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
        EXPECT_EQ(keys[key.m_Dik], 0x80);
        int down = 0;
        for (BYTE value : keys)
            down += value != 0;
        // Exactly one entry may be non-zero, so a key is never reported under a second code as
        // well.
        EXPECT_EQ(down, 1);
        ASSERT_TRUE(PlatformInjectKey(nullptr, key.m_VirtualKey, false, key.m_Extended));
        ASSERT_EQ(m_Keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
        EXPECT_EQ(keys[key.m_Dik], 0);
    }
    // The state buffer must be the full 256 bytes; a 16-byte size or a null buffer is refused.
    EXPECT_EQ(m_Keyboard->GetDeviceState(16, keys), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_Keyboard->GetDeviceState(sizeof(keys), nullptr), DIERR_INVALIDPARAM);

    // A second Unacquire has no effect, and reads fail again once the device is released.
    EXPECT_EQ(m_Keyboard->Unacquire(), DI_OK);
    EXPECT_EQ(m_Keyboard->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(m_Keyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
}

TEST_F(PlatformDirectInput, DeactivationLosesTheInputUntilReacquired)
{
    MakeKeyboard();
    MakeMouse();
    ASSERT_EQ(m_Keyboard->Acquire(), DI_OK);
    ASSERT_EQ(m_Mouse->Acquire(), DI_OK);

    // Losing focus makes the next read on each acquired device report DIERR_INPUTLOST, before any
    // queued message is delivered.
    PlatformInjectFocus(m_Window, false);
    BYTE keys[256];
    DIMOUSESTATE mouse;
    EXPECT_EQ(m_Keyboard->GetDeviceState(sizeof(keys), keys), DIERR_INPUTLOST);
    EXPECT_EQ(m_Mouse->GetDeviceState(sizeof(mouse), &mouse), DIERR_INPUTLOST);
    Drain();
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    // Foreground devices cannot be taken while the window is in the background.
    EXPECT_EQ(m_Keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(m_Mouse->Acquire(), DIERR_OTHERAPPHASPRIO);

    // After focus returns and the activation messages are delivered, both devices can be acquired
    // and read again.
    PlatformInjectFocus(m_Window, true);
    Drain();
    EXPECT_EQ(m_Keyboard->Acquire(), DI_OK);
    EXPECT_EQ(m_Mouse->Acquire(), DI_OK);
    EXPECT_EQ(m_Keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    EXPECT_EQ(m_Mouse->GetDeviceState(sizeof(mouse), &mouse), DI_OK);
}

TEST_F(PlatformDirectInput, MouseReportsMotionSinceTheLastReadAndButtons)
{
    MakeMouse();
    // The last two arguments are the motion; 100, 100 arrives before Acquire and must not be
    // counted.
    PlatformInjectMouseMove(m_Window, 50, 50, 100, 100); // before acquiring: not counted
    Drain();
    ASSERT_EQ(m_Mouse->Acquire(), DI_OK);
    PlatformInjectMouseMove(m_Window, 55, 47, 5, -3);
    PlatformInjectMouseMove(m_Window, 57, 48, 2, 1);
    PlatformInjectMouseButton(m_Window, 1, true, 57, 48);
    PlatformInjectMouseButton(m_Window, 3, true, 57, 48);
    PlatformInjectMouseWheel(m_Window, 1);
    DIMOUSESTATE state;
    ASSERT_EQ(m_Mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    // Only the motion after Acquire counts: 5 + 2 gives lX 7 and -3 + 1 gives lY -2.
    EXPECT_EQ(state.lX, 7);
    EXPECT_EQ(state.lY, -2);
    // Buttons 1 and 3 show up as left and right, and one wheel step gives WHEEL_DELTA.
    EXPECT_EQ(state.lZ, WHEEL_DELTA);
    EXPECT_EQ(state.rgbButtons[0], 0x80); // left
    EXPECT_EQ(state.rgbButtons[1], 0x80); // right
    EXPECT_EQ(state.rgbButtons[2], 0);    // middle
    // A second read returns zero motion, because motion is counted since the last read, while held
    // buttons stay down.
    ASSERT_EQ(m_Mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_EQ(state.lZ, 0);
    EXPECT_EQ(state.rgbButtons[0], 0x80);

    // An exclusive mouse sends the window no mouse messages.
    MSG msg;
    // Every queued message is checked, capped at 100, to show that none is in the mouse range.
    for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
    {
        EXPECT_FALSE(msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) << msg.message;
        DispatchMessageA(&msg);
    }

    // Properties and levels cannot change while acquired.
    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 32};
    EXPECT_EQ(m_Mouse->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DIERR_ACQUIRED);
    EXPECT_EQ(m_Mouse->SetCooperativeLevel(m_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_ACQUIRED);
    // Twelve bytes is smaller than DIMOUSESTATE, so the read is refused.
    EXPECT_EQ(m_Mouse->GetDeviceState(12, &state), DIERR_INVALIDPARAM);
    ASSERT_EQ(m_Mouse->Unacquire(), DI_OK);
    EXPECT_EQ(m_Mouse->GetProperty(DIPROP_BUFFERSIZE, &property.diph), DI_OK);
    EXPECT_EQ(property.dwData, 16u);
}

TEST_F(PlatformDirectInput, PlacingTheCursorIsNoMouseMotion)
{
    // This mouse is non-exclusive; moving the cursor with SetCursorPos must add no motion, and
    // only the injected step of 1 is reported.
    ASSERT_EQ(m_DirectInput->CreateDevice(GUID_SysMouse, &m_Mouse, nullptr), DI_OK);
    ASSERT_EQ(m_Mouse->SetCooperativeLevel(m_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(m_Mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    ASSERT_EQ(m_Mouse->Acquire(), DI_OK);
    SetCursorPos(160, 100);
    PlatformInjectMouseMove(m_Window, 161, 100, 1, 0);
    DIMOUSESTATE state;
    ASSERT_EQ(m_Mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 1);
    EXPECT_EQ(state.lY, 0);
}

TEST_F(PlatformDirectInput, LevelsAndFormatsAreChecked)
{
    ASSERT_EQ(m_DirectInput->CreateDevice(GUID_SysKeyboard, &m_Keyboard, nullptr), DI_OK);
    // Acquire needs a data format first. Exclusive together with non-exclusive is invalid, an
    // exclusive background keyboard is unsupported, and an unknown window handle gives E_HANDLE.
    EXPECT_EQ(m_Keyboard->Acquire(), DIERR_INVALIDPARAM); // no data format yet
    EXPECT_EQ(m_Keyboard->SetCooperativeLevel(m_Window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(m_Keyboard->SetCooperativeLevel(m_Window, DISCL_EXCLUSIVE | DISCL_BACKGROUND), DIERR_UNSUPPORTED);
    EXPECT_EQ(m_Keyboard->SetCooperativeLevel(reinterpret_cast<HWND>(0x7777), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              E_HANDLE);
    // The data format must fit the device: a mouse format on the keyboard, a keyboard format on
    // the mouse and a null format are refused.
    EXPECT_EQ(m_Keyboard->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);
    EXPECT_EQ(m_Keyboard->SetDataFormat(nullptr), DIERR_INVALIDPARAM);

    ASSERT_EQ(m_DirectInput->CreateDevice(GUID_SysMouse, &m_Mouse, nullptr), DI_OK);
    EXPECT_EQ(m_Mouse->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM);
    // The extended mouse format is accepted as well.
    EXPECT_EQ(m_Mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 7};
    // Seven is not a valid axis mode, and a header size of 4 is refused whatever the property.
    EXPECT_EQ(m_Mouse->SetProperty(DIPROP_AXISMODE, &property.diph), DIERR_INVALIDPARAM);
    property.diph.dwHeaderSize = 4;
    EXPECT_EQ(m_Mouse->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DIERR_INVALIDPARAM);
}

TEST_F(PlatformDirectInput, OneExclusiveMouseAtATime)
{
    MakeMouse();
    ASSERT_EQ(m_Mouse->Acquire(), DI_OK);
    LPDIRECTINPUTDEVICEA second = nullptr;
    ASSERT_EQ(m_DirectInput->CreateDevice(GUID_SysMouse, &second, nullptr), DI_OK);
    ASSERT_EQ(second->SetCooperativeLevel(m_Window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(second->SetDataFormat(&c_dfDIMouse), DI_OK);
    // While one exclusive mouse is acquired, a second one cannot be acquired until the first
    // unacquires.
    EXPECT_EQ(second->Acquire(), DIERR_OTHERAPPHASPRIO);
    m_Mouse->Unacquire();
    EXPECT_EQ(second->Acquire(), DI_OK);
    second->Release(); // releasing an acquired device unacquires it
    // Releasing the acquired second mouse freed exclusive access, so the first can be acquired
    // again.
    EXPECT_EQ(m_Mouse->Acquire(), DI_OK);
}
} // namespace

namespace
{
// A main window the way the utility library drives it: devices made at the
// first activation, unacquired on deactivation, re-acquired on activation.
struct MainWindowDevices
{
    // The state is global because the window procedure has no other place to keep it; m_Creations
    // and m_AcquireResults let the test check what each activation did.
    LPDIRECTINPUTA m_DirectInput = nullptr;
    LPDIRECTINPUTDEVICEA m_Keyboard = nullptr;
    LPDIRECTINPUTDEVICEA m_Mouse = nullptr;
    int m_Creations = 0;
    std::vector<HRESULT> m_AcquireResults;
};
MainWindowDevices g_Devices;

LRESULT MainWindowProcedure(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam)
{
    if (a_Message == WM_ACTIVATE)
    {
        // The low word of wParam is WA_INACTIVE on deactivation and another value on activation.
        const bool active = LOWORD(a_WParam) != WA_INACTIVE;
        if (active && g_Devices.m_DirectInput == nullptr)
        {
            ++g_Devices.m_Creations;
            // Results of creation and setup are not checked here; only the Acquire results are
            // recorded for the test.
            DirectInputCreateA(GetModuleHandleA(nullptr), 0x700, &g_Devices.m_DirectInput, nullptr);
            g_Devices.m_DirectInput->CreateDevice(GUID_SysKeyboard, &g_Devices.m_Keyboard, nullptr);
            g_Devices.m_Keyboard->SetCooperativeLevel(a_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
            g_Devices.m_Keyboard->SetDataFormat(&c_dfDIKeyboard);
            g_Devices.m_AcquireResults.push_back(g_Devices.m_Keyboard->Acquire());
            g_Devices.m_DirectInput->CreateDevice(GUID_SysMouse, &g_Devices.m_Mouse, nullptr);
            g_Devices.m_Mouse->SetCooperativeLevel(a_Window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
            g_Devices.m_Mouse->SetDataFormat(&c_dfDIMouse);
            g_Devices.m_AcquireResults.push_back(g_Devices.m_Mouse->Acquire());
        }
        else if (active)
        {
            g_Devices.m_AcquireResults.push_back(g_Devices.m_Keyboard->Acquire());
            g_Devices.m_AcquireResults.push_back(g_Devices.m_Mouse->Acquire());
        }
        else if (g_Devices.m_DirectInput != nullptr)
        {
            // Deactivation only unacquires, and only once the devices exist, so a deactivation
            // before the first activation does nothing.
            g_Devices.m_Keyboard->Unacquire();
            g_Devices.m_Mouse->Unacquire();
        }
    }
    return DefWindowProcA(a_Window, a_Message, a_WParam, a_LParam);
}

TEST(PlatformDirectInputMainWindow, DevicesFollowActivation)
{
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProcedure;
    windowClass.lpszClassName = "Mirkel";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "Mirkel", "Mirkel", 0, 0, 0, 640, 480, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOCOPYBITS);
    // Showing the window sends the first activation, which creates both devices and acquires them,
    // giving two DI_OK results.
    ShowWindow(window, SW_SHOWNORMAL); // the first activation makes the devices
    UpdateWindow(window);
    SetFocus(window);
    ASSERT_EQ(g_Devices.m_Creations, 1);
    EXPECT_EQ(g_Devices.m_AcquireResults, (std::vector<HRESULT>{DI_OK, DI_OK}));

    auto pump = [] {
        MSG msg;
        for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            if (!TranslateMessage(&msg))
                DispatchMessageA(&msg);
    };
    BYTE keys[256];
    ASSERT_TRUE(PlatformInjectKey(nullptr, VK_SHIFT, true, false));
    pump();
    ASSERT_EQ(g_Devices.m_Keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    EXPECT_EQ(keys[DIK_LSHIFT], 0x80);

    PlatformInjectFocus(window, false);
    pump();
    // The procedure has already unacquired the keyboard on deactivation, so the read reports
    // DIERR_NOTACQUIRED instead of DIERR_INPUTLOST.
    EXPECT_EQ(g_Devices.m_Keyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
    PlatformInjectFocus(window, true);
    pump();
    // Reactivation reuses the existing devices: creations stay at 1 and two more DI_OK results are
    // added.
    EXPECT_EQ(g_Devices.m_Creations, 1);
    EXPECT_EQ(g_Devices.m_AcquireResults, (std::vector<HRESULT>{DI_OK, DI_OK, DI_OK, DI_OK}));
    PlatformInjectMouseMove(window, 0, 0, 3, 4);
    DIMOUSESTATE mouse;
    ASSERT_EQ(g_Devices.m_Mouse->GetDeviceState(sizeof(mouse), &mouse), DI_OK);
    // After re-acquiring, the motion 3, 4 is reported in full.
    EXPECT_EQ(mouse.lX, 3);
    EXPECT_EQ(mouse.lY, 4);

    g_Devices.m_Mouse->Release();
    g_Devices.m_Keyboard->Release();
    g_Devices.m_DirectInput->Release();
    // The global is reset after every reference has been released, so the live-object count can
    // return to 0 and later code finds no stale devices.
    g_Devices = MainWindowDevices{};
    EXPECT_EQ(PlatformDirectInputLiveObjects(), 0);
    PlatformWindowShutdown();
}
} // namespace
