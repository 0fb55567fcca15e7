// A fixture for the text printer: the software driver's screen as the
// printer's screen, with glyph bitmaps by name attached to the engine and
// drawn as textured quads with their alpha maps, one texel per pixel.
#pragma once

#include "FontTestSupport.h"

#include "GlyphPageTestSupport.h"
#include "IKovoTextScreen.h"

#include "Bitmap/Bitmap.h"
#include "Bitmap/Palette.h"
#include "Bitmap/DriverInterface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace printertest
{
// Quads over the picture: no depth test or write, texture coordinates
// clamped (the driver's flags 4, 8 and 16).
constexpr uint32_t c_OverlayFlags = 4 | 8 | 16;

// Serves as the printer's screen over the software engine. It installs itself on construction and
// puts back the screen that was installed before it on destruction, so nested screens unwind in
// reverse order. It owns the glyph bitmaps that the printer asks for by name.
class SoftTextScreen : public IKovoTextScreen
{
public:
    explicit SoftTextScreen(fonttest::SoftEngine& a_Engine) : m_Engine(a_Engine) { m_Previous = Install(this); }
    ~SoftTextScreen() override
    {
        // The previous screen is restored before the bitmaps are detached. Only bitmaps whose flag
        // says BeginFrame added them are removed from the engine, so a bitmap that was created but
        // never framed is not removed.
        Install(m_Previous);
        for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_Bitmaps)
            if (bitmap->GetIsAddedToEngine())
            {
                geEngine_RemoveBitmap(m_Engine.GetEngine(), bitmap->GetEngineBitmap());
                bitmap->SetIsAddedToEngine(false);
            }
    }

    // Lookup is by name only: a second call with the same name returns the first bitmap and
    // ignores the new a_Info. Returns nullptr, keeping nothing, when the engine cannot build a
    // bitmap from the info.
    CNaloRCPointer<CKovoBitmap> GetOrCreateBitmapFromInfo(const std::string& a_Name,
                                                               const geBitmap_Info& a_Info) override
    {
        for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_Bitmaps)
            if (bitmap->GetName() == a_Name)
                return bitmap;
        geBitmap* bitmap = geBitmap_CreateFromBitmapInfo(&a_Info);
        if (bitmap == nullptr)
            return nullptr;
        m_Bitmaps.push_back(CNaloRCPointer<CKovoBitmap>(new CKovoBitmap(a_Name, bitmap)));
        return m_Bitmaps.back();
    }

    bool SetBitmapColor(CKovoBitmap& a_Bitmap, const geRGBA& a_Color) override
    {
        return glyphtest::ColorGlyphPage(a_Bitmap, a_Color);
    }

    bool BeginFrame() override
    {
        // Each bitmap created since the last frame is added to the engine once, and its flag keeps
        // it from being added again. This happens before the engine's frame starts, so that frame
        // can already draw new glyph pages.
        for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_Bitmaps)
            if (!bitmap->GetIsAddedToEngine())
            {
                geEngine_AddBitmap(m_Engine.GetEngine(), bitmap->GetEngineBitmap());
                bitmap->SetIsAddedToEngine(true);
            }
        return m_Engine.BeginFrame();
    }
    bool EndFrame() override { return m_Engine.EndFrame(); }

    bool DrawBitmapScaled(CKovoBitmap& a_Bitmap, const geRect& a_Source, float a_Left, float a_Right,
                          float a_Top, float a_Bottom, float a_Alpha) override
    {
        // Counts every call, including ones whose render fails.
        ++m_Draws;
        geBitmap* bitmap = a_Bitmap.GetEngineBitmap();
        const float tw = static_cast<float>(geBitmap_Width(bitmap));
        const float th = static_cast<float>(geBitmap_Height(bitmap));
        const float w = fonttest::SoftEngine::WIDTH, h = fonttest::SoftEngine::HEIGHT;
        // Screen fractions become whole pixels. Source pixels become texture fractions: in a
        // 64-wide bitmap, a source from 16 to 32 gives u from 0.25 to 0.5. Rounding the corners
        // keeps one texel per pixel when the quad is as large as its source.
        const float l = std::round(a_Left * w), r = std::round(a_Right * w);
        const float t = std::round(a_Top * h), b = std::round(a_Bottom * h);
        const float u0 = a_Source.Left / tw, u1 = a_Source.Right / tw;
        const float v0 = a_Source.Top / th, v1 = a_Source.Bottom / th;
        // The corners run top-left, top-right, bottom-right, bottom-left at depth 1, with white
        // vertex colour so the glyph's own colours pass unchanged and only the alpha is scaled.
        ScreenVertex v[4] = {{l, t, 1, u0, v0, 255, 255, 255, a_Alpha},
                             {r, t, 1, u1, v0, 255, 255, 255, a_Alpha},
                             {r, b, 1, u1, v1, 255, 255, 255, a_Alpha},
                             {l, b, 1, u0, v1, 255, 255, 255, a_Alpha}};
        return geEngine_RenderPoly(m_Engine.GetEngine(), v, 4, bitmap, c_OverlayFlags) != 0;
    }

    std::vector<CNaloRCPointer<CKovoBitmap>> m_Bitmaps;
    int m_Draws = 0;

private:
    fonttest::SoftEngine& m_Engine;
    IKovoTextScreen* m_Previous = nullptr;
};

// The alpha map of a bitmap, one byte per pixel.
inline std::vector<uint8_t> ReadAlpha(geBitmap* a_Bitmap, int* a_Width)
{
    // On a failed lock the result is empty and a_Width is left unchanged. Rows are copied up to
    // Width only, which skips any padding up to RowPixels.
    std::vector<uint8_t> result;
    geBitmap* lock = nullptr;
    if (!geBitmap_LockForRead(geBitmap_GetAlpha(a_Bitmap), &lock, 0, 0))
        return result;
    geBitmap_Info info;
    geBitmap_GetInfo(lock, &info, nullptr);
    const auto* bits = static_cast<const uint8_t*>(geBitmap_GetBits(lock));
    for (int y = 0; y < info.Height; ++y)
        result.insert(result.end(), bits + y * info.RowPixels, bits + y * info.RowPixels + info.Width);
    geBitmap_UnLock(lock);
    *a_Width = info.Width;
    return result;
}
} // namespace printertest

// The screen is made after the engine is up and reset before the engine's teardown, because it
// holds a reference to the engine and removes its bitmaps from it.
class PrinterTest : public SoftEngineTest
{
protected:
    void SetUp() override
    {
        SoftEngineTest::SetUp();
        m_Screen = std::make_unique<printertest::SoftTextScreen>(*m_Engine);
    }
    void TearDown() override
    {
        m_Screen.reset();
        SoftEngineTest::TearDown();
    }
    std::unique_ptr<printertest::SoftTextScreen> m_Screen;
};
