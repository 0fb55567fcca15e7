// What the application asks of its game (CKovoGame): start-up, the intro,
// the game states with their pending change, the menu, pause and restart,
// and the pending change of sub-level. The application owns the game it
// makes through CKovoApplication::DoCreateGame and deletes it at clean-up.
#pragma once

#include <string>

class CKovoGameState;

class IKovoGame
{
public:
    virtual ~IKovoGame() = default;

    // Everything the game needs before the level structure is built (the
    // engine wrapper is running).
    virtual void Init() = 0;
    // Runs the intro state until it reports finished.
    virtual void RunIntro() = 0;
    // Records the wanted state; HandleCurrentState carries the change out
    // (with its fades) and runs the current state for one frame.
    virtual void SetCurrentState(int a_State) = 0;
    virtual void HandleCurrentState() = 0;
    virtual int GetCurrentState() = 0;
    // Asserts the id's range and that the state object exists and carries it.
    virtual CKovoGameState* GetGameState(int a_State) = 0;

    virtual void DisplayMenu() = 0;
    virtual void Pause() = 0;
    // Set by the game layer when the hero lost the last life.
    virtual bool GetRestartRequest() = 0;
    virtual void Restart() = 0;

    // The sub-level change asked for during the frame; empty when none.
    virtual std::string GetPendingSubLevelChange() = 0;
    virtual void ClearPendingSubLevelChange() = 0;
    virtual void ChangeToSubLevel(const std::string& a_Name) = 0;
};
