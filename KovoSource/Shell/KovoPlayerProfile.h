// The current player's number and profile file.
#pragma once

#include <string>

// Key PlayerNumber of section Run in ".\Settings\GAME.INI" (default 1), read
// on the first call and kept for the run; a value outside 1..10 fails the
// assertion "playerNr >= 1 && playerNr <= 10". -1 in the file means not yet
// chosen: nothing is kept and the next call reads the file again.
int GetPlayerNumber();

// ".\Settings\Player%d.ini" with the current player number.
std::string GetPlayerIniFileName();
