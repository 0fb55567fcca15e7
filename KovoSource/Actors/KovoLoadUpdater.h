// One timed step of loading for the length of a scope: its description goes
// on the shared stack that the loading screen prints, the loading screen gets
// a chance to draw when the step begins and ends, and under DebugLoading the
// step is traced with its duration. Steps nest.
#pragma once

#include "NaloObject.h"

#include <string>

// UpdateLoadingScreen of the loading state, which installs it; until then
// steps draw nothing. Null puts the default back.
using KovoUpdateLoadingScreenFunc = void (*)();
void SetKovoUpdateLoadingScreenHook(KovoUpdateLoadingScreenFunc a_Func);

class CKovoLoadUpdater : public CNaloObject
{
public:
    explicit CKovoLoadUpdater(const std::string& a_Description);
    ~CKovoLoadUpdater() override;

    CKovoLoadUpdater(const CKovoLoadUpdater&) = delete;
    CKovoLoadUpdater& operator=(const CKovoLoadUpdater&) = delete;

    // The innermost running step, or "No Description".
    static std::string GetCurrentDescription();
    static int GetDepth();

private:
    int m_StartTime;
};
