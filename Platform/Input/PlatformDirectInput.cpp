// DirectInput keyboard and mouse devices. They read the window layer's raw
// state: the keyboard's 256 key bytes and the mouse's running motion sums, of
// which a device reports the part since its previous read.
#include "Input/PlatformDirectInput.h"

#include "Window/PlatformRawInput.h"

#include <atomic>
#include <cstring>
#include <new>

// Device and interface ids that CreateDevice, GetDeviceStatus, Describe and both QueryInterface
// methods compare whole GUIDs against.
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInputA = {0x89521360, 0xAA8A, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInputDeviceA = {0x5944E680, 0xC92E, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInputDevice2A = {0x5944E682, 0xC92E, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID DIPROP_BUFFERSIZE = {1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID DIPROP_AXISMODE = {2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// These formats list no objects. SetDataFormat reads only dwSize and dwDataSize, so 256 selects
// the keyboard layout and sizeof(DIMOUSESTATE) or sizeof(DIMOUSESTATE2) selects how many mouse
// button bytes GetDeviceState writes.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 0, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 2, sizeof(DIMOUSESTATE), 0, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 2, sizeof(DIMOUSESTATE2), 0,
                                   nullptr};

namespace
{
// DirectInputCreateA fails with DIERR_GENERIC while this is false; PlatformDirectInputSetAvailable
// is its only writer.
bool g_Available = true;
// Raised by every DirectInput and Device constructor and lowered by their destructors, so it
// returns to zero once each object has had its last Release.
int g_LiveObjects = 0;

enum class Kind
{
    Keyboard,
    Mouse
};

class Device;
Device* g_ExclusiveMouse = nullptr; // the one mouse device acquired exclusively

// One class serves both kinds; m_Kind picks the data format sizes, capabilities, properties and
// state layout. Objects start with one reference and delete themselves in Release.
class Device final : public IDirectInputDevice2A
{
public:
    explicit Device(Kind a_Kind) : m_Kind(a_Kind) { ++g_LiveObjects; }

    // Both accepted ids hand out the same object, since IDirectInputDevice2A derives from
    // IDirectInputDeviceA. Any other id clears the out pointer and fails.
    HRESULT QueryInterface(REFIID a_Iid, LPVOID* a_Object) override
    {
        if (a_Object == nullptr)
            return E_POINTER;
        if (a_Iid == IID_IDirectInputDeviceA || a_Iid == IID_IDirectInputDevice2A)
        {
            // The caller owns the returned pointer, so the reference is taken before it is handed
            // out.
            AddRef();
            *a_Object = static_cast<IDirectInputDevice2A*>(this);
            return S_OK;
        }
        *a_Object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG AddRef() override { return ++m_References; }

    ULONG Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
        {
            // Unacquiring first releases the shared exclusive mouse slot, so a device freed while
            // acquired doesn't leave g_ExclusiveMouse dangling.
            Unacquire();
            delete this;
        }
        return left;
    }

    HRESULT GetCapabilities(DIDEVCAPS* a_Caps) override
    {
        if (a_Caps == nullptr)
            return E_POINTER;
        // The caller's dwSize must be exactly 44. The struct is then zeroed and only dwSize,
        // flags, type, axes and buttons are set again.
        if (a_Caps->dwSize != sizeof(DIDEVCAPS))
            return DIERR_INVALIDPARAM;
        std::memset(a_Caps, 0, sizeof(*a_Caps));
        a_Caps->dwSize = sizeof(DIDEVCAPS);
        a_Caps->dwFlags = DIDC_ATTACHED;
        if (m_Kind == Kind::Keyboard)
        {
            // The type sits in the low byte and the subtype in the next byte. EnumDevices masks
            // with 0xFF to match on the type alone.
            a_Caps->dwDevType = DIDEVTYPE_KEYBOARD | (4u << 8); // enhanced PC keyboard
            a_Caps->dwButtons = 128;
        }
        else
        {
            a_Caps->dwDevType = DIDEVTYPE_MOUSE | (2u << 8); // traditional mouse
            a_Caps->dwAxes = 3;
            a_Caps->dwButtons = 4;
        }
        return DI_OK;
    }

    HRESULT GetProperty(REFGUID a_Property, LPDIPROPHEADER a_Header) override
    {
        // Only DIPROPDWORD-sized requests on the whole device are served, and dwObj is not read. A
        // keyboard asked for DIPROP_AXISMODE gets DIERR_UNSUPPORTED.
        if (a_Header == nullptr || a_Header->dwHeaderSize != sizeof(DIPROPHEADER) ||
            a_Header->dwSize != sizeof(DIPROPDWORD) || a_Header->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        DIPROPDWORD* value = reinterpret_cast<DIPROPDWORD*>(a_Header);
        if (a_Property == DIPROP_BUFFERSIZE)
            value->dwData = m_BufferSize;
        else if (a_Property == DIPROP_AXISMODE && m_Kind == Kind::Mouse)
            value->dwData = m_AxisMode;
        else
            return DIERR_UNSUPPORTED;
        return DI_OK;
    }

    HRESULT SetProperty(REFGUID a_Property, LPCDIPROPHEADER a_Header) override
    {
        if (a_Header == nullptr || a_Header->dwHeaderSize != sizeof(DIPROPHEADER) ||
            a_Header->dwSize != sizeof(DIPROPDWORD) || a_Header->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        // Refreshing first lets a foreground device whose window lost the foreground count as
        // unacquired, so it can be changed without an explicit Unacquire.
        RefreshLost();
        if (m_Acquired)
            return DIERR_ACQUIRED;
        const DWORD data = reinterpret_cast<const DIPROPDWORD*>(a_Header)->dwData;
        if (a_Property == DIPROP_BUFFERSIZE)
        {
            m_BufferSize = data;
        }
        else if (a_Property == DIPROP_AXISMODE && m_Kind == Kind::Mouse)
        {
            if (data != DIPROPAXISMODE_ABS && data != DIPROPAXISMODE_REL)
                return DIERR_INVALIDPARAM;
            m_AxisMode = data;
        }
        else
        {
            return DIERR_UNSUPPORTED;
        }
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        // SetDataFormat must come before Acquire; without a format, acquisition is refused.
        if (m_Format == nullptr)
            return DIERR_INVALIDPARAM;
        PlatformPumpEvents(); // a focus change still waiting in SDL counts
        RefreshLost();
        if (m_Acquired)
            return DI_NOEFFECT;
        // A foreground device can only be acquired while its own window is the foreground window.
        // A background device skips this check.
        if ((m_Level & DISCL_FOREGROUND) != 0 && GetForegroundWindow() != m_Window)
            return DIERR_OTHERAPPHASPRIO;
        const bool exclusiveMouse = m_Kind == Kind::Mouse && (m_Level & DISCL_EXCLUSIVE) != 0;
        // Only one device may hold the exclusive mouse at a time. A second exclusive mouse gets
        // DIERR_OTHERAPPHASPRIO, while nonexclusive mice and the holder itself pass.
        if (exclusiveMouse && g_ExclusiveMouse != nullptr && g_ExclusiveMouse != this)
            return DIERR_OTHERAPPHASPRIO;
        m_Acquired = true;
        m_Lost = false;
        // The serial recorded here is what RefreshLost compares against. If it changes,
        // acquisition ends even when the same window is in the foreground again.
        m_Serial = PlatformForegroundSerial();
        // Taking the current motion sums as the baseline makes the first GetDeviceState report
        // only motion since acquisition. The absolute sums in m_AbsX..Z are kept across
        // reacquisition.
        const PlatformRawMouse& mouse = PlatformGetRawMouse();
        m_LastX = mouse.m_X;
        m_LastY = mouse.m_Y;
        m_LastZ = mouse.m_Z;
        if (exclusiveMouse)
        {
            g_ExclusiveMouse = this;
            PlatformSetExclusiveMouse(true);
        }
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        RefreshLost();
        // Clearing m_Lost makes later reads report DIERR_NOTACQUIRED rather than DIERR_INPUTLOST.
        // A device that lost its input still returns DI_NOEFFECT here, because RefreshLost already
        // unacquired it.
        m_Lost = false;
        if (!m_Acquired)
            return DI_NOEFFECT;
        ReleaseExclusive();
        m_Acquired = false;
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD a_Size, LPVOID a_Data) override
    {
        if (a_Data == nullptr)
            return DIERR_INVALIDPARAM;
        PlatformPumpEvents();
        RefreshLost();
        if (!m_Acquired)
            return m_Lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        // a_Size must equal the format's dwDataSize, which SetDataFormat limited to 256, 16 or 20
        // bytes.
        if (m_Format == nullptr || a_Size != m_Format->dwDataSize)
            return DIERR_INVALIDPARAM;
        if (m_Kind == Kind::Keyboard)
        {
            std::memcpy(a_Data, PlatformRawKeyboard(), 256);
            return DI_OK;
        }
        const PlatformRawMouse& mouse = PlatformGetRawMouse();
        // Each read consumes the motion since the previous read or Acquire. For example, with
        // m_LastX 100 and a raw sum of 130, dx is 30 and the baseline becomes 130.
        const int64_t dx = mouse.m_X - m_LastX;
        const int64_t dy = mouse.m_Y - m_LastY;
        const int64_t dz = mouse.m_Z - m_LastZ;
        m_LastX = mouse.m_X;
        m_LastY = mouse.m_Y;
        m_LastZ = mouse.m_Z;
        // In absolute mode the deltas are added to running positions, which start at zero.
        if (m_AxisMode == DIPROPAXISMODE_ABS)
        {
            m_AbsX += dx;
            m_AbsY += dy;
            m_AbsZ += dz;
        }
        const bool relative = m_AxisMode == DIPROPAXISMODE_REL;
        // Relative mode reports the deltas and absolute mode the running sums, each clamped to the
        // 32-bit LONG range before copying.
        LONG axes[3] = {Clamp(relative ? dx : m_AbsX), Clamp(relative ? dy : m_AbsY), Clamp(relative ? dz : m_AbsZ)};
        BYTE* out = static_cast<BYTE*>(a_Data);
        std::memcpy(out, axes, sizeof(axes));
        // The axes take 12 bytes and the rest are button bytes: a_Size 16 (DIMOUSESTATE) gives 4
        // buttons at offsets 12..15, and 20 (DIMOUSESTATE2) gives 8.
        const DWORD buttons = a_Size - sizeof(axes);
        for (DWORD i = 0; i < buttons; ++i)
            out[sizeof(axes) + i] = i < 8 ? mouse.m_Buttons[i] : 0;
        return DI_OK;
    }

    HRESULT SetDataFormat(LPCDIDATAFORMAT a_Format) override
    {
        if (a_Format == nullptr || a_Format->dwSize != sizeof(DIDATAFORMAT))
            return DIERR_INVALIDPARAM;
        RefreshLost();
        if (m_Acquired)
            return DIERR_ACQUIRED;
        const DWORD size = a_Format->dwDataSize;
        // The keyboard takes only the 256-byte key array; the mouse takes either mouse state size.
        const bool fits = m_Kind == Kind::Keyboard ? size == 256
                                                   : (size == sizeof(DIMOUSESTATE) || size == sizeof(DIMOUSESTATE2));
        if (!fits)
            return DIERR_INVALIDPARAM;
        m_Format = a_Format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND a_Window, DWORD a_Flags) override
    {
        RefreshLost();
        if (m_Acquired)
            return DIERR_ACQUIRED;
        // Exactly one flag of each pair must be set. For example, EXCLUSIVE|FOREGROUND (0x5)
        // passes, while EXCLUSIVE|NONEXCLUSIVE (0x3) or a level with no placement flag fails.
        const DWORD sharing = a_Flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD place = a_Flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        if ((sharing != DISCL_EXCLUSIVE && sharing != DISCL_NONEXCLUSIVE) ||
            (place != DISCL_FOREGROUND && place != DISCL_BACKGROUND))
            return DIERR_INVALIDPARAM;
        // An exclusive background keyboard is refused before any window check.
        if (m_Kind == Kind::Keyboard && sharing == DISCL_EXCLUSIVE && place == DISCL_BACKGROUND)
            return DIERR_UNSUPPORTED;
        // The window is checked whenever one is given or the level needs one. Only a null window
        // with NONEXCLUSIVE|BACKGROUND skips PlatformIsTopLevelWindow.
        if ((a_Window != nullptr || place == DISCL_FOREGROUND || sharing == DISCL_EXCLUSIVE) &&
            !PlatformIsTopLevelWindow(a_Window))
            return E_HANDLE;
        m_Window = a_Window;
        m_Level = a_Flags;
        return DI_OK;
    }

    HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* a_Info) override
    {
        if (a_Info == nullptr || a_Info->dwSize != sizeof(DIDEVICEINSTANCEA))
            return DIERR_INVALIDPARAM;
        Describe(m_Kind, *a_Info);
        return DI_OK;
    }

    HRESULT Poll() override
    {
        RefreshLost();
        if (!m_Acquired)
            return m_Lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        // An acquired device returns a success code that does nothing, since state is read
        // directly in GetDeviceState.
        return DI_NOEFFECT; // keyboard and mouse report by themselves
    }

    static void Describe(Kind a_Kind, DIDEVICEINSTANCEA& a_Info)
    {
        // Zeroing clears guidFFDriver and the tails of the name buffers. The short names fit
        // easily in the 260-byte arrays.
        std::memset(&a_Info, 0, sizeof(a_Info));
        a_Info.dwSize = sizeof(DIDEVICEINSTANCEA);
        const bool keyboard = a_Kind == Kind::Keyboard;
        a_Info.guidInstance = keyboard ? GUID_SysKeyboard : GUID_SysMouse;
        a_Info.guidProduct = a_Info.guidInstance;
        a_Info.dwDevType = keyboard ? (DIDEVTYPE_KEYBOARD | (4u << 8)) : (DIDEVTYPE_MOUSE | (2u << 8));
        // The instance and product names are the same fixed string for each kind.
        std::strcpy(a_Info.tszInstanceName, keyboard ? "Keyboard" : "Mouse");
        std::strcpy(a_Info.tszProductName, keyboard ? "Keyboard" : "Mouse");
        a_Info.wUsagePage = 1;
        a_Info.wUsage = keyboard ? 6 : 2;
    }

private:
    // The destructor is private, so Release is the only way to destroy a device.
    ~Device() override { --g_LiveObjects; }

    // Saturates instead of wrapping: a delta of 3,000,000,000 reports 2147483647.
    static LONG Clamp(int64_t a_Value)
    {
        if (a_Value > INT32_MAX)
            return INT32_MAX;
        if (a_Value < INT32_MIN)
            return INT32_MIN;
        return static_cast<LONG>(a_Value);
    }

    // A foreground device loses the input when its window leaves the foreground.
    void RefreshLost()
    {
        // Nothing happens unless the device is acquired at a foreground level. Then either a
        // changed foreground serial or another foreground window marks it lost and gives up the
        // exclusive mouse.
        if (m_Acquired && (m_Level & DISCL_FOREGROUND) != 0 &&
            (PlatformForegroundSerial() != m_Serial || GetForegroundWindow() != m_Window))
        {
            m_Acquired = false;
            m_Lost = true;
            ReleaseExclusive();
        }
    }

    // Called both on explicit Unacquire and on loss, so the exclusive mouse is switched off
    // whichever path ends acquisition.
    void ReleaseExclusive()
    {
        if (g_ExclusiveMouse == this)
        {
            g_ExclusiveMouse = nullptr;
            PlatformSetExclusiveMouse(false);
        }
    }

    Kind m_Kind;
    ULONG m_References = 1;
    const DIDATAFORMAT* m_Format = nullptr;
    HWND m_Window = nullptr;
    // With no SetCooperativeLevel call, a device is nonexclusive and background, so Acquire needs
    // no window.
    DWORD m_Level = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    DWORD m_BufferSize = 0;
    DWORD m_AxisMode = DIPROPAXISMODE_REL;
    bool m_Acquired = false;
    bool m_Lost = false;
    uint32_t m_Serial = 0;
    // The motion sums as of the last read or Acquire, from which GetDeviceState takes its deltas.
    int64_t m_LastX = 0, m_LastY = 0, m_LastZ = 0;
    int64_t m_AbsX = 0, m_AbsY = 0, m_AbsZ = 0;
};

class DirectInput final : public IDirectInputA
{
public:
    DirectInput() { ++g_LiveObjects; }

    HRESULT QueryInterface(REFIID a_Iid, LPVOID* a_Object) override
    {
        if (a_Object == nullptr)
            return E_POINTER;
        if (a_Iid == IID_IDirectInputA)
        {
            AddRef();
            *a_Object = static_cast<IDirectInputA*>(this);
            return S_OK;
        }
        *a_Object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG AddRef() override { return ++m_References; }

    ULONG Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateDevice(REFGUID a_Guid, LPDIRECTINPUTDEVICEA* a_Device, LPUNKNOWN a_Outer) override
    {
        if (a_Device == nullptr)
            return DIERR_INVALIDPARAM;
        *a_Device = nullptr;
        if (a_Outer != nullptr)
            return DIERR_NOAGGREGATION;
        Kind kind;
        if (a_Guid == GUID_SysKeyboard)
            kind = Kind::Keyboard;
        else if (a_Guid == GUID_SysMouse)
            kind = Kind::Mouse;
        else
            return DIERR_DEVICENOTREG;
        // The new device carries the single reference the caller must Release.
        Device* device = new (std::nothrow) Device(kind);
        if (device == nullptr)
            return DIERR_OUTOFMEMORY;
        *a_Device = device;
        return DI_OK;
    }

    HRESULT EnumDevices(DWORD a_DevType, LPDIENUMDEVICESCALLBACKA a_Callback, LPVOID a_Context, DWORD) override
    {
        if (a_Callback == nullptr)
            return DIERR_INVALIDPARAM;
        // Only the low byte is compared, and a type of 0 matches both kinds. The keyboard is
        // always offered before the mouse. Flags in the unnamed last parameter are ignored.
        const DWORD type = a_DevType & 0xFF;
        const Kind kinds[2] = {Kind::Keyboard, Kind::Mouse};
        for (Kind kind : kinds)
        {
            DIDEVICEINSTANCEA info;
            Device::Describe(kind, info);
            if (type != 0 && (info.dwDevType & 0xFF) != type)
                continue;
            if (a_Callback(&info, a_Context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    HRESULT GetDeviceStatus(REFGUID a_Guid) override
    {
        return (a_Guid == GUID_SysKeyboard || a_Guid == GUID_SysMouse) ? DI_OK : DIERR_DEVICENOTREG;
    }

    HRESULT Initialize(HINSTANCE a_Instance, DWORD a_Version) override
    {
        if (a_Instance == nullptr)
            return DIERR_INVALIDPARAM;
        // Unlike DirectInputCreateA, no lower version bound is enforced here.
        return a_Version > DIRECTINPUT_VERSION ? DIERR_OLDDIRECTINPUTVERSION : DI_OK;
    }

private:
    ~DirectInput() override { --g_LiveObjects; }

    ULONG m_References = 1;
};
} // namespace

HRESULT DirectInputCreateA(HINSTANCE a_Instance, DWORD a_Version, LPDIRECTINPUTA* a_DirectInput, LPUNKNOWN a_Outer)
{
    // The out pointer is cleared before any other check, so every later failure leaves it null.
    if (a_DirectInput == nullptr)
        return DIERR_INVALIDPARAM;
    *a_DirectInput = nullptr;
    if (a_Outer != nullptr)
        return DIERR_NOAGGREGATION;
    if (a_Instance == nullptr)
        return DIERR_INVALIDPARAM;
    // Versions 0x0300 through 0x0700 pass. For example, 0x0500 succeeds, 0x0800 gives
    // DIERR_OLDDIRECTINPUTVERSION and 0x0200 gives DIERR_BETADIRECTINPUTVERSION.
    if (a_Version > DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    if (a_Version < 0x0300)
        return DIERR_BETADIRECTINPUTVERSION;
    if (!g_Available)
        return DIERR_GENERIC;
    DirectInput* directInput = new (std::nothrow) DirectInput();
    if (directInput == nullptr)
        return DIERR_OUTOFMEMORY;
    *a_DirectInput = directInput;
    return DI_OK;
}

// Only later DirectInputCreateA calls are affected; objects already created keep working.
void PlatformDirectInputSetAvailable(bool a_Available)
{
    g_Available = a_Available;
}

int PlatformDirectInputLiveObjects()
{
    return g_LiveObjects;
}
