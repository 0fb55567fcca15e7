// What the world loader asks of the bitmaps (CKovoBitmapMgr over the file
// names registered as 3D bitmaps): each such bitmap, made by the manager
// with its alpha map and colour key set, in the order of the file system's
// registry. The bitmap side installs the hook; until then there are none.
#pragma once

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include <vector>

using KovoWorldBitmapList = std::vector<CNaloRCPointer<CKovoBitmap>>;
using KovoWorldBitmapsFunc = KovoWorldBitmapList (*)();

// Null puts the default back.
void SetKovoWorldBitmapsHook(KovoWorldBitmapsFunc a_Func);
KovoWorldBitmapList KovoGetWorldBitmaps();
