// The program's key script: any text gives a list within its limits or a
// refusal with a reason, never a crash or a key outside the rules. The text
// is read as a script file beside a sub-level script of its own, so its
// "sublevel" lines can reach one (or itself, which refuses to nest).
#include "KovoKeyScript.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static const bool s_Entered = [] {
        // The key-name table is read from the working folder's settings.
        std::filesystem::current_path(FuzzTempFolder("keyscript"));
        std::ofstream("Play.keys") << "game 6 Up 200\nmouse 9 -20\n";
        return true;
    }();
    (void)s_Entered;
    {
        std::ofstream file("Run.keys", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(a_Data), static_cast<std::streamsize>(a_Size));
    }
    std::vector<KovoScriptedKey> keys;
    std::string error;
    const bool read = ReadKeyScriptFile("Run.keys", keys, error);
    if (read != error.empty() || keys.size() > static_cast<size_t>(KOVO_KEY_SCRIPT_RUN_EVENTS))
        std::abort();
    for (const KovoScriptedKey& key : keys)
        if (key.m_At < 0 || key.m_At > 1000000 || key.m_Name.empty() || key.m_Of < 0 || key.m_Of > 100 ||
            (key.m_Kind == KovoScriptedKey::RESULTS && key.m_Of == 0))
            std::abort();
    return 0;
}
