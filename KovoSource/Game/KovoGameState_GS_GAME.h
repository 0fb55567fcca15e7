// The state in which the game is played. Each frame advances the current
// sub-level, lets its objects put themselves into the world, renders the
// world with the heads-up display, the communicator and the game's messages
// over it, then the developer console or a line of debug figures, and the
// fade. The menu, pause and restart states draw the game beneath them through
// DoRenderGameObjects and DoRenderOverlay without running its frame.
#pragma once

#include "KovoFrameInfo.h"
#include "KovoGameState.h"

#include "NaloRCPointer.h"

#include <memory>

class CKovoEngine;
class CKovoGO;
class CKovoSubLevel;

class CKovoGameState_GS_GAME : public CKovoGameState
{
public:
    // Fades 3 s in and out by default.
    CKovoGameState_GS_GAME(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);
    ~CKovoGameState_GS_GAME() override;

    void DoHandle(bool a_FirstFrame) override;
    void DoRenderOverlay() override;
    void DoRenderGameObjects() override;

    // Null until the first frame.
    const CKovoFrameInfo* GetFrameInfo() const { return m_Info.get(); }
    const CNaloRCPointer<CKovoSubLevel>& GetSubLevel() const { return m_SubLevel; }

    // Life of a debug message on screen, ms.
    static constexpr int32_t MESSAGE_LIFE = 25000;

protected:
    // Inside the engine frame, between the world and the game's messages,
    // for the sub-level's player: the heads-up display and the communicator.
    // A game whose player shows more, or whose other players show nothing,
    // fills this step itself.
    virtual void DoRenderPlayerOverlay(CKovoGO& a_Player, CKovoEngine& a_Engine);
    // Asserts "m_HUD != 0" and "m_Communicator != 0".
    void DrawHUDAndCommunicator(CKovoGO& a_Player, CKovoEngine& a_Engine);

private:
    void PrintDebugLines();

    std::unique_ptr<CKovoFrameInfo> m_Info;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    // The engine wrapper's view of m_SubLevel.
    CNaloRCPointer<IKovoEngineSubLevel> m_EngineSubLevel;
};
