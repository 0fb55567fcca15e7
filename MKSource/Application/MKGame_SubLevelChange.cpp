// The game's sub-level change. The framework's change already takes every
// step the game needs (the busy guard, the results and the end of the run,
// the profile, the clock speed of the new sub-level's section of GAME.INI,
// the loading page and the intro) and keeps world files inside the data
// folder; the game adds the length check of the names it is handed.
#include "MKGame.h"

#include "NaloFormat.h"
#include "NaloTrace.h"

bool CMKGame::ChangeToSubLevel(const std::string& a_Target)
{
    if (a_Target.size() > MAX_WORLD_NAME)
    {
        NaloError(__FILE__, __LINE__,
                  NaloFormat("CMKGame::ChangeToSubLevel(): world name of %zu characters refused, at most %zu: '%.40s...'",
                             a_Target.size(), MAX_WORLD_NAME, a_Target.c_str()));
        return false;
    }
    return CKovoGame::ChangeToSubLevel(a_Target);
}
