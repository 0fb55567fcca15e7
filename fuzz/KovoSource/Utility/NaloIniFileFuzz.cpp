// Feeds arbitrary bytes to the ini parser as a file and checks that the
// parsed sections and settings keep the parser's own rules.
#include "NaloIniFile.h"
#include "NaloText.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string TempName()
{
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/kovo_ini_fuzz_" + std::to_string(::getpid()) + ".ini";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::string name = TempName();
    FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(a_Data, 1, a_Size, f);
    std::fclose(f);

    CNaloIniFile file(name);
    file.Parse();
    for (int i = 0; i < file.GetSectionCount(); ++i)
    {
        const CNaloIniSection* section = file.GetSection(i);
        if (EmptyOrSpacesOnly(section->GetName()) || section->m_File != &file)
            std::abort();
        for (int j = 0; j < section->GetSettingCount(); ++j)
        {
            const CNaloIniSetting* setting = section->GetSetting(j);
            if (setting->GetName().empty() || setting->GetName().find('=') != std::string::npos ||
                section->FindSetting(setting->GetName()) != setting)
                std::abort();
        }
    }
    ::unlink(name.c_str());
    return 0;
}
