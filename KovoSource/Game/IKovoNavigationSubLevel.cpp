// The current sub-level as the navigation sees it.
#include "IKovoNavigationSubLevel.h"

#include "NaloAssert.h"

namespace
{
IKovoNavigationSubLevel* g_Current = nullptr;
}

geWorld* IKovoNavigationSubLevel::GetEngineWorld() const
{
    geWorld* world = FindEngineWorld();
    NALO_ASSERT_TEXT(world != nullptr, "m_EngineWorld", "");
    return world;
}

IKovoNavigationSubLevel* IKovoNavigationSubLevel::GetCurrent() { return g_Current; }

void IKovoNavigationSubLevel::SetCurrent(IKovoNavigationSubLevel* a_SubLevel) { g_Current = a_SubLevel; }
