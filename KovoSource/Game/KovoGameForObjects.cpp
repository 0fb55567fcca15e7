// The game objects' link to the game.
#include "KovoGameForObjects.h"

#include "KovoGame.h"
#include "KovoSubLevelSettings.h"

CNSLinkTable& CKovoGameForObjects::GetScriptEnv()
{
    return m_Game.GetScriptEnv();
}

int CKovoGameForObjects::GetFactoryCount()
{
    // The link's count is the game's number of object factories.
    return m_Game.GetNrGOFactories();
}

CKovoGOFactory* CKovoGameForObjects::GetFactory(int a_Index)
{
    // The registry keeps its reference while the game lives.
    return m_Game.GetGOFactory(a_Index).Get();
}

void CKovoGameForObjects::DeclareScriptBindings()
{
    m_Game.DeclareScriptEnv();
}

std::vector<std::string> CKovoGameForObjects::GetPreloadActorFiles()
{
    return m_Game.GetPreloadActorFiles();
}

void CKovoGameForObjects::AddFadeBitmap(CKovoSubLevel& a_SubLevel)
{
    // Wraps the sub-level as a counted pointer to its engine interface for the game states' static
    // fade-bitmap helper.
    CKovoGameState::AddFadeBitmap(CNaloRCPointer<IKovoEngineSubLevel>(&a_SubLevel));
}

// Lets the game supply its own settings kind in place of the base link's default
// CKovoSubLevelSettings.
std::unique_ptr<CKovoSubLevelSettings> CKovoGameForObjects::CreateSubLevelSettings(const std::string& a_SubLevelName)
{
    return m_Game.CreateSubLevelSettings(a_SubLevelName);
}

void CKovoGameForObjects::AddLevel(const CNaloRCPointer<CKovoLevel>& a_Level)
{
    m_Game.AddLevel(a_Level);
}

// The level and sub-level are taken by non-const reference, so the game can fill or replace the
// caller's pointers.
void CKovoGameForObjects::AddAdHocSubLevel(CNaloRCPointer<CKovoLevel>& a_Level,
                                           CNaloRCPointer<CKovoSubLevel>& a_SubLevel,
                                           const std::string& a_WorldFileName)
{
    m_Game.AddAdHocSubLevel(a_Level, a_SubLevel, a_WorldFileName);
}

// Overrides the base link, which returns a null pointer, with the game's own empty sub-level.
CNaloRCPointer<CKovoSubLevel> CKovoGameForObjects::GetEmptySubLevel()
{
    return m_Game.GetEmptySubLevel();
}

void CKovoGameForObjects::SetCurrentLevel(const CNaloRCPointer<CKovoLevel>& a_Level)
{
    m_Game.SetCurrentLevel(a_Level);
}

void CKovoGameForObjects::SetCurrentSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    m_Game.SetCurrentSubLevel(a_SubLevel);
}

void CKovoGameForObjects::SetCurrentState(int a_State)
{
    m_Game.SetCurrentState(a_State);
}

void CKovoGameForObjects::HandleCurrentState()
{
    m_Game.HandleCurrentState();
}
