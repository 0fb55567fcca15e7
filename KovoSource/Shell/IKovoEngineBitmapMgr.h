// What the engine wrapper needs of the bitmap manager (CKovoBitmapMgr
// implements it).
#pragma once

#include "IKovoEngineBitmap.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include <string>

class IKovoEngineBitmapMgr : public CNaloObject
{
public:
    // The bitmap of that file, created and loaded at the first request; null
    // when it cannot be made.
    virtual CNaloRCPointer<IKovoEngineBitmap> GetOrCreateBitmapFromFileName(const std::string& a_FileName) = 0;
};
