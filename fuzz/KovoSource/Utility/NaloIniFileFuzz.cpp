// Feeds arbitrary bytes to the ini parser as a file and checks that the
// parsed sections and settings keep the parser's own rules.
#include "FuzzInputFile.h"
#include "NaloIniFile.h"
#include "NaloText.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const std::string name = FuzzInputFileName("ini", ".ini");
    if (!WriteFuzzInputFile(name, a_Data, a_Size))
        return 0;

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
