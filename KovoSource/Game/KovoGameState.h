// The game's states: the game is always in exactly one of them, and the
// current one draws whole frames. The base holds what every state shares:
// entry and leaving, the per-frame entry Handle, and the fade in and out over
// the full-screen "fade.bmp", which runs on the wall clock so a paused or
// slowed game clock never holds a fade.
//
// The game drives the fades: it sets FS_FADING_OUT or FS_FADING_IN and calls
// Handle (and its message processing) until the state reaches FS_FADED_OUT
// or FS_SHOWN. Every state whose UsesFade is true must therefore call DoFade
// in each DoHandle, or those loops never end.
#pragma once

#include "IKovoEngineSubLevel.h"
#include "KovoLifeTime.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <cstdint>
#include <string>

class CKovoStatesGameLink;
class CKovo3DBitmapFileName;

// Game-state ids; GS_NR_STATES bounds every range check.
enum
{
    GS_NONE = 0,
    GS_LOADING = 1,
    GS_INTRO = 2,
    GS_GAME = 3,
    GS_RESULTS = 4,
    GS_MENU = 5,
    GS_PAUSE = 6,
    GS_RESTART = 7,
    GS_NR_STATES = 8
};

// The name of a state id ("GS_NONE" ... "GS_RESTART"), "?" outside the range.
const char* GetGameStateName(int a_State);

class CKovoGameState : public CNaloObject
{
public:
    // Fade states.
    enum
    {
        FS_NONE = 0,
        FS_FADING_IN = 1,
        FS_SHOWN = 2,
        FS_FADING_OUT = 3,
        FS_FADED_OUT = 4
    };

    CKovoGameState(CKovoStatesGameLink& a_Game, int a_State, const std::string& a_Name);
    ~CKovoGameState() override;

    CKovoGameState(const CKovoGameState&) = delete;
    CKovoGameState& operator=(const CKovoGameState&) = delete;

    void Enter();
    // Nothing when not entered.
    void Leave();
    // One frame while the main window is active; with the window inactive
    // only the window messages are taken (and not even that in GS_GAME).
    void Handle();

    // Restarts the fade timer: the fade-in time for FS_FADING_IN, the
    // fade-out time for FS_FADING_OUT, no time otherwise.
    void SetFadeState(int a_FadeState);
    int GetFadeState() const { return m_FadeState; }
    // True without fades, before any fade and while shown.
    bool IsFadedIn();

    int GetState() const { return m_State; }
    const std::string& GetName() const { return m_Name; }
    bool GetFirstFrame() const { return m_FirstFrame; }
    bool GetEntered() const { return m_Entered; }
    int GetFadeInTime() const { return m_FadeInTime; }
    int GetFadeOutTime() const { return m_FadeOutTime; }

    // The message text the run loop hands over every frame.
    void SetMessage(const std::string& a_Message) { m_Message = a_Message; }
    const std::string& GetMessage() const { return m_Message; }

    // The wall clock in ms (CKovoClock's source, so tests drive it): fades,
    // frame timings, the loading screen and the intro run on it, never on
    // the game clock.
    static int32_t GetWallClock();

    // "fade.bmp" in the bitmap folder, without alpha map.
    static const CKovo3DBitmapFileName& GetFadeBitmapFileName();
    // Gets the fade bitmap (asserting "m_BitmapMgr" and
    // "bitmap.IsNotNull()") and adds it to the sub-level unless it is there.
    static void AddFadeBitmap(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel);

    // ----- Virtual operations
    virtual void DoHandle(bool a_FirstFrame);
    virtual void DoEnter() {}
    virtual void DoLeave() {}
    // Draws the fade over the screen; only inside an engine frame.
    virtual void DoFade(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel);
    virtual bool UsesFade() { return true; }
    // A state run modally or until done reports here that it is done.
    virtual bool IsFinished() { return false; }
    // Inside the engine frame: what the state shows over the world.
    virtual void DoRenderOverlay() {}
    // Before the engine frame: the objects put themselves into the world.
    virtual void DoRenderGameObjects() {}

protected:
    // Reads "FadeInTime" and "FadeOutTime" (seconds, 0 to 10) of the
    // section named after the state in the default ini file, in ms.
    void ReadFadeTimes(float a_DefaultFadeIn, float a_DefaultFadeOut);
    CKovoStatesGameLink& GetGame() const { return m_Game; }
    // For the states over the frozen game: a_Underlying's objects put
    // themselves into the world, the engine frame begins, and a_Underlying
    // draws its overlay (each only when a_Underlying is set).
    static void BeginFrameOver(CKovoGameState* a_Underlying);

    std::string m_Name;
    int32_t m_State;
    bool m_FirstFrame = true;
    bool m_Entered = false;
    std::string m_Message;
    int32_t m_FadeState = FS_NONE;
    CKovoLifeTime m_FadeTimer{KOVOTIME_NONE};
    int32_t m_FadeInTime = 2000;
    int32_t m_FadeOutTime = 2000;

private:
    // Advances the fade timer to the wall-clock time a_Now.
    void UpdateFadeTimer(int32_t a_Now);

    CKovoStatesGameLink& m_Game;
};
