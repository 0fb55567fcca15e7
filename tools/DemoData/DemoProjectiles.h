// The projectiles' part of the demo data: the settings of the three
// difficulties, every frame picture (each in a colour of its own), the
// trail picture and the projectile range level with its two actors.
#pragma once

#include <filesystem>

bool WriteProjectileData(const std::filesystem::path& a_Data);
