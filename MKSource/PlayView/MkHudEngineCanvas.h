// The icons' canvas over the engine wrapper: cells are drawn scaled from the
// virtual screen of 640 x 480 to the real one, opaque, on the whole screen.
#pragma once

#include "IMkHudCanvas.h"

class CKovoEngine;

class CMkHudEngineCanvas : public IMkHudCanvas
{
public:
    explicit CMkHudEngineCanvas(CKovoEngine& a_Engine) : m_Engine(a_Engine) {}
    void DrawCell(const CNaloRCPointer<CKovoBitmap>& a_Sheet, const geRect& a_Source, float a_Left, float a_Right,
                  float a_Top, float a_Bottom) override;

private:
    CKovoEngine& m_Engine;
};
