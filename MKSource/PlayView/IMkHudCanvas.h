// Where the heads-up display's icons draw their cells: the engine wrapper in
// the game (CMkHudEngineCanvas), so the icons do not depend on a running
// engine for their arithmetic.
#pragma once

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

class IMkHudCanvas
{
public:
    virtual ~IMkHudCanvas() = default;
    // a_Source in sheet pixels, inside the sheet; the target edges in the
    // virtual screen of 640 x 480.
    virtual void DrawCell(const CNaloRCPointer<CKovoBitmap>& a_Sheet, const geRect& a_Source, float a_Left,
                          float a_Right, float a_Top, float a_Bottom) = 0;
};
