// The program's key script: any text gives a list within its limits or a
// refusal with a reason, never a crash or a key outside the rules.
#include "KovoKeyScript.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const bool s_Entered = [] {
        // The key-name table is read from the working folder's settings.
        std::filesystem::current_path(FuzzTempFolder("keyscript"));
        return true;
    }();
    (void)s_Entered;
    std::vector<KovoScriptedKey> keys;
    std::string error;
    const bool read = ReadKeyScript(std::string(reinterpret_cast<const char*>(a_Data), a_Size), keys, error);
    if (read != error.empty() || keys.size() > 1000)
        std::abort();
    for (const KovoScriptedKey& key : keys)
        if (key.m_At < 0 || key.m_At > 1000000 || key.m_Name.empty())
            std::abort();
    return 0;
}
