// The installed target list.
#include "IMkTargetList.h"

namespace
{
IMkTargetList* g_TargetList = nullptr;
}

// Swaps in the new list and hands back the old one, so a caller can restore it later.
IMkTargetList* IMkTargetList::Install(IMkTargetList* a_List)
{
    IMkTargetList* previous = g_TargetList;
    g_TargetList = a_List;
    return previous;
}

IMkTargetList* IMkTargetList::Instance()
{
    return g_TargetList;
}
