// The timed load steps that keep the loading screen moving
// (CKovoLoadUpdater implements them): a step pushes its description, lets
// the loading screen draw, traces under DebugLoading and, at its end, traces
// its duration and pops the description.
#pragma once

#include <string>

class IKovoLoadSteps
{
public:
    virtual ~IKovoLoadSteps() = default;
    virtual void BeginStep(const std::string& a_Description) = 0;
    virtual void EndStep() = 0;

    // The steps in use; none (null) until the loading screen installs them.
    static void Set(IKovoLoadSteps* a_Steps);
    static IKovoLoadSteps* Get();
};
