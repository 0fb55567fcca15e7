// Reads arbitrary language files (LanguageEN.ini) through the texts by
// number and by name, with their placeholders against the built-in input
// actions and a current player: every request must end without a failed
// check, whatever the file holds.
#include "FuzzInputFile.h"
#include "KovoInputActions.h"
#include "KovoText.h"
#include "KovoTextHooks.h"

#include "NaloException.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
void Ignore(const char*, int, const std::string&)
{
}

int English()
{
    return 0;
}

bool Player(float* a_Health, std::string* a_Name)
{
    *a_Health = 42.5f;
    *a_Name = "Kovo";
    return true;
}

// The data folder of this process with the settings the texts read; the
// input actions are made there once.
std::filesystem::path DataFolder()
{
    SetNaloReportErrorAtHook(&Ignore);
    SetKovoTextLanguageHook(&English);
    SetKovoTextPlayerHook(&Player);
    const std::filesystem::path folder = FuzzDataFolder("language");
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::filesystem::create_directory("Settings");
    WriteFuzzInputFile("Settings/GAME.INI", reinterpret_cast<const uint8_t*>("[General]\r\nLanguage=EN\r\n"), 24);
    // Kept for the whole run: making the actions reads and writes GAME.INI.
    static CKovoInputActions* actions = new CKovoInputActions();
    SetKovoTextInputActions(actions);
    InstallKeyDisplayTexts();
    std::filesystem::current_path(old);
    return folder;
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
        if (!WriteFuzzInputFile("Settings/LanguageEN.ini", a_Data, a_Size))
            std::abort();
        CNaloIniFileSystem::DeleteInstance();
        try
        {
            for (int id : {1, 2, 3, 24, 45, 62, 63, 65, 117})
                GetText(id, "laser", id % 2 == 0);
            GetTextByName("Intro");
            GetTextByName("Mission1");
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
