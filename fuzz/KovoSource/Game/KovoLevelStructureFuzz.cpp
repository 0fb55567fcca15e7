// The level structure comes from ".\Settings\GAME.INI": whatever the file
// says (counts, start numbers, world file names, clock speeds), building
// the levels must end in a structure or a failed check, never a crash or a
// start that builds without end.
#include "KovoApplicationLink.h"
#include "KovoClock.h"
#include "KovoGameLink.h"
#include "KovoLevelStructure.h"

#include "NaloException.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "NSLinkTable.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class CQuietApplication : public CKovoApplicationLink
{
public:
    void ReportError(const std::string&) override {}
    void ReportWarning(const std::string&) override {}
    void ReportErrorAt(const char*, int, const std::string&) override {}
    bool IsLowEndPC() override { return false; }
};

class CFuzzGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return m_ScriptEnv; }
    void AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override { m_Levels.push_back(a_Level); }
    CNSLinkTable m_ScriptEnv;
    std::vector<CNaloRCPointer<CKovoLevel>> m_Levels;
};

void Quiet(const char*, int, const std::string&)
{
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    static CQuietApplication s_Application;
    static CFuzzGame s_Game;
    static const bool s_Ready = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("kovo_levels_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Settings");
        std::filesystem::current_path(folder);
        CKovoApplicationLink::Install(&s_Application);
        CKovoGameLink::Install(&s_Game);
        SetNaloReportErrorAtHook(Quiet);
        return true;
    }();
    (void)s_Ready;

    if (FILE* file = std::fopen("Settings/GAME.INI", "wb"))
    {
        std::fwrite(a_Data, 1, a_Size, file);
        std::fclose(file);
    }
    // Read the new file, not the one cached for the last input.
    CNaloIniFileSystem::DeleteInstance();
    CNaloRCPointer<CKovoLevel> level;
    CNaloRCPointer<CKovoSubLevel> subLevel;
    try
    {
        CKovoLevelStructure::Build(std::string(), level, subLevel);
    }
    catch (const CNaloException&)
    {
        // Start numbers outside the structure and the like.
    }
    level.Release();
    subLevel.Release();
    s_Game.m_Levels.clear();
    MODULE_Clock.SetClockSpeed(1.0f);
    return 0;
}
