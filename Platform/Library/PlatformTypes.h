// The Win32 base types, handles, helpers and error codes that the
// Win32-shaped platform calls use, declared here for 64-bit Linux.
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
using LPSTR = char*;
using LPCSTR = const char*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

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

DWORD GetLastError();
void SetLastError(DWORD a_Error);
