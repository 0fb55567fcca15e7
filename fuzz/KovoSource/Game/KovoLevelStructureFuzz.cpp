// The level structure comes from ".\Settings\GAME.INI": whatever the file
// says (counts, start numbers, world file names, clock speeds), building
// the levels must end in a structure or a data error that names the
// setting; a failed check (an escaping exception) counts as a crash, as
// does a start that builds without end.
#include "KovoClock.h"
#include "KovoGameLink.h"
#include "KovoLevelStructure.h"

#include "FuzzQuietLinks.h"

#include "NaloDataError.h"
#include "NaloIniFileSystem.h"
#include "NaloTrace.h"

#include "NSLinkTable.h"

#include "Runtime/PlatformProfile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class CFuzzGame : public CKovoGameLink
{
public:
    CNSLinkTable& GetScriptEnv() override { return m_ScriptEnv; }
    void AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level) override { m_Levels.push_back(a_Level); }
    CNSLinkTable m_ScriptEnv;
    std::vector<CNaloRCPointer<CKovoLevel>> m_Levels;
};
} // namespace

namespace
{
void RunInput(const uint8_t* a_Data, size_t a_Size)
{
    // What the input makes the settings write reaches the files once, at its end.
    CPlatformProfileBurst settingsBurst;
    static CFuzzGame s_Game;
    static const bool s_Ready = [] {
        EnterQuietFuzzFolder("levels", "Settings");
        CKovoGameLink::Install(&s_Game);
        return true;
    }();
    (void)s_Ready;
    // Each input starts from GAME.INI alone: the player's file that earlier
    // inputs filled (a section for each level they made) would make an
    // input's result depend on the inputs before it.
    for (const auto& entry : std::filesystem::directory_iterator("Settings"))
        if (entry.path().filename() != "GAME.INI")
            std::filesystem::remove(entry.path());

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
    catch (const CNaloDataError&)
    {
        // Start numbers outside the structure and the like.
    }
    level.Release();
    subLevel.Release();
    s_Game.m_Levels.clear();
    MODULE_Clock.SetClockSpeed(1.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_Data, size_t a_Size)
{
    RunInput(a_Data, a_Size);
    // What the settings keep of this input goes now, after its burst wrote
    // it: the texts a burst holds stay until it ends, and an input that ends
    // with more blocks than it began with has libFuzzer run it again for leaks.
    CNaloIniFileSystem::DeleteInstance();
    return 0;
}
