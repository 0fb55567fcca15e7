// The DirectInput singleton, its device list and result texts.
#include "NaloDirectInput.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"

// Null until the first Instance() call and again after FreeInstance(); Exists() reads it without
// creating anything.
CNaloDirectInput* CNaloDirectInput::m_Instance = nullptr;

namespace
{
// Set while the singleton is being built or exists, so a call to Instance() that re-enters during
// construction, while m_Instance is still null, fails the assertion instead of building a second
// object.
bool m_Created = false;

// One entry of the result table that GetErrorText searches.
struct ErrorText
{
    uint32_t m_Code;
    const char* m_Text;
};

// Codes are stored unsigned so GetErrorText can compare them with a cast HRESULT; the order does
// not matter because the search is linear.
const ErrorText c_ErrorTexts[] = {
    {0x8000000Au, "Data is not yet availabl"},
    {0x80004001u, "The function called is not supported at this time. This value is equal to the E_NOTIMPL "
                  "standard COM return value"},
    {0x80004002u, "The specified interface is not supported by the object. This value is equal to the "
                  "E_NOINTERFACE standard COM return value"},
    {0x80004005u, "An undetermined error occurred inside direct input subsystem"},
    {0x80040110u, "This object does not support aggregation"},
    {0x80040154u, "the device or device instance is not registered"},
    {0x80040201u, "the device is full"},
    {0x80040202u, "Not all the requested information fit into the buffe"},
    {0x80040203u, "The effect is not downloade"},
    {0x80040204u, "the device can't be reinited while there are still effects attached"},
    {0x80040205u, "The operation cannot be performed unless the device is acquired in DISCL_EXCLUSIVE mode"},
    {0x80040206u, "the effect could not be downloaded because essted"},
    {0x80040207u, "The device is not buffered. Set the DIPROP_BUFFERSIZE property to enable bufferin"},
    {0x80040208u, "the parameters were updated in memory, but not downloaded to the device (it doesn't support "
                  "updating while playing)"},
    {0x80070002u, "The requested object does not exist"},
    {0x80070005u, "the device already has an event handle associated"},
    {0x8007000Cu, "The operation cannot be performed unless the device is acquired"},
    {0x8007000Eu, "The DirectInput subsystem couldn't allocate sufficient memory to complete the call. This value "
                  "is equal to the E_OUTOFMEMORY standard COM return value"},
    {0x80070015u, "This object has not been initialized"},
    {0x8007001Eu, "Access to the input device has been lost. It must be reacquired"},
    {0x80070057u, "An invalid parameter was passed to the returning function, or the object was not in a state "
                  "that permitted the function to be called. This value is equal to the E_INVALIDARG standard "
                  "COM return value"},
    {0x80070077u, "incompatible driver version -> could not create direct input object"},
    {0x800700AAu, "the operation can not be performed while the device is ACQUIRED"},
    {0x8007047Eu, "The application requires a newer version of DirectInput"},
    {0x80070481u, "this application is written for an unsupported prerelease version of Direct Input"},
    {0x800704DFu, "the (direct input) object was already initialized"},
};
} // namespace

// Success codes count as success; success codes and codes missing from the table both give
// "undefined error" from GetErrorText.
bool NaloCheckDirectInputResult(HRESULT a_Result, const char* a_File, int a_Line)
{
    // Success codes such as S_FALSE (already acquired) are not failures.
    if (SUCCEEDED(a_Result))
        return true;
    // The report comes before the assertion, so the result's text is recorded whatever the
    // assertion then does.
    NaloReportErrorAt(a_File, a_Line, NaloFormat("ErrDesc: %s", CNaloDirectInput::GetErrorText(a_Result)));
    NaloAssertFailed("false", a_File, a_Line, std::string());
}

CNaloDirectInput& CNaloDirectInput::Instance()
{
    if (m_Instance == nullptr)
    {
        NALO_ASSERT(!m_Created);
        // The main window supplies both handles; it is made here when absent, so DirectInput can
        // be used before any window object exists.
        CNaloMainWindow* window = CNaloMainWindow::Instance();
        if (window == nullptr)
            window = &CNaloMainWindow::CreateInstance();
        m_Created = true;
        try
        {
            m_Instance = new CNaloDirectInput(window->GetInstanceHandle(), window->GetWindowHandle());
        }
        catch (...)
        {
            // A throwing constructor clears the flag again, so a later call can retry instead of
            // failing the assertion.
            m_Created = false;
            throw;
        }
        NALO_ASSERT(m_Instance);
    }
    return *m_Instance;
}

// Deleting null does nothing, so this may be called twice or before any Instance(); clearing the
// flag lets a new singleton be made afterwards.
void CNaloDirectInput::FreeInstance()
{
    delete m_Instance;
    m_Instance = nullptr;
    m_Created = false;
}

CNaloDirectInput::CNaloDirectInput(HINSTANCE a_Instance, HWND a_WindowsHandle) : m_WindowsHandle(a_WindowsHandle)
{
    NALO_ASSERT(a_Instance != 0);
    NALO_ASSERT(a_WindowsHandle != 0);
    const HRESULT result = DirectInputCreateA(a_Instance, 0x700, &m_DirectInput, nullptr);
    if (FAILED(result))
    {
        // The object is kept with a null interface: the destructor skips Release, EnumDevices does
        // nothing and device calls report DIERR_NOTINITIALIZED.
        m_DirectInput = nullptr;
        NaloReportErrorAt(__FILE__, __LINE__, NaloFormat("ErrDesc: %s", GetErrorText(result)));
        NALO_ASSERT(false);
    }
}

CNaloDirectInput::~CNaloDirectInput()
{
    if (m_DirectInput != nullptr)
        m_DirectInput->Release();
    m_DirectInput = nullptr;
}

// DirectInput calls this once per listed device with a_Context set to the this pointer EnumDevices
// passes; returning DIENUM_CONTINUE keeps the listing going to the last device.
BOOL CNaloDirectInput::EnumCallback(LPCDIDEVICEINSTANCEA a_Device, LPVOID a_Context)
{
    auto* self = static_cast<CNaloDirectInput*>(a_Context);
    self->m_Devices.push_back(NaloDirectInputDeviceRecord{a_Device->guidInstance, a_Device->dwDevType});
    return DIENUM_CONTINUE;
}

// Records are appended without clearing m_Devices, so listing the same type twice records each
// device twice.
void CNaloDirectInput::EnumDevices(DWORD a_Type, DWORD a_Flags)
{
    if (m_DirectInput == nullptr)
        return;
    NALO_DI_CHECK(m_DirectInput->EnumDevices(a_Type, &CNaloDirectInput::EnumCallback, this, a_Flags));
}

const char* CNaloDirectInput::GetErrorText(HRESULT a_Result)
{
    // The signed HRESULT is taken as its bit pattern so it matches the unsigned table entries.
    const uint32_t code = static_cast<uint32_t>(a_Result);
    for (const ErrorText& entry : c_ErrorTexts)
        if (entry.m_Code == code)
            return entry.m_Text;
    return "undefined error";
}
