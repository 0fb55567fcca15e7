// The items' settings file through the game kinds' reader: no failed check
// and no medikit that takes health.
#include "FuzzInputFile.h"
#include "FuzzQuietLinks.h"

#include "MkItemSettings.h"

#include "KovoItemSettings.h"

#include "NaloException.h"
#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"

#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    // What the input makes the settings write back reaches the file once, at
    // its end, as at the end of a start-up step.
    CPlatformProfileBurst settingsBurst;
    static const bool s_Entered = [] {
        EnterQuietFuzzFolder("mkitems", "Settings");
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        return true;
    }();
    (void)s_Entered;
    WriteFuzzInputFile("Settings/Items.ini", a_Data, a_Size);
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        const CMkItemSettings settings = CMkItemSettings::Read(CKovoItemSettings::c_FileName);
        for (int health : settings.m_MedikitHealth)
            if (health < 0)
                std::abort();
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
