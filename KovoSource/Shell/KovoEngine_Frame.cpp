// The engine wrapper's frames: the frame bracket with the distance fog and
// the two full-screen bitmaps of a frame begin, worlds through the current
// camera, bitmaps in 2D and printed text.
#include "KovoEngine.h"

#include "KovoGlobalSettings.h"

#include "NaloAssert.h"

#include "Bitmap/DriverInterface.h"
#include "Camera.h"
#include "Engine/Engine.h"

#include <algorithm>

namespace
{
// Screen quads: the engine's polygon bits 2, 4, 8 and 16 (among them no
// depth test, no depth write and clamped texture coordinates); bit 1 when
// the quad is not opaque.
constexpr uint32_t c_ScreenPolyFlags = 30;
// Or-ed into the poly flags in DrawBitmapScaledBy only when the alpha is not exactly 255.
constexpr uint32_t c_AlphaPolyFlag = 1;
// One over 640 and one over 480. DrawBitmapScaled640x480 multiplies its edges by these, so edges
// given in pixels of a 640 by 480 screen become fractions of the clip rectangle: a left edge of
// 320 gives 320 * 0.0015625 = 0.5, the middle.
constexpr float c_Scale640 = 0.0015625f;
constexpr float c_Scale480 = 0.0020833334f;

// A size in pixels: truncated toward zero, and nothing for an edge pair the
// wrong way round (the float would not fit the unsigned size).
uint32_t PixelSize(float a_Size)
{
    // Written as a negated comparison so that a NaN size gives 0, as zero and negative sizes do.
    if (!(a_Size > 0.0f))
        return 0;
    // Clamped at the largest uint32_t so that the cast below stays defined: 1e10 gives 4294967295.
    if (a_Size >= 4294967295.0f)
        return 4294967295u;
    // Truncation, so 319.9 becomes 319.
    return static_cast<uint32_t>(a_Size);
}

// Reads the Display FogAllowed setting on each call, and any nonzero value permits fog. The first
// call creates the setting.
bool FogAllowed()
{
    return GET_GLOBAL_SETTING_DisplayFogAllowed().GetInt() != 0;
}
} // namespace

// Asserts that a camera is set and that its z scale is nonzero. A fog start of 100 with a z scale
// of 0.5 becomes 50.
float ScaleByCameraZScale(const CNaloRCPointer<CKovoCamera>& a_Camera, float a_Distance)
{
    NALO_ASSERT(a_Camera.IsNotNull());
    const float zScale = a_Camera->GetZScale();
    NALO_ASSERT(zScale != 0.0f);
    return a_Distance * zScale;
}

// Allowed only outside a frame, as asserted. The next BeginFrame uses this camera for the fog
// distances and for the choice of clear, and RenderSubLevel renders through it.
void CKovoEngine::SetCurrentCamera(const CNaloRCPointer<CKovoCamera>& a_Camera)
{
    NALO_ASSERT(! m_InFrame);
    m_CurrentCamera = a_Camera;
}

bool CKovoEngine::BeginFrame()
{
    NALO_ASSERT(m_Initialized);
    // Fog goes to the engine only when its settings changed, so the camera's z scale is read only
    // then. A later camera with another z scale keeps the old distances until m_Changed is set
    // again.
    if (m_DistanceFog.m_Changed)
    {
        // Turned off in the engine when the setting forbids fog, even if the game enabled it.
        const bool on = m_DistanceFog.m_Enabled && FogAllowed();
        // The engine takes the distances in its depth units.
        const float start = ScaleByCameraZScale(m_CurrentCamera, m_DistanceFog.m_Start);
        const float end = ScaleByCameraZScale(m_CurrentCamera, m_DistanceFog.m_End);
        geEngine_SetFog(m_Engine, on ? 1 : 0, m_DistanceFog.m_Red, m_DistanceFog.m_Green, m_DistanceFog.m_Blue, start,
                        end);
        m_DistanceFog.m_Changed = false;
    }
    // The hide-fog bitmap is drawn only when fog is really on and the driver is neither software
    // nor RGB.
    const bool hideFog = m_DistanceFog.m_Enabled && !m_DriverIsSoftware && !m_DriverIsRGB && FogAllowed();

    NALO_ASSERT(! m_InFrame);
    m_InFrame = true;
    NALO_ASSERT(m_CurrentCamera.IsNotNull());
    NALO_ASSERT(m_Engine);
    // The engine clears the camera's rectangle only. A smaller one (the view
    // shrunk with the size keys, the console's half) leaves a border that
    // nothing else draws over, which would keep old pictures: then the whole
    // screen is cleared.
    geCamera* camera = m_CurrentCamera->GetEngineCamera();
    // With no engine camera the rectangle stays all zero, so wholeView is false for any screen
    // larger than one pixel, and the whole screen is cleared.
    geRect view{};
    if (camera != nullptr)
        geCamera_GetClippingRect(camera, &view);
    // On 640x480, a clipping rectangle with Right 639 and Bottom 479 counts as the whole view; one
    // with Bottom 239 does not.
    const bool wholeView =
        view.Left <= 0 && view.Top <= 0 && view.Right >= m_ScreenWidth - 1 && view.Bottom >= m_ScreenHeight - 1;
    const bool began = geEngine_BeginFrame(m_Engine, wholeView ? camera : nullptr, 1) != 0;
    if (began)
    {
        // Drawn before the background, over the full clip rectangle (0 to 1 on both axes). Its
        // alpha is 255, so it gets no alpha flag.
        if (hideFog && m_HideFogBitmapHandle.IsNotNull())
            DrawBitmapScaled(m_HideFogBitmapHandle, 0.0f, 1.0f, 0.0f, 1.0f, nullptr, 255.0f, nullptr);
        // The background is drawn unscaled at the top left corner, and only when both a file name
        // and a loaded bitmap exist.
        if (m_ShowBackgroundBitmap && m_BackgroundBitmapFileName != nullptr && m_BackgroundBitmap.IsNotNull())
            DrawBitmap(m_BackgroundBitmap, 0, 0, nullptr);
    }
    return began;
}

