// What the program running the framework adds around a run without the game
// layer knowing it: a key script, a fixed clock, pictures of chosen frames
// or an end report see each pass of message processing, the game's making,
// each frame of play and the game's end. The program owns its hooks and
// installs them before the application starts; the framework's start-up
// lists each in its census.
#pragma once

#include <string>
#include <vector>

class IKovoProgramHook
{
public:
    virtual ~IKovoProgramHook() = default;

    // The name the start-up census lists ("program hook: NAME").
    virtual const char* GetHookName() const = 0;
    // Each pass of message processing, before the input is asked for a
    // quit: true quits the run as the quit action does.
    virtual bool OnMessagePass() { return false; }
    // True while the hook has input to give at passes still to come (a key
    // script with keys left): a state that waits for the window's messages
    // then goes on pass after pass instead, since those keys come only
    // through the passes.
    virtual bool HasInputToCome() const { return false; }
    // Right before the application makes its game; a throw fails the
    // start-up as a failing game factory does.
    virtual void OnCreateGame() {}
    // Each frame of the play state, before it and after it, with the frames
    // of play done before this one.
    virtual void OnPlayFrameBegin(int) {}
    virtual void OnPlayFrameEnd(int) {}
    // A sub-level starts loading its world; a_Loads counts the loads of the
    // run, this one included.
    virtual void OnSubLevelLoad(const std::string& /*a_Name*/, int /*a_Loads*/) {}
    // The game is about to be freed (not called when none was made).
    virtual void OnGameEnd() {}
};

// Adds a hook (kept in the order added; a hook added twice is kept once);
// null is ignored.
void KovoAddProgramHook(IKovoProgramHook* a_Hook);
void KovoRemoveProgramHook(IKovoProgramHook* a_Hook);
const std::vector<IKovoProgramHook*>& KovoGetProgramHooks();

// The framework's calls into every installed hook, in order.
bool KovoProgramHooksMessagePass();
// Whether any hook has input to come (HasInputToCome).
bool KovoProgramHooksInputToCome();
void KovoProgramHooksCreateGame();
void KovoProgramHooksPlayFrameBegin();
void KovoProgramHooksPlayFrameEnd();
void KovoProgramHooksSubLevelLoad(const std::string& a_Name);
void KovoProgramHooksGameEnd();
// Frames of play begun since the last game was made.
int KovoProgramHooksPlayFrames();
// Sub-level loads since the last game was made.
int KovoProgramHooksSubLevelLoads();
