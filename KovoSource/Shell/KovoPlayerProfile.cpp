// The player number is read once per run: a profile chosen at start-up stays
// the profile of every setting bound to it, whatever GAME.INI says later.
#include "KovoPlayerProfile.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloSetting.h"

namespace
{
int g_PlayerNumber = -1;
}

int GetPlayerNumber()
{
    if (g_PlayerNumber == -1)
    {
        CNaloSetting setting("PlayerNumber", "Run", 1, GetGameIniFileName());
        const int playerNr = setting.GetInt();
        if (playerNr == -1)
            return playerNr;
        // Checked before it is kept, so a bad number fails every call, not
        // only the first.
        NALO_ASSERT(playerNr >= 1 && playerNr <= 10);
        g_PlayerNumber = playerNr;
    }
    return g_PlayerNumber;
}

std::string GetPlayerIniFileName()
{
    return NaloFormat(".\\Settings\\Player%d.ini", GetPlayerNumber());
}
