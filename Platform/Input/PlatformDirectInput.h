// DirectInput-shaped keyboard and mouse devices over the window layer's raw
// input: device objects with data formats, cooperative levels, acquisition
// (lost when the window leaves the foreground) and device state.
#pragma once

#include "Runtime/PlatformTypes.h"
#include "Window/PlatformWindow.h"

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInputA;
extern const GUID IID_IDirectInputDeviceA;
extern const GUID IID_IDirectInputDevice2A;
// Property ids (SetProperty / GetProperty).
extern const GUID DIPROP_BUFFERSIZE;
extern const GUID DIPROP_AXISMODE;

// The highest version DirectInputCreateA and Initialize accept; anything larger gives
// DIERR_OLDDIRECTINPUTVERSION.
constexpr DWORD DIRECTINPUT_VERSION = 0x0700;

// Results.
constexpr HRESULT DI_OK = S_OK;
// A success code: Acquire on an acquired device, Unacquire on an unacquired one, and Poll on an
// acquired one return it, so SUCCEEDED-style checks treat these as success.
constexpr HRESULT DI_NOEFFECT = S_FALSE;
// Shares S_FALSE with DI_NOEFFECT, so the two can't be told apart by value.
constexpr HRESULT DI_PROPNOEFFECT = S_FALSE;
constexpr HRESULT DIERR_NOTINITIALIZED = MakeHResult(0x80070015u);
constexpr HRESULT DIERR_INPUTLOST = MakeHResult(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = MakeHResult(0x8007000Cu);
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_ACQUIRED = MakeHResult(0x800700AAu);
// DIERR_OTHERAPPHASPRIO and DIERR_HANDLEEXISTS share one value. Acquire returns it both for a
// foreground device whose window isn't in front and for a second exclusive mouse.
constexpr HRESULT DIERR_OTHERAPPHASPRIO = MakeHResult(0x80070005u);
constexpr HRESULT DIERR_HANDLEEXISTS = MakeHResult(0x80070005u);
constexpr HRESULT DIERR_DEVICENOTREG = MakeHResult(0x80040154u);
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_NOAGGREGATION = MakeHResult(0x80040110u);
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
// Returned for property ids a device doesn't serve and for an exclusive background keyboard.
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_GENERIC = E_FAIL;
constexpr HRESULT DIERR_OBJECTNOTFOUND = MakeHResult(0x80070002u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = MakeHResult(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = MakeHResult(0x80070481u);
constexpr HRESULT DIERR_BADDRIVERVER = MakeHResult(0x80070077u);
constexpr HRESULT DIERR_ALREADYINITIALIZED = MakeHResult(0x800704DFu);
constexpr HRESULT DIERR_NOTBUFFERED = MakeHResult(0x80040207u);
constexpr HRESULT DIERR_PENDING = MakeHResult(0x8000000Au);

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
// SetCooperativeLevel needs exactly one of EXCLUSIVE/NONEXCLUSIVE and exactly one of
// FOREGROUND/BACKGROUND. A device never given a level acts as NONEXCLUSIVE|BACKGROUND.
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

// Device types and enumeration.
constexpr DWORD DIDEVTYPE_MOUSE = 2;
// These go in the low byte of dwDevType, with the subtype in the second byte. EnumDevices filters
// on this byte only.
constexpr DWORD DIDEVTYPE_KEYBOARD = 3;
// No joystick device exists here, so EnumDevices filtered on this type calls the callback zero
// times and CreateDevice has no id for it.
constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIEDFL_ALLDEVICES = 0;
// EnumDevices ignores its flags argument, so both values enumerate the same keyboard and mouse.
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
// Any callback result other than DIENUM_STOP continues enumeration.
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Property header kinds and axis modes.
constexpr DWORD DIPH_DEVICE = 0;
// ABS makes GetDeviceState report running positions summed from zero; REL, the default, reports
// motion since the previous read.
constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;

// The standard formats here have no object entries, and SetDataFormat never reads rgodf.
struct DIOBJECTDATAFORMAT
{
    const GUID* pguid;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
};

// SetDataFormat keeps this pointer rather than a copy, so the struct must stay alive until the
// device no longer uses it.
struct DIDATAFORMAT
{
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize; // bytes of the state GetDeviceState fills
    DWORD dwNumObjs;
    const DIOBJECTDATAFORMAT* rgodf;
};
using LPCDIDATAFORMAT = const DIDATAFORMAT*;

// The standard formats: 256 key bytes, DIMOUSESTATE, DIMOUSESTATE2.
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIMouse2;

// Each axis is a delta or a running position depending on DIPROP_AXISMODE, clamped to the LONG
// range.
struct DIMOUSESTATE
{
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4]; // 0x80 while down: left, right, middle, fourth
};
static_assert(sizeof(DIMOUSESTATE) == 16, "DIMOUSESTATE is 16 bytes");

// 20 bytes: the same three axes followed by eight button bytes, all of which GetDeviceState fills.
struct DIMOUSESTATE2
{
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[8];
};

// GetProperty and SetProperty require dwHeaderSize equal to sizeof(DIPROPHEADER), dwSize equal to
// sizeof(DIPROPDWORD) and dwHow equal to DIPH_DEVICE. dwObj is not read.
struct DIPROPHEADER
{
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
using LPCDIPROPHEADER = const DIPROPHEADER*;
using LPDIPROPHEADER = DIPROPHEADER*;

// Passed by its diph member. The device casts the header back to this struct to read or write
// dwData.
struct DIPROPDWORD
{
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DIDEVCAPS
{
    DWORD dwSize; // 44
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
};
static_assert(sizeof(DIDEVCAPS) == 44, "DIDEVCAPS is 44 bytes");
constexpr DWORD DIDC_ATTACHED = 0x00000001;

// GetDeviceInfo requires dwSize to match exactly and then overwrites the whole struct, zeroing
// guidFFDriver.
struct DIDEVICEINSTANCEA
{
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[260];
    char tszProductName[260];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
using LPCDIDEVICEINSTANCEA = const DIDEVICEINSTANCEA*;
using LPDIENUMDEVICESCALLBACKA = BOOL (*)(LPCDIDEVICEINSTANCEA, LPVOID);

// DirectInput key codes (the keys' scan codes; 0x80 marks the extended keys).
constexpr int DIK_ESCAPE = 0x01;
// Each code indexes the 256-byte array that GetDeviceState copies for the keyboard.
constexpr int DIK_1 = 0x02;
constexpr int DIK_2 = 0x03;
constexpr int DIK_3 = 0x04;
constexpr int DIK_4 = 0x05;
constexpr int DIK_5 = 0x06;
constexpr int DIK_6 = 0x07;
constexpr int DIK_7 = 0x08;
constexpr int DIK_8 = 0x09;
constexpr int DIK_9 = 0x0A;
constexpr int DIK_0 = 0x0B;
constexpr int DIK_MINUS = 0x0C;
constexpr int DIK_EQUALS = 0x0D;
constexpr int DIK_BACK = 0x0E;
constexpr int DIK_TAB = 0x0F;
constexpr int DIK_Q = 0x10;
constexpr int DIK_W = 0x11;
constexpr int DIK_E = 0x12;
constexpr int DIK_R = 0x13;
constexpr int DIK_T = 0x14;
constexpr int DIK_Y = 0x15;
constexpr int DIK_U = 0x16;
constexpr int DIK_I = 0x17;
constexpr int DIK_O = 0x18;
constexpr int DIK_P = 0x19;
constexpr int DIK_LBRACKET = 0x1A;
constexpr int DIK_RBRACKET = 0x1B;
constexpr int DIK_RETURN = 0x1C;
constexpr int DIK_LCONTROL = 0x1D;
constexpr int DIK_A = 0x1E;
constexpr int DIK_S = 0x1F;
constexpr int DIK_D = 0x20;
constexpr int DIK_F = 0x21;
constexpr int DIK_G = 0x22;
constexpr int DIK_H = 0x23;
constexpr int DIK_J = 0x24;
constexpr int DIK_K = 0x25;
constexpr int DIK_L = 0x26;
constexpr int DIK_SEMICOLON = 0x27;
constexpr int DIK_APOSTROPHE = 0x28;
constexpr int DIK_GRAVE = 0x29;
constexpr int DIK_LSHIFT = 0x2A;
constexpr int DIK_BACKSLASH = 0x2B;
constexpr int DIK_Z = 0x2C;
constexpr int DIK_X = 0x2D;
constexpr int DIK_C = 0x2E;
constexpr int DIK_V = 0x2F;
constexpr int DIK_B = 0x30;
constexpr int DIK_N = 0x31;
constexpr int DIK_M = 0x32;
constexpr int DIK_COMMA = 0x33;
constexpr int DIK_PERIOD = 0x34;
constexpr int DIK_SLASH = 0x35;
constexpr int DIK_RSHIFT = 0x36;
constexpr int DIK_MULTIPLY = 0x37;
constexpr int DIK_LMENU = 0x38;
constexpr int DIK_SPACE = 0x39;
constexpr int DIK_CAPITAL = 0x3A;
constexpr int DIK_F1 = 0x3B;
constexpr int DIK_F2 = 0x3C;
constexpr int DIK_F3 = 0x3D;
constexpr int DIK_F4 = 0x3E;
constexpr int DIK_F5 = 0x3F;
constexpr int DIK_F6 = 0x40;
constexpr int DIK_F7 = 0x41;
constexpr int DIK_F8 = 0x42;
constexpr int DIK_F9 = 0x43;
constexpr int DIK_F10 = 0x44;
constexpr int DIK_NUMLOCK = 0x45;
constexpr int DIK_SCROLL = 0x46;
constexpr int DIK_NUMPAD7 = 0x47;
constexpr int DIK_NUMPAD8 = 0x48;
constexpr int DIK_NUMPAD9 = 0x49;
constexpr int DIK_SUBTRACT = 0x4A;
constexpr int DIK_NUMPAD4 = 0x4B;
constexpr int DIK_NUMPAD5 = 0x4C;
constexpr int DIK_NUMPAD6 = 0x4D;
constexpr int DIK_ADD = 0x4E;
constexpr int DIK_NUMPAD1 = 0x4F;
constexpr int DIK_NUMPAD2 = 0x50;
constexpr int DIK_NUMPAD3 = 0x51;
constexpr int DIK_NUMPAD0 = 0x52;
constexpr int DIK_DECIMAL = 0x53;
constexpr int DIK_OEM_102 = 0x56;
constexpr int DIK_F11 = 0x57;
constexpr int DIK_F12 = 0x58;
constexpr int DIK_F13 = 0x64;
constexpr int DIK_F14 = 0x65;
constexpr int DIK_F15 = 0x66;
// Extended keys are their base code with 0x80 added: DIK_RETURN 0x1C becomes 0x9C, DIK_LCONTROL
// 0x1D becomes DIK_RCONTROL 0x9D, and DIK_LMENU 0x38 becomes DIK_RMENU 0xB8.
constexpr int DIK_NUMPADENTER = 0x9C;
constexpr int DIK_RCONTROL = 0x9D;
constexpr int DIK_DIVIDE = 0xB5;
constexpr int DIK_SYSRQ = 0xB7;
constexpr int DIK_RMENU = 0xB8;
constexpr int DIK_PAUSE = 0xC5;
constexpr int DIK_HOME = 0xC7;
constexpr int DIK_UP = 0xC8;
constexpr int DIK_PRIOR = 0xC9;
constexpr int DIK_LEFT = 0xCB;
constexpr int DIK_RIGHT = 0xCD;
constexpr int DIK_END = 0xCF;
constexpr int DIK_DOWN = 0xD0;
constexpr int DIK_NEXT = 0xD1;
constexpr int DIK_INSERT = 0xD2;
constexpr int DIK_DELETE = 0xD3;
constexpr int DIK_LWIN = 0xDB;
constexpr int DIK_RWIN = 0xDC;
constexpr int DIK_APPS = 0xDD;

// The COM-shaped interfaces (IUnknown is in Runtime/PlatformTypes.h).

struct IDirectInputDeviceA : IUnknown
{
    virtual HRESULT GetCapabilities(DIDEVCAPS* a_Caps) = 0;
    virtual HRESULT GetProperty(REFGUID a_Property, LPDIPROPHEADER a_Header) = 0;
    virtual HRESULT SetProperty(REFGUID a_Property, LPCDIPROPHEADER a_Header) = 0;
    // Fails unless SetDataFormat has been called; a foreground device also needs its window in
    // front.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD a_Size, LPVOID a_Data) = 0;
    virtual HRESULT SetDataFormat(LPCDIDATAFORMAT a_Format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND a_Window, DWORD a_Flags) = 0;
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCEA* a_Info) = 0;
};
using LPDIRECTINPUTDEVICEA = IDirectInputDeviceA*;

struct IDirectInputDevice2A : IDirectInputDeviceA
{
    // Reads never depend on it: an acquired device returns DI_NOEFFECT, otherwise the same
    // not-acquired or lost error that GetDeviceState returns.
    virtual HRESULT Poll() = 0;
};
using LPDIRECTINPUTDEVICE2A = IDirectInputDevice2A*;

struct IDirectInputA : IUnknown
{
    // Only GUID_SysKeyboard and GUID_SysMouse create a device, and the result holds one reference.
    // A non-null outer object gives DIERR_NOAGGREGATION.
    virtual HRESULT CreateDevice(REFGUID a_Guid, LPDIRECTINPUTDEVICEA* a_Device, LPUNKNOWN a_Outer) = 0;
    virtual HRESULT EnumDevices(DWORD a_DevType, LPDIENUMDEVICESCALLBACKA a_Callback, LPVOID a_Context,
                                DWORD a_Flags) = 0;
    virtual HRESULT GetDeviceStatus(REFGUID a_Guid) = 0;
    virtual HRESULT Initialize(HINSTANCE a_Instance, DWORD a_Version) = 0;
};
using LPDIRECTINPUTA = IDirectInputA*;

// Versions 0x0300 to 0x0700 are offered. A null instance gives
// DIERR_INVALIDPARAM, an outer object DIERR_NOAGGREGATION.
HRESULT DirectInputCreateA(HINSTANCE a_Instance, DWORD a_Version, LPDIRECTINPUTA* a_DirectInput,
                           LPUNKNOWN a_Outer);

// Test hooks: DirectInput missing from the system (DirectInputCreateA then
// fails with DIERR_GENERIC), and the number of DirectInput objects and
// devices alive (for leak checks).
void PlatformDirectInputSetAvailable(bool a_Available);
// The count covers both DirectInput objects and devices, so a test expecting zero must Release
// every one of them.
int PlatformDirectInputLiveObjects();
