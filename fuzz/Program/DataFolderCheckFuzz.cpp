// The data folder's check before a run, over any GAME.INI and DAREVED.INI
// (the input split at its first zero byte): it walks the level structure
// the file describes and finds each world file where the loader would. Any
// files give a fault in one line or a start, never a crash or a walk without
// end; and the check writes nothing, the files it read included.
#include "KovoDataFolderCheck.h"
#include "KovoProgramOptions.h"

#include "FuzzTempFolder.h"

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
void Check(bool a_Good)
{
    if (!a_Good)
        std::abort();
}

bool WriteWhole(const char* a_Name, const uint8_t* a_Data, size_t a_Size)
{
    FILE* file = std::fopen(a_Name, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(a_Data, 1, a_Size, file) == a_Size;
    return std::fclose(file) == 0 && written;
}

// The folder's names with their sizes and times, as the check must leave them.
std::string Listing()
{
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
    {
        text += entry.path().string();
        if (entry.is_regular_file())
            text += " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        text += "\n";
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const bool s_Ready = [] {
        const std::filesystem::path folder = FuzzTempFolder("datafolder");
        std::filesystem::create_directories(folder / "Settings");
        std::filesystem::create_directories(folder / "Levels");
        Check(::chdir(folder.c_str()) == 0);
        // One level of the default structure is there, another by name.
        Check(WriteWhole("Levels/Level1_1.bsp", reinterpret_cast<const uint8_t*>("x"), 1));
        Check(WriteWhole("Levels/Mine.bsp", reinterpret_cast<const uint8_t*>("x"), 1));
        return true;
    }();
    (void)s_Ready;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(a_Data, 0, a_Size));
    const size_t gameSize = zero != nullptr ? static_cast<size_t>(zero - a_Data) : a_Size;
    Check(WriteWhole("Settings/GAME.INI", a_Data, gameSize));
    const size_t rest = zero != nullptr ? a_Size - gameSize - 1 : 0;
    Check(WriteWhole("DAREVED.INI", zero != nullptr ? zero + 1 : a_Data, rest));
    // The files changed under names the settings may have resolved before.
    PlatformProfileForget();
    const std::string before = Listing();
    for (const bool game : {true, false})
    {
        KovoProgramOptions options;
        options.m_Game = game;
        options.m_LevelFile = "Mine.bsp";
        const KovoDataFolderCheck check = CheckKovoDataFolder(options);
        Check(check.m_Fault.find('\n') == std::string::npos && check.m_Notice.find('\n') == std::string::npos);
    }
    Check(Listing() == before);
    return 0;
}
