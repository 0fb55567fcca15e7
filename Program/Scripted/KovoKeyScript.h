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
        PASS,   // passes of message processing (any state, fades and loading too)
        GAME,   // frames of the playing state GS_GAME
        RESULTS, // passes of message processing from a results page's first
        RETRY    // passes of message processing from the opening of a retry question
    };
    Kind m_Kind = GAME;
    // GAME: 0 counts the run's frames of play; K counts them from the first
    // frame of play after the run's K-th sub-level load. RESULTS: the run's
    // K-th results page. RETRY: the run's K-th retry question.
    int m_Of = 0;
    int m_At = 0;
    int m_Hold = 1;
    int m_Code = 0;
    bool m_Mouse = false;
    int m_MouseDx = 0;
    std::string m_Name;
    bool m_Down = false;
    bool m_Done = false;
};

// The most events a script takes, and a whole run with its sub-level scripts.
constexpr int KOVO_KEY_SCRIPT_EVENTS = 1000;
constexpr int KOVO_KEY_SCRIPT_RUN_EVENTS = 10000;

// Reads a key script: one event a line, "pass N KEY [HOLD]", "game N KEY
// [HOLD]" (HOLD counts of the same kind, 1 to 1000000) or "mouse N DX" (DX
// pixels sideways at frame N of play, -10000 to 10000); "results K N KEY
// [HOLD]" counts the passes from the first of the run's K-th results page,
// "retry K N KEY [HOLD]" those from the opening of its K-th retry question
// (the question after the last life; frames of play stand still while it
// is open);
// "sublevel K FILE" reads the sub-level script FILE (a path below a_Folder,
// the including file's folder), whose "game" and "mouse" lines count frames
// of play from the first after the run's K-th sub-level load (K 1 to 100);
// a sub-level script holds only such lines. Empty lines and lines from '#'
// on are skipped. False, with the line's number and fault in a_Error (an
// included file's fault after its including line's), for an unknown kind or
// key, a count outside 0..1000000, more than 1000 events in a file or 10000
// in all, or a sub-level script that cannot be read. Without a_Folder
// "sublevel" is refused.
bool ReadKeyScript(const std::string& a_Text, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error,
                   const std::string& a_Folder = std::string());
// Reads the key script in the file a_Path (its sub-level scripts beside it);
// false, with the fault in a_Error, for a folder, a file that cannot be read
// or is above 1 MiB, a file with a zero byte (its line given), or a fault of
// its text (see ReadKeyScript). Without a_KeyNames the key names are not
// looked up (nor their codes set): the key table comes from the data
// folder's GAME.INI, and the program checks the script before that folder.
bool ReadKeyScriptFile(const std::string& a_Path, std::vector<KovoScriptedKey>& a_Keys, std::string& a_Error,
                       bool a_KeyNames = true);
