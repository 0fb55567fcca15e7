// What the in-game menu asks of the game (CKovoGame) beyond the game states'
// link: its menu texts, the cheats switch, quitting and sub-level changes,
// the sub-levels of all levels, the player's game properties, the input and
// the engine's screen-size flag. It is also the menus' link (the Menu action,
// the title font). The defaults do nothing; the game installs itself.
#pragma once

#include "KovoMenuLink.h"

#include <string>
#include <vector>

class CKovoInput;
class IKovoPlayerGameProperties;

// One sub-level as the level list shows it.
struct KovoMenuSubLevel
{
    std::string m_Name;
    std::string m_WorldFileName;
    bool m_Current = false;
};

class CKovoMenuGameLink : public CKovoMenuLink
{
public:
    // The text of an id, with "..." appended when asked.
    virtual std::string GetMenuText(int a_TextId, bool a_AddDots);
    virtual bool GetCheatsEnabled() { return false; }
    virtual void FadeOutCurrentState() {}
    virtual void SetQuit(bool /*a_Quit*/) {}
    // Stored; the run loop carries it out after the frame.
    virtual void SetPendingSubLevelChange(const std::string& /*a_Name*/) {}
    // Carried out at once ("next", or a world file name).
    virtual void ChangeToSubLevel(const std::string& /*a_Name*/) {}
    // Every sub-level of every level, levels in the registry's order.
    virtual std::vector<KovoMenuSubLevel> GetAllSubLevels() { return {}; }
    // The current sub-level's player's; null without a sub-level or player.
    // By default the game states' current sub-level's player, through the
    // world-mechanisms link.
    virtual IKovoPlayerGameProperties* GetPlayerGameProperties();
    // The application's input; the key overview and the menus' Menu
    // question need it. By default the one start-up gave (SetInput).
    virtual CKovoInput* GetInput();
    // The Menu question of GetInput (CKovoInput::IsMenuPressed); false
    // without an input.
    bool IsMenuPressed(int a_ExtraKey) override;
    static void SetInput(CKovoInput* a_Input);
    // Set by render drivers whose picture size cannot change.
    virtual bool GetScreenSizeFlag() { return false; }
    // A text shown to the player (ShowText with an empty argument).
    virtual void ShowText(int a_TextId);

    // Installs the link as the menus' link too. Install returns the previous
    // one; null puts the default back.
    static CKovoMenuGameLink* Install(CKovoMenuGameLink* a_Link);
    static CKovoMenuGameLink& Get();
};
