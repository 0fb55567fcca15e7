// What the game states ask of the game (CKovoGame) that owns them: its
// current state and the state objects, its empty and current sub-levels, its
// fonts and black bitmap, its message overlay, and what the in-game state's
// debug line shows. The game installs itself when it is made, so the free
// loading-screen refresh finds it.
#pragma once

#include "IKovoEngineSubLevel.h"
#include "KovoBitmap.h"

#include "NaloRCPointer.h"

class CKovoGameState;
class CKovoGO;
class CKovoSubLevel;
class CKovoFrameRateStatistics;
class IKovoStateFont;
class IKovoHUD;
class IKovoStateCommunicator;

class CKovoStatesGameLink
{
public:
    virtual ~CKovoStatesGameLink() = default;

    // The id of the current state (GS_NONE .. GS_RESTART).
    virtual int GetCurrentStateId() = 0;
    // The state object of an id; the game asserts the id's range and that
    // the object exists and carries that id.
    virtual CKovoGameState* GetGameState(int a_State) = 0;

    // The game's empty sub-level (a world without level, holding the fade
    // bitmap) on which full-screen states draw their fades.
    virtual CNaloRCPointer<IKovoEngineSubLevel> GetEmptySubLevel() = 0;
    // The sub-level being played; empty when there is none.
    virtual CNaloRCPointer<CKovoSubLevel> GetCurrentSubLevel() = 0;
    // The engine wrapper's view of a sub-level (its world and bitmaps).
    virtual CNaloRCPointer<IKovoEngineSubLevel> GetEngineSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) = 0;

    // Draws the game's queued display messages.
    virtual void ShowMessages() = 0;

    // Either may be null: the states then print nothing.
    virtual CNaloRCPointer<IKovoStateFont> GetMenuFont() = 0;
    virtual CNaloRCPointer<IKovoStateFont> GetTextFont() = 0;
    // "black.bmp" with its alpha map; may be null.
    virtual CNaloRCPointer<CKovoBitmap> GetBlackBitmap() = 0;

    // The player's overlays; null when the player has none (which the
    // in-game state asserts against).
    virtual IKovoHUD* GetPlayerHUD(CKovoGO& a_Player) = 0;
    virtual IKovoStateCommunicator* GetPlayerCommunicator(CKovoGO& a_Player) = 0;

    // The sub-level's two frame-rate statistics: engine (render) and game
    // (whole frame) times.
    virtual CKovoFrameRateStatistics& GetEngineFrameRate(CKovoSubLevel& a_SubLevel) = 0;
    virtual CKovoFrameRateStatistics& GetGameFrameRate(CKovoSubLevel& a_SubLevel) = 0;

    // Figures of the debug line: world lights added by dynamic lights, and
    // live 3D sprites.
    virtual int GetDynamicLightCount() { return 0; }
    virtual int GetSpriteCount() { return 0; }

    // Returns the previous game; null when the game goes.
    static CKovoStatesGameLink* Install(CKovoStatesGameLink* a_Game);
    // The installed game, or null.
    static CKovoStatesGameLink* Find();
};
