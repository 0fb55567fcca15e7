// The in-game menu's link to the game.
#include "KovoGameForMenu.h"

#include "KovoGame.h"

#include "NaloApplicationHooks.h"

std::string CKovoGameForMenu::GetMenuText(int a_TextId, bool a_AddDots)
{
    // The leading :: selects the global GetMenuText rather than this member, which would otherwise
    // call itself.
    return ::GetMenuText(a_TextId, a_AddDots);
}

bool CKovoGameForMenu::GetCheatsEnabled()
{
    return m_Game.GetCheatsEnabled();
}

void CKovoGameForMenu::FadeOutCurrentState()
{
    m_Game.FadeOutCurrentState();
}

void CKovoGameForMenu::SetQuit(bool a_Quit)
{
    // Quitting goes to the application hooks as 1 or 0, not through the game object.
    NaloSetQuit(a_Quit ? 1 : 0);
}

void CKovoGameForMenu::SetPendingSubLevelChange(const std::string& a_Name)
{
    m_Game.SetPendingSubLevelChange(a_Name);
}

void CKovoGameForMenu::ChangeToSubLevel(const std::string& a_Name)
{
    m_Game.ChangeToSubLevel(a_Name);
}

std::vector<KovoMenuSubLevel> CKovoGameForMenu::GetAllSubLevels()
{
    std::vector<KovoMenuSubLevel> result;
    // Fetched once so each listed sub-level can be flagged current by comparing raw pointers; with
    // no current sub-level no entry is flagged.
    const CNaloRCPointer<CKovoSubLevel> current = m_Game.GetCurrentSubLevel();
    for (int i = 0; i < m_Game.GetLevelCount(); ++i)
    {
        const CNaloRCPointer<CKovoLevel> level = m_Game.GetLevel(i);
        for (int j = 0; j < level->GetNrOfSubLevels(); ++j)
        {
            const CNaloRCPointer<CKovoSubLevel> subLevel = level->GetSubLevel(j);
            // Entries come level by level, each level's sub-levels in their own order, which is
            // the order the menu's level list indexes.
            result.push_back({subLevel->GetName(), subLevel->GetWorldFileName(), subLevel.Get() == current.Get()});
        }
    }
    return result;
}

IKovoPlayerGameProperties* CKovoGameForMenu::GetPlayerGameProperties()
{
    const CNaloRCPointer<CKovoSubLevel> subLevel = m_Game.GetCurrentSubLevel();
    // A missing sub-level or one without a player yields null, which the menu code checks before
    // using any player cheat.
    if (subLevel.IsNull() || subLevel->GetPlayer() == nullptr)
        return nullptr;
    return m_Game.GetPlayerGameProperties(*subLevel->GetPlayer());
}

CNaloRCPointer<IKovoStateFont> CKovoGameForMenu::GetMenuTitleFont()
{
    return m_Game.GetMenuTitleFont();
}
