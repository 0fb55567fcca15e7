/*
 * Calls the installed bitmap hook for the world's bitmaps; with none installed the list is empty.
 */
#include "KovoWorldBitmaps.h"

namespace
{
KovoWorldBitmapsFunc g_WorldBitmaps = nullptr;
}

void SetKovoWorldBitmapsHook(KovoWorldBitmapsFunc a_Func)
{
    g_WorldBitmaps = a_Func;
}

KovoWorldBitmapList KovoGetWorldBitmaps()
{
    return g_WorldBitmaps != nullptr ? g_WorldBitmaps() : KovoWorldBitmapList();
}
