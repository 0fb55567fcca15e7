// A small driver library loaded from a folder: one device with one mode,
// and a start that remembers the mode it was given.
#include "DriverInterface.h"

#include <cstddef>
#include <vector>

namespace
{
// The one interface record handed out by DriverHook. Each hook call resets and refills it, so
// every load in this process gets the same pointer.
DriverInterface g_Record;
// The capability words the record points at. They are zero-initialized at namespace scope, and
// nothing here sets them.
uint32_t g_Caps[2];
// The width from the last Start call, read back through EngineTestStartedWidth. It stays 0 until a
// start happens.
int32_t g_StartedWidth = 0;

int EnumDevices(DRV_DeviceCallback a_Callback, void* a_Context)
{
    // Reports exactly one device, index 7, and returns the callback's answer unchanged, so a
    // refusal by the callback becomes this listing's result.
    return a_Callback(7, "Module device", a_Context);
}

int EnumModes(int32_t, DRV_ModeCallback a_Callback, void* a_Context)
{
    // The device index is ignored: every device gets the same single 320x200 mode, index 3.
    return a_Callback(3, "320x200", 320, 200, a_Context);
}

int EnumPixelFormats(DRV_FormatCallback a_Callback, void* a_Context)
{
    // Offers one 16-bit 565 format for 2D textures. The struct lives on the stack only for the
    // length of the callback.
    const DRV_PixelFormat format{GE_PIXELFORMAT_16BIT_565_RGB, DRV_TEXTURE_2D};
    return a_Callback(&format, a_Context);
}

int Start(DRV_StartInfo* a_Info)
{
    g_StartedWidth = a_Info->Width;
    return 1;
}

int Succeed()
{
    return 1;
}

int SucceedScene(int, int, const DRV_Rect*)
{
    return 1;
}

struct Texture
{
    int32_t Width;
    int32_t Height;
    DRV_PixelFormat Format;
    std::vector<uint16_t> Pixels;
};

// Refuses non-positive sizes, sides over 4096 and any level count but 1. For example, 8x8 with one
// level yields 64 16-bit pixels, zeroed by resize.
DRV_Texture* CreateTexture(int32_t a_Width, int32_t a_Height, int32_t a_Levels,
                           const DRV_PixelFormat* a_Format)
{
    if (a_Width <= 0 || a_Height <= 0 || a_Levels != 1 || a_Width > 4096 || a_Height > 4096)
        return nullptr;
    // The format is copied from a_Format, so the caller's struct need not outlive the call.
    auto* texture = new Texture{a_Width, a_Height, *a_Format, {}};
    texture->Pixels.resize(static_cast<std::size_t>(a_Width) * a_Height);
    // The engine sees only this opaque handle; DestroyTexture, the lock calls and GetTextureInfo
    // cast it back to Texture.
    return reinterpret_cast<DRV_Texture*>(texture);
}

int DestroyTexture(DRV_Texture* a_Texture)
{
    delete reinterpret_cast<Texture*>(a_Texture);
    return 1;
}

// Only level 0 exists. The pointer given out is the vector's storage and stays valid until
// DestroyTexture.
int LockTexture(DRV_Texture* a_Texture, int32_t a_Level, void** a_Pixels)
{
    if (a_Level != 0)
        return 0;
    *a_Pixels = reinterpret_cast<Texture*>(a_Texture)->Pixels.data();
    return 1;
}

int UnLockTexture(DRV_Texture*, int32_t a_Level)
{
    return a_Level == 0;
}

int GetTextureInfo(DRV_Texture* a_Texture, int32_t a_Level, DRV_TextureInfo* a_Info)
{
    const Texture* texture = reinterpret_cast<Texture*>(a_Texture);
    if (a_Level != 0)
        return 0;
    *a_Info = DRV_TextureInfo{};
    // Stride equals width in pixels because rows are packed with no padding.
    a_Info->Width = a_Info->Stride = texture->Width;
    a_Info->Height = texture->Height;
    a_Info->PixelFormat = texture->Format;
    return 1;
}

int DrawBitmap(DRV_Texture*, const DRV_Rect*, int32_t, int32_t)
{
    return 1;
}
} // namespace

// Exported under the C name the loader looks up. It rebuilds the record from scratch on each call
// and returns 1 for success.
extern "C" __attribute__((visibility("default"))) int DriverHook(DriverInterface** a_Interface)
{
    g_Record = DriverInterface{};
    g_Record.VersionMajor = DRV_VERSION_MAJOR;
    g_Record.VersionMinor = DRV_VERSION_MINOR;
    g_Record.EnumDevices = EnumDevices;
    g_Record.EnumModes = EnumModes;
    g_Record.EnumPixelFormats = EnumPixelFormats;
    g_Record.Start = Start;
    g_Record.Shutdown = Succeed;
    g_Record.Reset = Succeed;
    g_Record.CreateTexture = CreateTexture;
    g_Record.DestroyTexture = DestroyTexture;
    g_Record.LockTexture = LockTexture;
    g_Record.UnLockTexture = UnLockTexture;
    g_Record.GetTextureInfo = GetTextureInfo;
    g_Record.BeginScene = SucceedScene;
    g_Record.EndScene = Succeed;
    g_Record.DrawBitmap = DrawBitmap;
    g_Record.Capabilities = g_Caps;
    *a_Interface = &g_Record;
    return 1;
}

// A second exported symbol that lets a test check which width Start received.
extern "C" __attribute__((visibility("default"))) int EngineTestStartedWidth(void)
{
    return g_StartedWidth;
}
