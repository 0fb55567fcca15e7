// A DirectInput device of the class-based wrapper: the device, its version-2
// interface and its capabilities, with the calls made for the singleton's window.
#pragma once

#include "NaloObject.h"

#include "Input/PlatformDirectInput.h"

class CNaloDirectInputDevice : public CNaloObject
{
public:
    CNaloDirectInputDevice() = default;
    // Unacquires and releases both interfaces.
    ~CNaloDirectInputDevice() override;

    CNaloDirectInputDevice(const CNaloDirectInputDevice&) = delete;
    CNaloDirectInputDevice& operator=(const CNaloDirectInputDevice&) = delete;

    // Creates the device and asks it for the version-2 interface.
    void Create(REFGUID a_Guid);
    void SetCooperativeLevel(DWORD a_Flags);
    void SetDataFormat(LPCDIDATAFORMAT a_Format);
    void GetCapabilities();
    void Acquire();
    void Unacquire();

    const DIDEVCAPS& GetCaps() const { return m_Caps; }
    LPDIRECTINPUTDEVICE2A GetDevice2() const { return m_Device2; }

protected:
    LPDIRECTINPUTDEVICEA m_Device = nullptr;
    LPDIRECTINPUTDEVICE2A m_Device2 = nullptr;
    DIDEVCAPS m_Caps{};
};
