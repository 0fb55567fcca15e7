// Reads arbitrary text as the communicator's HUD.ini: the layout must load
// without a failed check, every value must lie in its range, and every
// source rectangle must end up inside a 256 x 64 panel bitmap.
#include "FuzzInputFile.h"
#include "KovoCommHud.h"

#include "NaloException.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include "Runtime/PlatformProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
void Ignore(const char*, int, const std::string&)
{
}

std::filesystem::path DataFolder()
{
    SetNaloReportErrorAtHook(&Ignore);
    return FuzzDataFolder("hud");
}

bool Inside(float a_Value, float a_Maximum)
{
    return std::isfinite(a_Value) && a_Value >= 0.0f && a_Value <= a_Maximum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::filesystem::path folder = DataFolder();
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        // What the input makes the settings write reaches the files once, at its end.
        CPlatformProfileBurst settingsBurst;
        if (!WriteFuzzInputFile("HUD.ini", a_Data, a_Size))
            std::abort();
        CNaloIniFileSystem::DeleteInstance();
        try
        {
            CKovoCommHud hud;
            hud.Read(".\\HUD.ini");
            hud.CheckUVRects(256, 64);
            if (!Inside(hud.m_PopupSpeed, 10000.0f) || !Inside(hud.m_Bottom, 480.0f) || hud.m_Assets.size() > 64)
                std::abort();
            for (int i = 0; i < 4; ++i)
                if (!Inside(hud.m_TextRect[i], 1.0f) || !Inside(hud.m_PortraitRect[i], 1.0f))
                    std::abort();
            for (const CKovoCommAsset& asset : hud.m_Assets)
            {
                const int* uv = asset.m_UVRect;
                if (uv[0] < 0 || uv[0] > uv[1] || uv[1] > 256 || uv[2] < 0 || uv[2] > uv[3] || uv[3] > 64)
                    std::abort();
            }
        }
        catch (const CNaloException&)
        {
            std::abort();
        }
    }
    // What the settings keep of this input goes now, after its burst wrote it:
    // an input that ends holding more blocks than it began with is run again
    // for a leak check.
    CNaloIniFileSystem::DeleteInstance();
    std::filesystem::current_path(old);
    return 0;
}
