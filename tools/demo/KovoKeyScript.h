// The program's key script: keys pressed as a player would, at passes of
// message processing or frames of play, so a run can end by itself.
#pragma once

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
