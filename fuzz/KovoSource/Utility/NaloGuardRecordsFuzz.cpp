// Reads an arbitrary crash-tracking file (the guard records of a start-up
// file) and runs guard sections over it as a start-up does: no failed check,
// and the file then holds the status and each section's result as written.
#include "FuzzInputFile.h"

#include "NaloCriticalSection.h"
#include "NaloCriticalSectionManager.h"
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

std::string Value(const char* a_Section, const char* a_Key, const std::string& a_File)
{
    char buffer[600];
    GetPrivateProfileStringA(a_Section, a_Key, "<missing>", buffer, sizeof(buffer), a_File.c_str());
    return buffer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::string file = [] {
        SetNaloReportErrorAtHook(&Ignore);
        return FuzzInputFileName("guards", ".ini");
    }();
    // The program's own settings (debug switches) land in a folder of this
    // process, entered for each input only: the fuzzer's own paths stay.
    static const std::filesystem::path folder = FuzzDataFolder("guards");
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        CPlatformProfileBurst burst;
        if (!WriteFuzzInputFile(file, a_Data, a_Size))
            std::abort();
        CNaloIniFileSystem::DeleteInstance();
        try
        {
            CNaloCriticalSectionManager manager(file);
            CNaloCriticalSection driver(&manager, "Driver");
            CNaloCriticalSection sound(&manager, "Sound");
            (void)driver.GetAllowed().GetInt();
            driver.Enter();
            sound.Enter();
            if (Value("Status", "LastSectionEntered", file) != "Sound" || Value("Sound", "ResultLastRun", file) != "0")
                std::abort();
            sound.Leave(false);
            driver.Leave(true);
            if (Value("Status", "LastSectionEntered", file) != "" || Value("Driver", "ResultLastRun", file) != "2" ||
                Value("Sound", "ResultLastRun", file) != "1")
                std::abort();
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
