// A plain global pointer: the list lives only while path rendering is on.
#include "KovoSunMarkerPolys.h"

namespace
{
CNaloUserPolyList* g_SunMarkerPolys = nullptr;
}

bool SunMarkerPolyListExists()
{
    return g_SunMarkerPolys != nullptr;
}

CNaloUserPolyList* GetSunMarkerPolyList()
{
    if (g_SunMarkerPolys == nullptr)
        g_SunMarkerPolys = new CNaloUserPolyList;
    return g_SunMarkerPolys;
}

void DeleteSunMarkerPolyList()
{
    delete g_SunMarkerPolys;
    g_SunMarkerPolys = nullptr;
}
