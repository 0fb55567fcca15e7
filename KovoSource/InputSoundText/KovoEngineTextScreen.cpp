#include "KovoEngineTextScreen.h"

#include "KovoBitMapResource.h"
#include "KovoEngine.h"

#include "NaloAssert.h"

#include "Bitmap/Palette.h"

#include <memory>

CNaloRCPointer<CKovoBitmap> CKovoEngineTextScreen::GetOrCreateBitmapFromInfo(const std::string& a_Name,
                                                                             const geBitmap_Info& a_Info)
{
    // The engine cannot derive a palette from a bitmap that has no pixels
    // yet, so a palettised glyph bitmap starts with a black one; colouring
    // sets the colour it is drawn in.
    geBitmap_Info info = a_Info;
    // Released on every way out: making the bitmap can show the loading
    // screen, whose message processing throws the quit (Ctrl+C).
    const auto release = [](Palette* a_Palette) { Palette_Destroy(&a_Palette); };
    std::unique_ptr<Palette, decltype(release)> palette(nullptr, release);
    if (info.Palette == nullptr && info.Format == GE_PIXELFORMAT_8BIT)
    {
        palette.reset(Palette_Create(GE_PIXELFORMAT_32BIT_XRGB, 256));
        info.Palette = palette.get();
    }
    // No alpha map yet: colouring the glyph bitmap gives it a fresh one.
    CNaloRCPointer<CKovoBitmap> result =
        CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromInfo(a_Name, info, false);
    palette.reset(); // the bitmap holds its own reference
    if (result.IsNull())
        return result;
    // The wrapper draws only bitmaps of the current world.
    const CNaloRCPointer<IKovoEngineSubLevel> subLevel = CKovoBitMapResource::GetCurrentSubLevel();
    NALO_ASSERT_TEXT(subLevel.IsNotNull(), "m_Pointer", std::string());
    if (!subLevel->GetBitmapHasBeenAdded(result))
    {
        const bool added = subLevel->AddBitmap(result);
        NALO_ASSERT_TEXT(added, "subLevel->AddBitmap( result )", a_Name);
        if (!added)
            return nullptr;
    }
    return result;
}

bool CKovoEngineTextScreen::SetBitmapColor(CKovoBitmap& a_Bitmap, const geRGBA& a_Color)
{
    return a_Bitmap.SetColor(a_Color.r, a_Color.g, a_Color.b, a_Color.a);
}

bool CKovoEngineTextScreen::BeginFrame()
{
    return CKovoEngine::Instance().BeginFrame();
}

bool CKovoEngineTextScreen::EndFrame()
{
    return CKovoEngine::Instance().EndFrame();
}

bool CKovoEngineTextScreen::DrawBitmapScaled(CKovoBitmap& a_Bitmap, const geRect& a_Source, float a_Left,
                                             float a_Right, float a_Top, float a_Bottom, float a_Alpha)
{
    return CKovoEngine::Instance().DrawBitmapScaled(CNaloRCPointer<CKovoBitmap>(&a_Bitmap), a_Left, a_Right, a_Top,
                                                    a_Bottom, &a_Source, a_Alpha, nullptr);
}
