// The class-based access to DirectInput: the singleton CNaloDirectInput with
// its device list and result texts, and the one check that every DirectInput
// call of the wrapper hands its result to.
#pragma once

#include "NaloObject.h"

#include "Input/PlatformDirectInput.h"

#include <vector>

struct NaloDirectInputDeviceRecord
{
    GUID m_Instance;
    DWORD m_DevType;
};

class CNaloDirectInput : public CNaloObject
{
public:
    // Made on first use with the main window's instance and window handle
    // (the main window object is made when there is none).
    static CNaloDirectInput& Instance();
    static void FreeInstance();
    static bool Exists() { return m_Instance != nullptr; }

    CNaloDirectInput(HINSTANCE a_Instance, HWND a_WindowsHandle);
    ~CNaloDirectInput() override;

    // Appends a record for each device of a_Type that DirectInput lists.
    void EnumDevices(DWORD a_Type, DWORD a_Flags);
    const std::vector<NaloDirectInputDeviceRecord>& GetDevices() const { return m_Devices; }

    // The text of a DirectInput result; "undefined error" for an unknown one.
    static const char* GetErrorText(HRESULT a_Result);

    LPDIRECTINPUTA GetDirectInput() const { return m_DirectInput; }
    HWND GetWindowHandle() const { return m_WindowsHandle; }

private:
    static BOOL EnumCallback(LPCDIDEVICEINSTANCEA a_Device, LPVOID a_Context);

    static CNaloDirectInput* m_Instance;

    LPDIRECTINPUTA m_DirectInput = nullptr;
    HWND m_WindowsHandle = nullptr;
    std::vector<NaloDirectInputDeviceRecord> m_Devices;
};

// Success codes pass; a failure is reported as "ErrDesc: %s" with the
// result's text at a_File/a_Line and fails the assertion "false". Returns
// whether the result passed (for a handler that lets the check go on).
bool NaloCheckDirectInputResult(HRESULT a_Result, const char* a_File, int a_Line);

#define NALO_DI_CHECK(result) NaloCheckDirectInputResult((result), __FILE__, __LINE__)
