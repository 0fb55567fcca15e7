// The smallest input front: the framework's actions (Quit, Menu, Pause, ...)
// read from the keyboard, no movement; and an optional key script that
// presses keys as a player would, so a run can end by itself.
#pragma once

#include "KovoInput.h"

#include <functional>
#include <string>
#include <vector>

// One scripted key press: the key (a key name of the input's table) goes
// down when the count of its kind reaches m_At and up m_Hold counts later
// (by default at the next count, so the input sees it held for one pass of
// message processing). A mouse event moves the mouse m_MouseDx pixels
// sideways at frame m_At of play instead.
struct KovoScriptedKey
{
    enum Kind
    {
        PASS, // passes of message processing (any state, fades and loading too)
        GAME  // frames of the playing state GS_GAME
    };
    Kind m_Kind = GAME;
    int m_At = 0;
    int m_Hold = 1;
    int m_Code = 0;
    bool m_Mouse = false;
    int m_MouseDx = 0;
    std::string m_Name;
    bool m_Down = false;
    bool m_Done = false;
};

// Reads a key script: one event a line, "pass N KEY [HOLD]", "game N KEY
// [HOLD]" (HOLD counts of the same kind, 1 to 1000000) or "mouse N DX" (DX
// pixels sideways at frame N of play, -10000 to 10000); empty lines and lines
// from '#' on are skipped. False, with the line's number and fault in
// a_Error, for an unknown kind or key, a count outside 0..1000000, or more
// than 1000 events.
bool ReadKeyScript(const std::string& a_Text, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error);
// Reads the key script in the file a_Path; false, with the fault in a_Error,
// for a folder, a file that cannot be read or is above 1 MiB, a file with a
// zero byte (its line given), or a fault of its text (see ReadKeyScript).
bool ReadKeyScriptFile(const std::string& a_Path, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error);

class CKovoDemoInput : public CKovoInput
{
public:
    // a_GameFrames answers how many GS_GAME frames have run.
    CKovoDemoInput(std::vector<KovoScriptedKey> a_Keys, std::function<int()> a_GameFrames);

    Vec3d GetMovement(bool& a_Moving) override;
    Vec3d GetExtraVector() override;
    // Each pass of message processing asks this first: the script's keys go
    // down and up here.
    bool IsQuitPressed() override;
    bool IsMenuPressed(int a_ExtraKey) override { return IsActionActive("Menu", false, a_ExtraKey); }
    bool IsPausePressed(int a_ExtraKey) override { return IsActionActive("Pause", false, a_ExtraKey); }
    bool IsSizeUpPressed() override { return IsActionActive("SizeUp", false, -1); }
    bool IsSizeDownPressed() override { return IsActionActive("SizeDown", false, -1); }

    // The sideways mouse movement the script made since the last call.
    int TakeScriptedMouseDx();
    // The input the game's player reads, while one is made; else null.
    static CKovoDemoInput* GetCurrent();
    // Makes the game clock a counter from 1000 ms that advances a_Step ms at
    // every pass of message processing, so a run with the same key script
    // plays the same frames; 0 gives the clock back to the system time.
    static void SetFixedStep(int a_Step);
    // Catches SIGINT and SIGTERM: the next pass of message processing sees
    // the quit, so the run ends in order (the shut-down writes the settings
    // and "End run"), also while loading. A second signal is not caught.
    static void CatchStopSignals();
    // The signal that ended the run; 0 when none came.
    static int GetStopSignal();
    // Printed on stdout at the first pass of message processing when the
    // program runs without a display, so that a person knows how it ends;
    // null (the default) prints nothing.
    static void SetHeadlessNotice(const char* a_Text);

    ~CKovoDemoInput() override;

private:
    void PlayScript();

    std::vector<KovoScriptedKey> m_Keys;
    std::function<int()> m_GameFrames;
    int m_Passes = 0;
    int m_MouseDx = 0;
};
