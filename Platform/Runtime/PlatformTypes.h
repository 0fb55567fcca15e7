// The Win32 base types, handles, helpers and result and error codes that
// every Win32-shaped area of Platform/ shares, declared once for 64-bit Linux.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = unsigned int;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = int32_t;
using ATOM = WORD;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using CHAR = char;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;

// Macros, as on Windows, so that other headers guarding their own TRUE and
// FALSE with #ifndef (FreeType's do) agree with these.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque; each kind is its own pointer type so they do not mix.
using HANDLE = void*;
using HINSTANCE = struct HINSTANCE__*;
using HMODULE = HINSTANCE;
using HWND = struct HWND__*;
using HMENU = struct HMENU__*;
using HICON = struct HICON__*;
using HCURSOR = struct HCURSOR__*;
using HBRUSH = struct HBRUSH__*;
using HDC = struct HDC__*;
using HGDIOBJ = void*;
using HFONT = struct HFONT__*;
using HBITMAP = struct HBITMAP__*;

// A function found in a loaded library; cast to its real type before calling.
using FARPROC = intptr_t (*)();

struct POINT
{
    LONG x;
    LONG y;
};

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};

using LPPOINT = POINT*;
using LPRECT = RECT*;

union LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// Interface and class ids.
struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using LPGUID = GUID*;
using LPCGUID = const GUID*;
using REFGUID = const GUID&;
using REFIID = const GUID&;

inline bool operator==(const GUID& a_A, const GUID& a_B)
{
    if (a_A.Data1 != a_B.Data1 || a_A.Data2 != a_B.Data2 || a_A.Data3 != a_B.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a_A.Data4[i] != a_B.Data4[i])
            return false;
    return true;
}

// The base of the COM-shaped interfaces. Objects count their references;
// Release at zero frees them.
struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID a_Iid, LPVOID* a_Object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

constexpr WORD LOWORD(uintptr_t a_Value) { return static_cast<WORD>(a_Value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t a_Value) { return static_cast<WORD>((a_Value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t a_Value) { return static_cast<BYTE>(a_Value & 0xFF); }
constexpr LONG MAKELONG(WORD a_Low, WORD a_High)
{
    return static_cast<LONG>(static_cast<DWORD>(a_Low) | (static_cast<DWORD>(a_High) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD a_Low, WORD a_High)
{
    return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(a_Low, a_High)));
}
constexpr LPARAM MAKELPARAM(WORD a_Low, WORD a_High)
{
    return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(a_Low, a_High)));
}
// Signed client coordinates of a mouse message.
constexpr int GET_X_LPARAM(LPARAM a_Value) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(a_Value))); }
constexpr int GET_Y_LPARAM(LPARAM a_Value) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(a_Value))); }

// A resource named by number instead of by text.
inline LPCSTR MAKEINTRESOURCEA(uintptr_t a_Id) { return reinterpret_cast<LPCSTR>(a_Id & 0xFFFF); }
inline bool IS_INTRESOURCE(LPCSTR a_Name) { return (reinterpret_cast<uintptr_t>(a_Name) >> 16) == 0; }

constexpr bool SUCCEEDED(HRESULT a_Result) { return a_Result >= 0; }
constexpr bool FAILED(HRESULT a_Result) { return a_Result < 0; }
constexpr HRESULT MakeHResult(uint32_t a_Bits) { return static_cast<HRESULT>(a_Bits); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
constexpr HRESULT E_HANDLE = MakeHResult(0x80070006u);

// Thread error codes (GetLastError).
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
