// The level effects' part of the demo data: the shots' explosion frames in
// each kind's colour (over the grey stand-ins), the spout's, the save
// point's pictures and the save point's beam sound.
#pragma once

#include <filesystem>

bool WriteLevelEffectData(const std::filesystem::path& a_Data);
