// The smallest input front: the framework's actions (Quit, Menu, Pause, ...)
// read from the keyboard, no movement; and an optional key script that
// presses keys as a player would, so a run can end by itself.
#pragma once

#include "KovoInput.h"

#include <functional>
#include <string>
#include <vector>

// One scripted key press: the key (a key name of the input's table) goes
// down when the count of its kind reaches m_At and up at the next count, so
// the input sees it held for one pass of message processing.
struct KovoScriptedKey
{
    enum Kind
    {
        PASS, // passes of message processing (any state, fades and loading too)
        GAME  // frames of the playing state GS_GAME
    };
    Kind m_Kind = GAME;
    int m_At = 0;
    int m_Code = 0;
    std::string m_Name;
    bool m_Down = false;
    bool m_Done = false;
};

// Reads a key script: one press a line, "pass N KEY" or "game N KEY"; empty
// lines and lines from '#' on are skipped. False, with the line's number and
// fault in a_Error, for an unknown kind or key, a count outside 0..1000000, or
// more than 1000 presses.
bool ReadKeyScript(const std::string& a_Text, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error);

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

private:
    void PlayScript();

    std::vector<KovoScriptedKey> m_Keys;
    std::function<int()> m_GameFrames;
    int m_Passes = 0;
};
