// The game's preloaded enemy actors.
#include "DemoPreloadActors.h"

#include "MKGame.h"

#include "ActorWriter/DemoActors.h"
#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <exception>

bool WriteDemoPreloadActors(const std::filesystem::path& a_Data)
{
    try
    {
        for (const std::string& name : CMKGame::GetPreloadActorFileNames())
        {
            const std::filesystem::path path = a_Data / "Actors" / name;
            if (!std::filesystem::exists(path))
                ActorWriter::BuildWalkerActor().WriteToPath(path.string());
            // The actor's settings ask for the preload the game makes of it.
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
