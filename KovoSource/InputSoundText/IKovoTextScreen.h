// What the text printer needs of the engine wrapper beyond the fonts' link:
// its bitmap manager (CKovoBitmapMgr::GetOrCreateBitmapFromInfo, with the
// bitmap added to the current sub-level), the bitmaps' colour
// (CKovoBitmap::SetColor), frames (CKovoEngine::BeginFrame, EndFrame) and
// scaled bitmap drawing (CKovoEngine::DrawBitmapScaled). CKovoEngineTextScreen
// is the one over the wrapper; tests may install another.
#pragma once

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include "Bitmap/Bitmap.h"
#include "Camera.h"
#include "Engine/Engine.h"

#include <string>

class IKovoTextScreen
{
public:
    virtual ~IKovoTextScreen() = default;

    // The bitmap of that name, made from a_Info at the first request and
    // added to the current sub-level so it can be drawn; null when it
    // cannot be made or added.
    virtual CNaloRCPointer<CKovoBitmap> GetOrCreateBitmapFromInfo(const std::string& a_Name,
                                                                       const geBitmap_Info& a_Info) = 0;
    // Every pixel gets the colour; the bitmap gets a new, fully transparent
    // alpha map.
    virtual bool SetBitmapColor(CKovoBitmap& a_Bitmap, const geRGBA& a_Color) = 0;

    virtual bool BeginFrame() = 0;
    virtual bool EndFrame() = 0;
    // Draws a_Source (pixels of the bitmap; Right and Bottom exclusive) onto
    // the screen rectangle given in fractions of the screen, with alpha 0
    // (invisible) to 255 (opaque), inside a frame.
    virtual bool DrawBitmapScaled(CKovoBitmap& a_Bitmap, const geRect& a_Source, float a_Left, float a_Right,
                                  float a_Top, float a_Bottom, float a_Alpha) = 0;

    // Returns the previous screen; null when the wrapper goes.
    static IKovoTextScreen* Install(IKovoTextScreen* a_Screen);
    // The installed screen, else the engine wrapper's; fails "m_Initialized"
    // when neither is there.
    static IKovoTextScreen& Get();
};
