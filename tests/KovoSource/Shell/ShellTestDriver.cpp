// A render-driver library for the engine wrapper's tests: the recording
// driver's record with the devices and modes that the build chooses (a Glide
// card, or a D3D primary device and an accelerator). Starting a mode named
// "1024x768" fails, so a test can see a driver that does not start.
#include "RecordingDriver.h"

#include <cstring>

namespace
{
struct Device
{
    const char* m_Name;
    const char* m_Modes[4];
};

#if defined(SHELL_TEST_DRIVER_GLIDE)
const Device c_Devices[] = {{"Test Glide Card", {"640x480", "800x600", nullptr, nullptr}}};
#else
const Device c_Devices[] = {{"Primary Display Driver", {"640x480", "800x600", nullptr, nullptr}},
                            {"Test 3D Accelerator", {"512x384", "640x480", "1024x768", nullptr}}};
#endif
constexpr int c_NrDevices = sizeof(c_Devices) / sizeof(c_Devices[0]);
int (*g_RecordingStart)(DRV_StartInfo*) = nullptr;

int EnumDevices(DRV_DeviceCallback a_Callback, void* a_Context)
{
    for (int i = 0; i < c_NrDevices; ++i)
        if (!a_Callback(i, c_Devices[i].m_Name, a_Context))
            return 0;
    return 1;
}

int EnumModes(int32_t a_Device, DRV_ModeCallback a_Callback, void* a_Context)
{
    if (a_Device < 0 || a_Device >= c_NrDevices)
        return 0;
    for (int i = 0; i < 4 && c_Devices[a_Device].m_Modes[i] != nullptr; ++i)
    {
        const char* name = c_Devices[a_Device].m_Modes[i];
        const int width = name[0] == '5' ? 512 : name[0] == '6' ? 640 : name[0] == '8' ? 800 : 1024;
        if (!a_Callback(i, name, width, width * 3 / 4, a_Context))
            return 0;
    }
    return 1;
}

int Start(DRV_StartInfo* a_Info)
{
    if (std::strcmp(a_Info->ModeName, "1024x768") == 0)
        return 0;
    return g_RecordingStart(a_Info);
}
} // namespace

extern "C" __attribute__((visibility("default"))) int DriverHook(DriverInterface** a_Interface)
{
    RecordingDriver::Reset({DRV_PixelFormat{GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_2D}});
    if (!RecordingDriver::Hook(a_Interface))
        return 0;
    DriverInterface* record = *a_Interface;
    record->EnumDevices = EnumDevices;
    record->EnumModes = EnumModes;
    // Reset has just rebuilt the record, so its Start is the recording one.
    g_RecordingStart = record->Start;
    record->Start = Start;
    return 1;
}