// m_InFrame is cleared before the engine is called, so the wrapper is outside a frame even when
// the engine's end fails.
bool CKovoEngine::EndFrame()
{
    NALO_ASSERT(m_Initialized);
    NALO_ASSERT(m_InFrame);
    m_InFrame = false;
    NALO_ASSERT(m_Engine);
    return geEngine_EndFrame(m_Engine) != 0;
}

// Renders a sub-level's engine world through the current camera and only inside a frame. A null
// sub-level returns false and draws nothing.
bool CKovoEngine::RenderSubLevel(const CNaloRCPointer<IKovoEngineSubLevel>& a_SubLevel)
{
    NALO_ASSERT(m_Initialized);
    NALO_ASSERT(m_InFrame);
    if (a_SubLevel.IsNull())
        return false;
    NALO_ASSERT(m_CurrentCamera.IsNotNull());
    NALO_ASSERT_TEXT(a_SubLevel->GetEngineWorld() != nullptr, "m_EngineWorld", std::string());
    NALO_ASSERT(m_Engine);
    return geEngine_RenderWorld(m_Engine, a_SubLevel->GetEngineWorld(), m_CurrentCamera->GetEngineCamera(), 0.0f) != 0;
}

// Draws at pixel a_X, a_Y without scaling. This one requires the bitmap to be added to the engine,
// while the scaled draws require it to be added to the world.
bool CKovoEngine::DrawBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, int32_t a_X, int32_t a_Y,
                             const geRect* a_Source)
{
    NALO_ASSERT(a_Bitmap.IsNotNull());
    NALO_ASSERT(m_Initialized);
    NALO_ASSERT(m_InFrame);
    NALO_ASSERT(a_Bitmap->GetIsAddedToEngine());
    NALO_ASSERT(m_Engine);
    return geEngine_DrawBitmap(m_Engine, a_Bitmap->GetEngineBitmap(), a_Source, a_X, a_Y) != 0;
}

// The edges are fractions of the clip rectangle: 0 to 1 on both axes covers all of it.
bool CKovoEngine::DrawBitmapScaled(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, float a_Left, float a_Right,
                                   float a_Top, float a_Bottom, const geRect* a_Source, float a_Alpha,
                                   geCamera* a_ClipCamera)
{
    return DrawBitmapScaledBy(a_Bitmap, a_Left, a_Right, a_Top, a_Bottom, a_Source, a_Alpha, a_ClipCamera, 1.0f, 1.0f);
}

bool CKovoEngine::DrawBitmapScaled640x480(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, float a_Left, float a_Right,
                                          float a_Top, float a_Bottom, const geRect* a_Source, float a_Alpha,
                                          geCamera* a_ClipCamera)
{
    return DrawBitmapScaledBy(a_Bitmap, a_Left, a_Right, a_Top, a_Bottom, a_Source, a_Alpha, a_ClipCamera,
                              c_Scale640, c_Scale480);
}

