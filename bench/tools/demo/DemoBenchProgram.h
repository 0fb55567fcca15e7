// The program kovo started for a benchmark, up to its first frame of play,
// in a temporary copy of the demo data that kovo_demodata writes; the run
// loop is left to the benchmark. These are the start-up's steps as the
// benchmark makes them, not the program's own start: a benchmark that is to
// play as kovo plays runs it through KovoBenchRun.h. The game's application, as the program
// makes it, with the program's key-script hook installed.
#pragma once

#include "KovoKeyScriptHook.h"
#include "MKApplication.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

class CDemoBenchApplication : public CMKApplication
{
public:
    using CKovoApplication::Initialize;
    // The start-up steps of the run up to GS_GAME; false when it is not reached.
    bool StartToPlay();
    // One pass of the run loop: message processing (which plays a key script
    // and steps a fixed clock), then the current state's frame and the
    // sub-level change it asked for; true when it made one.
    bool Pass();
    // GS_GAME frames begun so far.
    int GetGameFrames() const;
};

// The key script and clock step the program's hook plays; installed by
// StartDemoBenchProgram.
CKovoKeyScriptHook& DemoBenchKeyScript();

// Null, with the reason in a_Error, when the program could not be started;
// the folder is named after a_Name and removed at exit. a_InData runs once the
// data folder is the working folder, before the program starts (a key script
// and a fixed clock step are set there, through DemoBenchKeyScript: reading
// key names reads the game's settings, which must be the copy's); false, with
// a_Error, stops the start.
// a_Make, when given, makes the application (a benchmark's own derived one).
CDemoBenchApplication* StartDemoBenchProgram(const std::string& a_Name, std::string& a_Error,
                                             const std::function<bool(std::string&)>& a_InData = {},
                                             const std::function<CDemoBenchApplication*()>& a_Make = {});

// Reads the key script a_Path (its sub-level scripts included) and has the
// program's hook play it on a fixed 20 ms clock; false, with a_Error, when the
// script cannot be read. Called from StartDemoBenchProgram's a_InData.
bool DemoBenchPlayKeys(const std::string& a_Path, std::string& a_Error);

// Runs the program's passes as the benchmark's iterations (one a frame), at
// 640 x 480, and counts the frames of play; skips with the reason when the
// program did not start.
void DemoBenchFrames(benchmark::State& a_State, CDemoBenchApplication* a_Application, const std::string& a_Error);
