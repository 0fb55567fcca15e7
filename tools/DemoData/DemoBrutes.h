// The walking bosses' part of the demo data: the figures of the bone brute,
// the mushroom brute and the witch with their actor settings, their
// settings files of the three difficulties, their voices, the special
// music and their arena, Levels/ArenaBrutes.bsp (not in the level structure).
#pragma once

#include <filesystem>

bool WriteDemoBrutes(const std::filesystem::path& a_Data);
