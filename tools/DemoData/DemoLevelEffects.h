// The level effects' part of the demo data: the shots' explosion frames in
// each kind's colour (over the grey stand-ins), the spout's, the save
// point's, the fairy's, the teleporter's and the spirit's pictures and
// their sound slots' sounds.
#pragma once

#include <filesystem>

bool WriteLevelEffectData(const std::filesystem::path& a_Data);
