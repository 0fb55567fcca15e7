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

#include <fcntl.h>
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

// A folder held open, entered with one call for each input.
int OpenFolder(const char* a_Path)
{
    const int folder = ::open(a_Path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        std::abort();
    return folder;
}

// The data folder of this process, with its settings folder; entered for
// each input only, so the fuzzer's own corpus paths keep their meaning.
int DataFolder()
{
    SetNaloReportErrorAtHook(&Ignore);
    const std::filesystem::path folder = FuzzDataFolder("inputfront");
    std::filesystem::create_directory(folder / "Settings");
    return OpenFolder(folder.c_str());
}

// Writes a_Size bytes as the whole file (made when missing, emptied when
// there); false when it cannot be made or written.
bool WriteWholeFile(const char* a_Name, const uint8_t* a_Data, size_t a_Size)
{
    const int file = ::open(a_Name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    bool written = true;
    while (written && a_Size > 0)
    {
        const ssize_t n = ::write(file, a_Data, a_Size);
        written = n > 0;
        if (written)
        {
            a_Data += n;
            a_Size -= static_cast<size_t>(n);
        }
    }
    return ::close(file) == 0 && written;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const int folder = DataFolder();
    static const int old = OpenFolder(".");
    if (::fchdir(folder) != 0)
        std::abort();
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(a_Data, 0, a_Size));
    const size_t gameSize = zero != nullptr ? static_cast<size_t>(zero - a_Data) : a_Size;
    const size_t playerStart = zero != nullptr ? gameSize + 1 : a_Size;
    // The settings folder holds these two files alone (the settings replace
    // a file whole and leave no other behind) and the input before dropped
    // all that was known of them (the parsed files, the settings layer's
    // knowledge): they are written over in place. Should that fail, the
    // folder is made afresh.
    if (!WriteWholeFile("Settings/GAME.INI", a_Data, gameSize) ||
        !WriteWholeFile("Settings/Player1.ini", a_Data + playerStart, a_Size - playerStart))
    {
        std::filesystem::remove_all("Settings");
        std::filesystem::create_directory("Settings");
        if (!WriteWholeFile("Settings/GAME.INI", a_Data, gameSize) ||
            !WriteWholeFile("Settings/Player1.ini", a_Data + playerStart, a_Size - playerStart))
            std::abort();
    }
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
    if (::fchdir(old) != 0)
        std::abort();
    return 0;
}
