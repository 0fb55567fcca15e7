// The standing enemies' part of the demo data: the figures "plant.act",
// "knight.act" and "gargoyle.act" with their actor settings (the gargoyle
// breaks into stone chips, "stonechip.act"), and the kinds' settings
// Settings/plant.ini, knight.ini and gargoyle.ini.
#pragma once

#include <filesystem>

bool WriteStandingEnemyData(const std::filesystem::path& a_Data);
