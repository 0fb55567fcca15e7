// The projectiles' part of the demo data: the settings of the three
// difficulties, every frame picture (each in a colour of its own), the
// trail picture, the projectile range level with its two actors, and the
// crate's stage, where the hero's shot is seen bursting on the demo's crate.
#pragma once

#include <filesystem>

bool WriteProjectileData(const std::filesystem::path& a_Data);
