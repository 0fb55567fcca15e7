// What the engine wrapper, the bitmaps and the bitmap resources need of a
// sub-level (CKovoSubLevel implements it): its name, the engine world it
// attaches, the engine the sub-level was loaded for, and the bitmaps it has
// added to its world.
#pragma once

#include "NaloRC.h"
#include "NaloRCPointer.h"

#include <string>

struct geWorld;
struct geEngine;
class CKovoBitmap;

class IKovoEngineSubLevel : public CNaloRC
{
public:
    virtual const std::string& GetName() const = 0;
    virtual geWorld* GetEngineWorld() const = 0;
    virtual geEngine* GetEngine() const = 0;

    virtual bool GetBitmapHasBeenAdded(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) const = 0;
    // Each: whether the world took or gave up the bitmap.
    virtual bool AddBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) = 0;
    virtual bool RemoveBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) = 0;
};
