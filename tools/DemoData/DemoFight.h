// The hero's part of the fight yard: the skill that lets Fire shoot.
#pragma once

#include <filesystem>

bool WriteDemoFight(const std::filesystem::path& a_Data);
