// What sub-levels ask of the game (CKovoGame): its script environment, into
// which the script handles of game objects are bound. The game installs
// itself when the application makes it.
#pragma once

class CNSLinkTable;

class CKovoGameLink
{
public:
    virtual ~CKovoGameLink() = default;

    // Asserts "m_ScriptEnv!=0" in the game.
    virtual CNSLinkTable& GetScriptEnv() = 0;

    // Returns the previous game; null when the game goes.
    static CKovoGameLink* Install(CKovoGameLink* a_Game);
    // Asserts "m_Game" when no game is installed.
    static CKovoGameLink& Get();
    static bool Exists();
};
