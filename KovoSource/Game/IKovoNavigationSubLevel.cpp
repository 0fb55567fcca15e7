// The current sub-level as the navigation sees it.
#include "IKovoNavigationSubLevel.h"

#include "NaloAssert.h"

namespace
{
IKovoNavigationSubLevel* g_Current = nullptr;
IKovoNavigationSubLevel::CurrentSource g_Source = nullptr;
} // namespace

// Gives the same result as FindEngineWorld, with an assert when that result is null.
geWorld* IKovoNavigationSubLevel::GetEngineWorld() const
{
    geWorld* world = FindEngineWorld();
    NALO_ASSERT_TEXT(world != nullptr, "m_EngineWorld", "");
    return world;
}

// A sub-level set directly wins; only while none is set does the installed source answer, so
// SetCurrent(nullptr) falls back to the source rather than to null.
IKovoNavigationSubLevel* IKovoNavigationSubLevel::GetCurrent()
{
    if (g_Current != nullptr || g_Source == nullptr)
        return g_Current;
    return g_Source();
}

void IKovoNavigationSubLevel::SetCurrent(IKovoNavigationSubLevel* a_SubLevel) { g_Current = a_SubLevel; }

IKovoNavigationSubLevel::CurrentSource IKovoNavigationSubLevel::SetCurrentSource(CurrentSource a_Source)
{
    const CurrentSource previous = g_Source;
    g_Source = a_Source;
    return previous;
}