// Turns the fractional edges into pixels of the clip rectangle and texture coordinates from
// a_Source. It clips the quad to the rectangle, moving the texture coordinates by the same amount,
// and renders it as one screen poly. A quad that lies wholly outside also returns true.
bool CKovoEngine::DrawBitmapScaledBy(const CNaloRCPointer<CKovoBitmap>& a_Bitmap, float a_Left, float a_Right,
                                     float a_Top, float a_Bottom, const geRect* a_Source, float a_Alpha,
                                     geCamera* a_ClipCamera, float a_ScaleX, float a_ScaleY)
{
    NALO_ASSERT(a_Bitmap.IsNotNull());
    NALO_ASSERT(m_Initialized);
    NALO_ASSERT(m_InFrame);
    NALO_ASSERT_TEXT(a_Bitmap->GetIsAddedToWorld(), "a_Bitmap->GetIsAddedToWorld()", a_Bitmap->GetName());

    // The whole screen by default. A clip camera replaces it with its clipping rectangle.
    geRect clip{0, m_ScreenWidth, 0, m_ScreenHeight};
    if (a_ClipCamera != nullptr)
        geCamera_GetClippingRect(a_ClipCamera, &clip);
    // Fractions multiply the rectangle's Right and Bottom, which are measured from the screen
    // origin, not its width and height.
    const float right = static_cast<float>(clip.Right);
    const float bottom = static_cast<float>(clip.Bottom);
    // a_Left 0.25 and a_Right 0.75 with scale 1 and right 640 give a width of 320. A pair the
    // wrong way round gives 0.
    const uint32_t width = PixelSize((a_Right - a_Left) * a_ScaleX * right);
    const uint32_t height = PixelSize((a_Bottom - a_Top) * a_ScaleY * bottom);

    float uLeft = 0.0f;
    float uRight = 1.0f;
    float vTop = 0.0f;
    float vBottom = 1.0f;
    if (a_Source != nullptr)
    {
        const float bitmapWidth = static_cast<float>(a_Bitmap->GetWidth());
        const float bitmapHeight = static_cast<float>(a_Bitmap->GetHeight());
        // Source pixels become 0 to 1 texture coordinates: a Left of 64 in a bitmap 256 wide gives
        // 0.25.
        uLeft = static_cast<float>(a_Source->Left) / bitmapWidth;
        uRight = static_cast<float>(a_Source->Right) / bitmapWidth;
        vTop = static_cast<float>(a_Source->Top) / bitmapHeight;
        vBottom = static_cast<float>(a_Source->Bottom) / bitmapHeight;
    }
    NALO_ASSERT(m_CurrentCamera.IsNotNull());

    float x0 = a_Left * a_ScaleX * right;
    float y0 = a_Top * a_ScaleY * bottom;
    float x1 = x0 + static_cast<float>(width);
    float y1 = y0 + static_cast<float>(height);
    // Pixels per texture unit, the same for both edges of an axis.
    const float su = static_cast<float>(width) / (uRight - uLeft);
    const float sv = static_cast<float>(height) / (vBottom - vTop);

    const float clipLeft = static_cast<float>(clip.Left);
    const float clipTop = static_cast<float>(clip.Top);
    // This applies to each of the four edges. A quad wholly past the edge draws nothing; otherwise
    // the pixels cut off become texture units through su or sv. With x0 = -64 and su 640, uLeft
    // moves by 0.1.
    if (x0 < clipLeft)
    {
        if (x1 <= clipLeft)
            return true;
        uLeft += (clipLeft - x0) / su;
        x0 = clipLeft;
    }
    if (y0 < clipTop)
    {
        if (y1 <= clipTop)
            return true;
        vTop += (clipTop - y0) / sv;
        y0 = clipTop;
    }
    // A right or bottom edge that is cut is set one pixel inside the limit, at right - 1 or bottom
    // - 1.
    if (x1 > right)
    {
        if (x0 >= right)
            return true;
        uRight -= (x1 - right) / su;
        x1 = right - 1.0f;
    }
    if (y1 > bottom)
    {
        if (y0 >= bottom)
            return true;
        vBottom -= (y1 - bottom) / sv;
        y1 = bottom - 1.0f;
    }

    // The vertices go round from the top left, each with z 1, colour 255 and the caller's alpha.
    ScreenVertex vertices[4] = {
        {x0, y0, 1.0f, uLeft, vTop, 255.0f, 255.0f, 255.0f, a_Alpha},
        {x1, y0, 1.0f, uRight, vTop, 255.0f, 255.0f, 255.0f, a_Alpha},
        {x1, y1, 1.0f, uRight, vBottom, 255.0f, 255.0f, 255.0f, a_Alpha},
        {x0, y1, 1.0f, uLeft, vBottom, 255.0f, 255.0f, 255.0f, a_Alpha},
    };
    // Alpha 128 gives flags 31, and alpha 255 gives 30.
    const uint32_t flags = c_ScreenPolyFlags | (a_Alpha != 255.0f ? c_AlphaPolyFlag : 0);
    geEngine_RenderPoly(m_Engine, vertices, 4, a_Bitmap->GetEngineBitmap(), flags);
    return true;
}

// Skipped unless printing is enabled or a_Force is set. Each line between newlines is printed
// m_PrintLineHeight below the one before.
void CKovoEngine::PrintText(int32_t a_X, int32_t a_Y, const std::string& a_Text, bool a_Force)
{
    NALO_ASSERT(m_Initialized);
    if (!m_PrintTextEnabled && !a_Force)
        return;
    // The line is cut at the screen width in 8-pixel characters: 80 on a 640 wide screen.
    const int maxChars = m_ScreenWidth / 8;
    int32_t y = a_Y;
    size_t start = 0;
    while (start < a_Text.size())
    {
        size_t end = a_Text.find('\n', start);
        if (end == std::string::npos)
            end = a_Text.size();
        const int length = static_cast<int>(std::min(end - start, static_cast<size_t>(maxChars)));
        // The %.*s length stops output at this line's end, because the pointer runs on to the rest
        // of the text.
        geEngine_Printf(m_Engine, a_X, y, "%.*s", length, a_Text.c_str() + start);
        y += m_PrintLineHeight;
        // A trailing newline ends the loop without an empty line. Two newlines in a row print an
        // empty line, and empty text prints nothing.
        start = end + 1;
    }
}
