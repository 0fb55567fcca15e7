#include "DemoFight.h"

#include "Runtime/PlatformProfile.h"

#include <cstdio>
#include <tuple>

bool WriteDemoFight(const std::filesystem::path& a_Data)
{
    // Skill 1, the plain shot: without a skill Fire does nothing. The main
    // route presses no Fire, so it plays as before.
    const std::filesystem::path player = a_Data / "Settings" / "Player1.ini";
    // The hero picks targets (enemies, targetable actors, buttons) in this
    // range; without it a shot flies along the heading only.
    const std::filesystem::path game = a_Data / "Settings" / "GAME.INI";
    for (const auto& [file, key, value] : {std::tuple{player, "Skill", "1"}, std::tuple{game, "DetectionRange", "400"}})
        if (!WritePrivateProfileStringA("Player", key, value, file.string().c_str()))
        {
            std::fprintf(stderr, "kovo_demodata: cannot write %s\n", file.string().c_str());
            return false;
        }
    std::printf("wrote the hero's shooting skill and target range\n");

    // The hero's figure stands on -z (the axes the game turns it by each
    // frame), so its settings turn it upright too: the boxes the actor takes
    // at its first rotation (the shots' and the targets' eye height, the
    // drawing's box) then stand above the feet, not below the floor.
    const std::filesystem::path hero = a_Data / "Actors" / "Mirkel.ini";
    if (!WritePrivateProfileStringA("Actor", "ActorInitialRotationX", "90", hero.string().c_str()))
    {
        std::fprintf(stderr, "kovo_demodata: cannot write %s\n", hero.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", hero.string().c_str());
    return true;
}
