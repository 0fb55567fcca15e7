// Reads arbitrary settings files as GAME.INI and the player profile (the
// input split at its first zero byte) through the key-name table, the action
// list and the three layers of bindings: every load must end without a
// failed check, and every binding must print with table names.
#include "FuzzInputFile.h"
#include "KovoInputActions.h"
#include "KovoKeyName.h"

#include "NaloException.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include "Runtime/PlatformProfile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
void Ignore(const char*, int, const std::string&)
{
}

// The data folder of this process; entered for each input only, so the
// fuzzer's own corpus paths keep their meaning.
std::filesystem::path DataFolder()
{
    SetNaloReportErrorAtHook(&Ignore);
    return FuzzDataFolder("inputfront");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::filesystem::path folder = DataFolder();
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(a_Data, 0, a_Size));
    const size_t gameSize = zero != nullptr ? static_cast<size_t>(zero - a_Data) : a_Size;
    const size_t playerStart = zero != nullptr ? gameSize + 1 : a_Size;
    std::filesystem::remove_all("Settings");
    std::filesystem::create_directory("Settings");
    if (!WriteFuzzInputFile("Settings/GAME.INI", a_Data, gameSize) ||
        !WriteFuzzInputFile("Settings/Player1.ini", a_Data + playerStart, a_Size - playerStart))
        std::abort();
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        // What the input makes the settings write reaches the files once,
        // at the end of this block.
        CPlatformProfileBurst settingsBurst;
        LoadKeyNames();
        CKovoInputActions actions;
        for (int run = 0; run < 2; ++run)
            actions.LoadBindings();
        for (int i = 0; i < actions.GetActionCount(); ++i)
            CKovoInputActions::GetActionText(actions.GetAction(i), false);
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    // The key table goes too, and the settings' parsed files after their
    // flush: an input that ends holding more blocks than it began with is
    // run again by the fuzzer to look for leaks.
    FreeKeyNames();
    CNaloIniFileSystem::DeleteInstance();
    // The files stay until the next input's start replaces them.
    std::filesystem::current_path(old);
    return 0;
}
