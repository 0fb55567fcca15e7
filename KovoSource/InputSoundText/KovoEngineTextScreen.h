// The text printers' screen over the engine wrapper (CKovoEngine): glyph
// bitmaps from its bitmap manager, added to the game's current sub-level so
// the wrapper can draw them, coloured by the bitmap itself, and drawn inside
// the wrapper's frames over the whole screen. The printers use it whenever
// the wrapper exists and no other screen is installed.
#pragma once

#include "IKovoTextScreen.h"

class CKovoEngineTextScreen : public IKovoTextScreen
{
public:
    CNaloRCPointer<CKovoBitmap> GetOrCreateBitmapFromInfo(const std::string& a_Name,
                                                          const geBitmap_Info& a_Info) override;
    bool SetBitmapColor(CKovoBitmap& a_Bitmap, const geRGBA& a_Color) override;
    bool BeginFrame() override;
    bool EndFrame() override;
    bool DrawBitmapScaled(CKovoBitmap& a_Bitmap, const geRect& a_Source, float a_Left, float a_Right, float a_Top,
                          float a_Bottom, float a_Alpha) override;
};
