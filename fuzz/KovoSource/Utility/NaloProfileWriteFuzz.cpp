// Writes a setting into an arbitrary existing settings file and reads it
// back: the write must succeed, and the value read must be the one written,
// whatever the file held before.
#include "FuzzInputFile.h"
#include "Runtime/PlatformProfile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::string name = FuzzInputFileName("profile", ".ini");
    if (!WriteFuzzInputFile(name, a_Data, a_Size))
        return 0;

    char buffer[64];
    for (const char* section : {"Debug", "New Section"})
    {
        if (!WritePrivateProfileStringA(section, "DebugFileNumber", "3", name.c_str()))
            std::abort();
        const DWORD n = GetPrivateProfileStringA(section, "debugfilenumber", "", buffer,
                                                 sizeof(buffer), name.c_str());
        if (n != 1 || std::strcmp(buffer, "3") != 0)
            std::abort();
    }
    GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof(buffer), name.c_str());
    GetPrivateProfileStringA("Debug", nullptr, "", buffer, sizeof(buffer), name.c_str());
    ::unlink(name.c_str());
    return 0;
}
