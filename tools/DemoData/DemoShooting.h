// The hero's shooting in the demo data: the glows of the power and super
// shots (the plain shot's yellow one comes with the level's pictures) and
// the three shot sounds, each a tone of its own.
#pragma once

#include <filesystem>

bool WriteShootingData(const std::filesystem::path& a_Data);
