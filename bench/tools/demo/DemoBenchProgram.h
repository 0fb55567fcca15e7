// The program kovo started for a benchmark, up to its first frame of play,
// in a temporary copy of the demo data that kovo_demodata writes; the run
// loop is left to the benchmark.
#pragma once

#include "KovoDemoApplication.h"

#include <string>

class CDemoBenchApplication : public CKovoDemoApplication
{
public:
    CDemoBenchApplication() : CKovoDemoApplication("Kovo") {}
    using CKovoApplication::Initialize;
    // The start-up steps of the run up to GS_GAME; false when it is not reached.
    bool StartToPlay();
    // One pass of the run loop: message processing (which plays a key script
    // and steps a fixed clock), then the current state's frame.
    void Pass();
};

// Null, with the reason in a_Error, when the program could not be started;
// the folder is named after a_Name and removed at exit. A key script and a
// fixed clock step are set before, through CKovoDemoApplication and
// CKovoDemoInput.
CDemoBenchApplication* StartDemoBenchProgram(const std::string& a_Name, std::string& a_Error);
