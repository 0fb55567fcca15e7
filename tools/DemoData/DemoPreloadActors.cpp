// The game's preloaded enemy actors.
#include "DemoPreloadActors.h"

#include "MKGame.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <exception>

bool WriteDemoPreloadActors(const std::filesystem::path& a_Data)
{
    try
    {
        for (const std::string& name : CMKGame::GetPreloadActorFileNames())
        {
            // The actor files themselves are the coloured stand-ins the actors
            // writer makes; their settings ask for the preload the game makes.
            const std::string ini = (a_Data / "Actors" / std::filesystem::path(name).replace_extension(".ini")).string();
            if (!WritePrivateProfileStringA("Actor", "ActorDefName", name.c_str(), ini.c_str()) ||
                !WritePrivateProfileStringA("Actor", "ActorPreload", "1", ini.c_str()))
            {
                std::fprintf(stderr, "kovo_demodata: cannot write %s\n", ini.c_str());
                return false;
            }
        }
        return true;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kovo_demodata: cannot write the preloaded actors: %s\n", e.what());
        return false;
    }
}
