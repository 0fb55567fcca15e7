// The program's single top-level window: creation in windowed or full-screen
// style, the message pump, activation (which makes, re-acquires and releases
// the DirectInput keyboard and mouse), mouse buttons and movement, cursor
// centring and clipping, the joystick, input handles, and the translation of
// virtual keys into DirectInput key codes.
#pragma once

#include "NaloDInput.h"
#include "NaloJoystick.h"
#include "NaloObject.h"

#include "Window/PlatformWindow.h"

#include <string>
#include <vector>

class CNaloInputHandle;
class CNaloMainWindow;

using NaloActivateCallback = void (*)(CNaloMainWindow& a_Window);

class CNaloMainWindow : public CNaloObject
{
public:
    static CNaloMainWindow& CreateInstance();
    static void FreeInstance(CNaloMainWindow& a_Window);
    // The window object, or null when none exists.
    static CNaloMainWindow* Instance() { return m_Instance; }

    bool Create(HINSTANCE a_Instance, const std::string& a_Name, int a_Width, int a_Height, bool a_Windowed);
    void SetWindowMode(int a_Width, int a_Height, bool a_Windowed);
    void Show();
    void SetActivateCallback(NaloActivateCallback a_Callback) { m_ActivateCallback = a_Callback; }
    void SetApplicationActive(bool a_Active);

    // Takes, translates and dispatches one message of the window; false
    // (message cleared) when none waits.
    bool ProcessMessage(MSG& a_Message);
    void GetMessage(const MSG& a_Message);
    static LRESULT WindowProc(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);

    bool IsKeyDown(int a_VirtualKey, const CNaloInputHandle* a_Handle);
    // Whether the key was pressed since the last time this was asked for it
    // (a_Handle may read input), and forgets that press. Presses are
    // gathered by UpdateMouse, when the key state is read, so a key tapped
    // between two reads (down and up again) counts as one press, seen as
    // soon as a held key would be.
    bool TakeKeyPress(int a_VirtualKey, const CNaloInputHandle* a_Handle);
    // Reads the DirectInput keyboard and mouse (while active), gathers the
    // key presses and updates the joystick.
    void UpdateMouse();
    // With a display, sleeps until a message waits or a_MaxMs pass: false
    // when the time ran out without one. Headless (no messages come) it
    // returns true at once, so such runs go on pass after pass.
    bool WaitForMessage(int a_MaxMs);
    // Delivers the messages sent to the window (its close, activation)
    // without taking any posted one; true when a quit was posted (taken
    // then). A loop that takes no messages itself still sees the close.
    bool DeliverSentMessages();
    void GetMouseMovement(int& a_Dx, int& a_Dy, const CNaloInputHandle* a_Handle);
    void ClearMouseMovements();
    void SetMouseCenter(int a_X, int a_Y);
    void SetMouseCenterToDesktopCenter();
    void SetMouseClipped(bool a_On);
    void RestrictMouse();

    CNaloInputHandle* CreateInputHandle(const std::string& a_Name, bool a_Exclusive);
    bool DestroyInputHandle(CNaloInputHandle*& a_Handle);
    CNaloInputHandle* SetActiveInputHandle(CNaloInputHandle* a_Handle);
    bool IsInputAllowed(const CNaloInputHandle* a_Handle) const;

    static int GetKeyTranslationCount(int a_Key);
    static int GetKeyTranslation(int a_Key, int a_TranslationNr);
    static int TranslateKey(int a_VirtualKey, int a_TranslationNr);

    // State the application, the engine wrapper and the input read or set.
    HWND GetWindowHandle() const { return m_Window; }
    HINSTANCE GetInstanceHandle() const { return m_InstanceHandle; }
    const std::string& GetName() const { return m_Name; }
    bool IsApplicationActive() const { return m_ApplicationActive; }
    bool IsWindowActive() const { return m_WindowActive; }
    bool IsWindowed() const { return m_Windowed; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool AreDevicesMade() const { return m_DevicesMade; }
    bool IsUsingDirectInput() const { return m_UseDirectInput; }
    bool IsMouseClipped() const { return m_Clipped; }
    void SetRestrictMouse(bool a_On) { m_RestrictMouse = a_On; }
    bool GetRestrictMouse() const { return m_RestrictMouse; }
    void SetHideCursor(bool a_On) { m_HideCursor = a_On; }
    // Whether SetMouseClipped may clip the cursor at all.
    void SetClippingAllowed(bool a_On) { m_ClippingAllowed = a_On; }
    bool IsClippingAllowed() const { return m_ClippingAllowed; }
    // Clip to the client rectangle (windowed) rather than the clip rectangle.
    void SetClipToClient(bool a_On) { m_ClipToClient = a_On; }
    bool GetClipToClient() const { return m_ClipToClient; }
    void SetClipRect(const RECT& a_Rect) { m_ClipRect = a_Rect; }
    const RECT& GetClipRect() const { return m_ClipRect; }
    int GetMouseCenterX() const { return m_MouseCenterX; }
    int GetMouseCenterY() const { return m_MouseCenterY; }
    bool IsLeftButtonDown() const { return m_LeftButton != 0; }
    bool IsMiddleButtonDown() const { return m_MiddleButton != 0; }
    bool IsRightButtonDown() const { return m_RightButton != 0; }
    CNaloJoystick& GetJoystick() { return m_Joystick; }
    // The last WM_ACTIVATE of the process's window.
    static bool IsProcessActive() { return m_ProcessActive; }

private:
    CNaloMainWindow();
    ~CNaloMainWindow() override;

    LRESULT HandleMessage(HWND a_Window, UINT a_Message, WPARAM a_WParam, LPARAM a_LParam);
    void OnActivate(bool a_Active);
    RECT ClientRectOnScreen() const;

    static CNaloMainWindow* m_Instance;
    static bool m_ProcessActive;

    uint8_t m_LeftButton = 0;
    uint8_t m_MiddleButton = 0;
    uint8_t m_RightButton = 0;
    std::string m_Name;
    HINSTANCE m_InstanceHandle = nullptr;
    WNDCLASSA m_WindowClass{};
    bool m_ClassRegistered = false;
    HWND m_Window = nullptr;
    bool m_RestrictMouse = false;
    bool m_ApplicationActive = false;
    bool m_DevicesStarted = false;
    bool m_DevicesMade = false;
    bool m_HideCursor = true;
    bool m_WindowActive = false;
    bool m_Clipped = false;
    bool m_ClippingAllowed = false;
    bool m_ClipToClient = false;
    bool m_UseDirectInput = true;
    NaloActivateCallback m_ActivateCallback = nullptr;
    int m_MouseCenterX = 320;
    int m_MouseCenterY = 240;
    int m_MouseDx = 0;
    int m_MouseDy = 0;
    RECT m_ClipRect{};
    std::vector<CNaloInputHandle*> m_InputHandles;
    CNaloInputHandle* m_ActiveInputHandle = nullptr;
    bool m_Windowed = false;
    int m_Width = 0;
    int m_Height = 0;
    DInputMouseState m_DInputMouse;
    CNaloJoystick m_Joystick;
    // Keys pressed and not yet asked for (1), by virtual-key code.
    BYTE m_KeyPresses[256] = {};
};
