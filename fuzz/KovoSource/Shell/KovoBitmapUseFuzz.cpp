// The record of bitmaps used (Settings\Bitmaps.ini): a bitmap name as a level
// gives it and the record file as found (the input split at its first zero
// byte). No failed check; a recordable name is in the file afterwards, and
// the file keeps one line for it however often it is recorded.
#include "FuzzInputFile.h"
#include "KovoBitmap.h"

#include "NaloException.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
void Ignore(const char*, int, const std::string&)
{
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::filesystem::path folder = [] {
        SetNaloReportErrorAtHook(&Ignore);
        return std::filesystem::path(FuzzDataFolder("bitmapuse"));
    }();
    CPlatformProfileBurst burst;
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(a_Data, 0, a_Size));
    const size_t length = zero != nullptr ? static_cast<size_t>(zero - a_Data) : a_Size;
    const std::string name(reinterpret_cast<const char*>(a_Data), length);
    const size_t used = zero != nullptr ? length + 1 : length;
    std::filesystem::remove_all("Settings");
    std::filesystem::create_directory("Settings");
    if (!WriteFuzzInputFile("Settings/Bitmaps.ini", a_Data + used, a_Size - used))
        std::abort();
    CNaloIniFileSystem::DeleteInstance();
    try
    {
        CKovoBitmap::RecordUse(name);
        PlatformProfileFlush();
        const auto size = std::filesystem::file_size("Settings/Bitmaps.ini");
        CNaloIniFileSystem::DeleteInstance();
        CKovoBitmap::RecordUse(name);
        PlatformProfileFlush();
        if (std::filesystem::file_size("Settings/Bitmaps.ini") != size)
            std::abort(); // a second record must not add a line
    }
    catch (const CNaloException&)
    {
        std::abort();
    }
    CNaloIniFileSystem::DeleteInstance();
    std::filesystem::current_path(old);
    return 0;
}
