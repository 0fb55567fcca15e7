// The wrapper's device base: creation, levels, formats, capabilities, acquisition.
#include "NaloDirectInputDevice.h"

#include "NaloDirectInput.h"

// Each interface holds its own reference, so both are unacquired and released, the version-2 one
// first; the null checks let a partly created device be destroyed.
CNaloDirectInputDevice::~CNaloDirectInputDevice()
{
    if (m_Device2 != nullptr)
    {
        m_Device2->Unacquire();
        m_Device2->Release();
        m_Device2 = nullptr;
    }
    if (m_Device != nullptr)
    {
        m_Device->Unacquire();
        m_Device->Release();
        m_Device = nullptr;
    }
}

void CNaloDirectInputDevice::Create(REFGUID a_Guid)
{
    // Instance() may create the singleton, and the main window, at this point; with no DirectInput
    // object the check reports DIERR_NOTINITIALIZED.
    LPDIRECTINPUTA directInput = CNaloDirectInput::Instance().GetDirectInput();
    NALO_DI_CHECK(directInput != nullptr ? directInput->CreateDevice(a_Guid, &m_Device, nullptr)
                                         : DIERR_NOTINITIALIZED);
    void* device2 = nullptr;
    // Every later call goes through m_Device2, so the device is unusable without this interface.
    NALO_DI_CHECK(m_Device->QueryInterface(IID_IDirectInputDevice2A, &device2));
    m_Device2 = static_cast<LPDIRECTINPUTDEVICE2A>(device2);
}

void CNaloDirectInputDevice::SetCooperativeLevel(DWORD a_Flags)
{
    // The level is always set for the singleton's window.
    NALO_DI_CHECK(m_Device2 != nullptr
                      ? m_Device2->SetCooperativeLevel(CNaloDirectInput::Instance().GetWindowHandle(), a_Flags)
                      : DIERR_NOTINITIALIZED);
}

void CNaloDirectInputDevice::SetDataFormat(LPCDIDATAFORMAT a_Format)
{
    NALO_DI_CHECK(m_Device2 != nullptr ? m_Device2->SetDataFormat(a_Format) : DIERR_NOTINITIALIZED);
}

void CNaloDirectInputDevice::GetCapabilities()
{
    // Zeroing drops earlier results, and dwSize must hold the structure size before DirectInput
    // fills it.
    m_Caps = DIDEVCAPS{};
    m_Caps.dwSize = sizeof(DIDEVCAPS);
    NALO_DI_CHECK(m_Device2 != nullptr ? m_Device2->GetCapabilities(&m_Caps) : DIERR_NOTINITIALIZED);
}

// With no interface the check reports DIERR_NOTINITIALIZED instead of a call through null.
void CNaloDirectInputDevice::Acquire()
{
    NALO_DI_CHECK(m_Device2 != nullptr ? m_Device2->Acquire() : DIERR_NOTINITIALIZED);
}

void CNaloDirectInputDevice::Unacquire()
{
    NALO_DI_CHECK(m_Device2 != nullptr ? m_Device2->Unacquire() : DIERR_NOTINITIALIZED);
}
