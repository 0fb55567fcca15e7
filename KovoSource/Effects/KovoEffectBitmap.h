// Bitmaps of the level effects from the engine wrapper's bitmap manager:
// made at the first request, null (after the manager's report) when a file
// cannot be read, so an effect with a missing picture goes on without it.
#pragma once

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include <string>

// Asserts "m_BitmapMgr" when the engine wrapper has no bitmap manager.
CNaloRCPointer<CKovoBitmap> KovoFetchEffectBitmap(const std::string& a_Name);
// The picture, with the alpha map attached when both were found.
CNaloRCPointer<CKovoBitmap> KovoFetchEffectBitmapWithAlpha(const std::string& a_Name, const std::string& a_AlphaName);
