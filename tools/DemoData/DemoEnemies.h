// The enemy spine's part of the demo data: the tree figure ("tree.act",
// whose box the game widens), its actor settings, and the pictures the
// route's crate wears when its record asks for a texture ("CrateSkin.bmp"
// with "CrateSkin_a.bmp").
#pragma once

#include <filesystem>

bool WriteEnemySpineData(const std::filesystem::path& a_Data);
