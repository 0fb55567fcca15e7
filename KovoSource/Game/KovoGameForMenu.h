// The game as the in-game menu and the menus see it (CKovoMenuGameLink):
// its cheats switch, fades, quitting, sub-level changes, level list, title
// font and the current player's game properties, each handed to the game.
#pragma once

#include "KovoMenuGameLink.h"

class CKovoGame;

class CKovoGameForMenu : public CKovoMenuGameLink
{
public:
    explicit CKovoGameForMenu(CKovoGame& a_Game) : m_Game(a_Game) {}

    std::string GetMenuText(int a_TextId, bool a_AddDots) override;
    bool GetCheatsEnabled() override;
    void FadeOutCurrentState() override;
    void SetQuit(bool a_Quit) override;
    void SetPendingSubLevelChange(const std::string& a_Name) override;
    void ChangeToSubLevel(const std::string& a_Name) override;
    std::vector<KovoMenuSubLevel> GetAllSubLevels() override;
    IKovoPlayerGameProperties* GetPlayerGameProperties() override;
    CNaloRCPointer<IKovoStateFont> GetMenuTitleFont() override;

private:
    CKovoGame& m_Game;
};
