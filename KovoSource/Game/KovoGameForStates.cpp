// The game states' link to the game.
#include "KovoGameForStates.h"

#include "KovoGame.h"

int CKovoGameForStates::GetCurrentStateId()
{
    // The states' current state id is the game's current state number.
    return m_Game.GetCurrentState();
}

CKovoGameState* CKovoGameForStates::GetGameState(int a_State)
{
    return m_Game.GetGameState(a_State);
}

CNaloRCPointer<IKovoEngineSubLevel> CKovoGameForStates::GetEmptySubLevel()
{
    // Rewraps the game's empty sub-level through its raw pointer as the engine interface of the
    // same object.
    return CNaloRCPointer<IKovoEngineSubLevel>(m_Game.GetEmptySubLevel().Get());
}

CNaloRCPointer<CKovoSubLevel> CKovoGameForStates::GetCurrentSubLevel()
{
    return m_Game.GetCurrentSubLevel();
}

CNaloRCPointer<IKovoEngineSubLevel> CKovoGameForStates::GetEngineSubLevel(
    const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    // No game lookup: the given sub-level itself is returned, seen through its engine interface.
    return CNaloRCPointer<IKovoEngineSubLevel>(a_SubLevel.Get());
}

void CKovoGameForStates::ShowMessages()
{
    m_Game.ShowMessages();
}

CNaloRCPointer<IKovoStateFont> CKovoGameForStates::GetMenuFont()
{
    return m_Game.GetMenuFont();
}

CNaloRCPointer<IKovoStateFont> CKovoGameForStates::GetTextFont()
{
    // The states' text font is the game's message font, not a separate one.
    return m_Game.GetMessageFont();
}

CNaloRCPointer<CKovoBitmap> CKovoGameForStates::GetBlackBitmap()
{
    return m_Game.GetBlackBitmap();
}

IKovoHUD* CKovoGameForStates::GetPlayerHUD(CKovoGO& a_Player)
{
    return m_Game.GetPlayerHUD(a_Player);
}

IKovoCommunicator* CKovoGameForStates::GetPlayerCommunicator(CKovoGO& a_Player)
{
    return m_Game.GetPlayerCommunicator(a_Player);
}

CKovoFrameRateStatistics& CKovoGameForStates::GetEngineFrameRate(CKovoSubLevel& a_SubLevel)
{
    // Frame-rate statistics live on the sub-level itself, so the game is not consulted.
    return a_SubLevel.GetEngineFrameRate();
}

CKovoFrameRateStatistics& CKovoGameForStates::GetGameFrameRate(CKovoSubLevel& a_SubLevel)
{
    return a_SubLevel.GetGameFrameRate();
}
