/*
 * Each icon cell goes to the engine's scaled draw of the 640 by 480 screen, with its source
 * rectangle and alpha 255.
 */
#include "MkHudEngineCanvas.h"

#include "KovoEngine.h"

void CMkHudEngineCanvas::DrawCell(const CNaloRCPointer<CKovoBitmap>& a_Sheet, const geRect& a_Source, float a_Left,
                                  float a_Right, float a_Top, float a_Bottom)
{
    m_Engine.DrawBitmapScaled640x480(a_Sheet, a_Left, a_Right, a_Top, a_Bottom, &a_Source, 255.0f, nullptr);
}
