// Items.ini through the items' settings reader: no failed check, a respawn
// time of 0 or more, a finite height and a bounce speed above 0.
#include "FuzzInputFile.h"
#include "FuzzQuietLinks.h"

#include "KovoItemSettings.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"

#include "Runtime/PlatformProfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // What the input makes the settings write reaches the files once, at its end.
    CPlatformProfileBurst settingsBurst;
    static const bool s_Entered = [] {
        EnterQuietFuzzFolder("items", "Settings");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        return true;
    }();
    (void)s_Entered;
    WriteFuzzInputFile("Settings/Items.ini", a_Data, a_Size);
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        const CKovoItemSettings settings = CKovoItemSettings::Read(CKovoItemSettings::c_FileName);
        if (settings.m_RespawnTime < 0 || !std::isfinite(settings.m_ItemYOffset) ||
            !std::isfinite(settings.m_FloatPhaseSpeed) || !(settings.m_FloatPhaseSpeed > 0.0f))
            std::abort();
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
