// Reads the software driver's framebuffer through its exported function.
#include "FontTestFramebuffer.h"

#include "Library/PlatformLibrary.h"

#include <string>

namespace
{
// Library handle shared by Open, Close and Read; null whenever no driver is loaded.
HMODULE g_Library = nullptr;
}

namespace FontTestFramebuffer
{
bool Open(const char* a_Folder)
{
    // Closing first means a second Open releases the earlier library rather than leaking it.
    Close();
    g_Library = LoadLibraryA((std::string(a_Folder) + "/SoftDrv.dll").c_str());
    return g_Library != nullptr;
}

void Close()
{
    if (g_Library != nullptr)
        FreeLibrary(g_Library);
    g_Library = nullptr;
}

bool Read(std::vector<uint32_t>* a_Pixels, int32_t* a_Width, int32_t* a_Height)
{
    using GetFramebuffer = int (*)(const uint32_t**, int32_t*, int32_t*);
    // The export is looked up on every Read, so Read only works between Open and Close.
    auto get = g_Library != nullptr
                   ? reinterpret_cast<GetFramebuffer>(GetProcAddress(g_Library, "SoftDrv_GetFramebuffer"))
                   : nullptr;
    const uint32_t* pixels = nullptr;
    // On failure the vector is left untouched.
    if (get == nullptr || !get(&pixels, a_Width, a_Height))
        return false;
    // Width and height are widened to size_t before multiplying, and the driver's buffer must hold
    // that many pixels.
    a_Pixels->assign(pixels, pixels + static_cast<size_t>(*a_Width) * static_cast<size_t>(*a_Height));
    return true;
}
} // namespace FontTestFramebuffer
