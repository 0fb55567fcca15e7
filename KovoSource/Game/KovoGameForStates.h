// The game as the game states see it (CKovoStatesGameLink): its states, its
// empty and current sub-levels, its fonts, black bitmap and messages, and
// the player's overlays, each handed to the game.
#pragma once

#include "KovoStatesGameLink.h"

class CKovoGame;

class CKovoGameForStates : public CKovoStatesGameLink
{
public:
    explicit CKovoGameForStates(CKovoGame& a_Game) : m_Game(a_Game) {}

    int GetCurrentStateId() override;
    CKovoGameState* GetGameState(int a_State) override;
    CNaloRCPointer<IKovoEngineSubLevel> GetEmptySubLevel() override;
    CNaloRCPointer<CKovoSubLevel> GetCurrentSubLevel() override;
    CNaloRCPointer<IKovoEngineSubLevel> GetEngineSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) override;
    void ShowMessages() override;
    CNaloRCPointer<IKovoStateFont> GetMenuFont() override;
    // The font of the on-screen messages.
    CNaloRCPointer<IKovoStateFont> GetTextFont() override;
    CNaloRCPointer<CKovoBitmap> GetBlackBitmap() override;
    IKovoHUD* GetPlayerHUD(CKovoGO& a_Player) override;
    IKovoCommunicator* GetPlayerCommunicator(CKovoGO& a_Player) override;
    CKovoFrameRateStatistics& GetEngineFrameRate(CKovoSubLevel& a_SubLevel) override;
    CKovoFrameRateStatistics& GetGameFrameRate(CKovoSubLevel& a_SubLevel) override;

private:
    CKovoGame& m_Game;
};
