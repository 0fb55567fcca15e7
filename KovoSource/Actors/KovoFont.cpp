// Fonts over the engine's fonts: creation with the family fallback, glyphs,
// screen printing with outlines, measuring, and drawing into bitmaps.
#include "KovoFont.h"

#include "KovoDebugSwitches.h"
#include "KovoFontEngineLink.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Bitmap/Bitmap.h"
#include "Bitmap/Font.h"
#include "Font/Gdi.h"

#include <algorithm>
#include <strings.h>

namespace
{
// Reads a debug setting as a flag; every debug branch below goes through it.
bool Switch(CNaloSetting& a_Setting)
{
    return a_Setting.GetBool();
}

// Enumeration callback: stops (0) at the family named in a_Param.
int MatchFamily(const LOGFONTA* a_LogFont, const TEXTMETRICA*, DWORD, LPARAM a_Param)
{
    // a_Param carries the address of the std::string that FontExists passes, which lives for the
    // whole enumeration. strcasecmp makes the match ignore case, so "arial" finds "Arial".
    const std::string* sought = reinterpret_cast<const std::string*>(a_Param);
    return strcasecmp(a_LogFont->lfFaceName, sought->c_str()) == 0 ? 0 : 1;
}

const char* AntiAliasName(bool a_AntiAliased)
{
    return a_AntiAliased ? "antialiased" : "aliased";
}
} // namespace

CKovoFont::CKovoFont(geFont* a_Font, const std::string& a_Name) : m_EngineFont(a_Font), m_Name(a_Name)
{
    NALO_ASSERT_TEXT(a_Font != nullptr, "a_Font!=NULL",
                     NaloFormat("Cannot construct font '%s' without geFont*", a_Name.c_str()));
}

CKovoFont::~CKovoFont()
{
    if (m_EngineFont != nullptr)
        geFont_Destroy(&m_EngineFont);
}

geFont* CKovoFont::GetEngineFont() const
{
    NALO_ASSERT_TEXT(m_EngineFont != nullptr, "m_EngineFont!=0", std::string());
    return m_EngineFont;
}

bool CKovoFont::FontExists(const std::string& a_Name)
{
    HDC hdc = GetDC(nullptr);
    NALO_ASSERT(hdc);
    // DEFAULT_CHARSET keeps the enumeration from being limited to one character set.
    // EnumFontFamiliesExA returns the last value the callback gave, so 0 means MatchFamily stopped
    // on a match. The screen DC is only needed for the call and is released before returning.
    LOGFONTA logFont{};
    logFont.lfCharSet = DEFAULT_CHARSET;
    // The sought name travels with the call, not in a process-wide text.
    const bool found = EnumFontFamiliesExA(hdc, &logFont, &MatchFamily, reinterpret_cast<LPARAM>(&a_Name), 0) == 0;
    ReleaseDC(nullptr, hdc);
    return found;
}

CNaloRCPointer<CKovoFont> CKovoFont::CreateAlways(const std::string& a_Name, int a_Size, int a_Weight,
                                                  bool a_AntiAliased)
{
    // This trace is only written with DebugFont on; the fallback report and the creation trace
    // below are written regardless.
    if (Switch(GET_GLOBAL_SETTING_DebugFont()))
        NaloTrace("CKovoFont::CreateAlways( %s, %i, %i, %s )", a_Name.c_str(), a_Size, a_Weight,
                  AntiAliasName(a_AntiAliased));
    std::string fontName = a_Name;
    // A missing family is replaced by the fallback family and reported as an error; the fallback
    // must itself exist, or the assertion fails.
    if (!FontExists(fontName))
    {
        fontName = FALLBACK_FAMILY;
        NaloReportErrorAt(__FILE__, __LINE__,
                          NaloFormat("CKovoFont::CreateAlways() : font '%s' not found, trying '%s'.", a_Name.c_str(),
                             fontName.c_str()));
        NALO_ASSERT_TEXT(FontExists(fontName), "CKovoFont::FontExists( fontName )",
                         NaloFormat("Font '%s' does not exist and neither does '%s'", a_Name.c_str(),
                                    fontName.c_str()));
    }
    // Create asserts again that the family exists and that the engine made the font.
    CNaloRCPointer<CKovoFont> font = Create(fontName, a_Size, a_Weight, a_AntiAliased);
    NALO_ASSERT_TEXT(font.IsNotNull(), "font.IsNotNull( )",
                     NaloFormat("Could not create font '%s'.", fontName.c_str()));
    NaloTrace("Font [%s] was created %d.\n\n", fontName.c_str(), font.IsNotNull() ? 1 : 0);
    // Glyphs 32..126 are added as one inclusive range, and the listed high characters one at a
    // time. With DebugSkipHighASCIIValues on, the high characters are left out, because Prepared
    // then turns every character above 127 into 'o' or '.' before drawing. An exception while
    // adding glyphs is only traced: the font is still returned, possibly short of glyphs.
    try
    {
        font->AddCharacters(32, 126);
        if (!Switch(GET_GLOBAL_SETTING_DebugSkipHighASCIIValues()))
            for (unsigned char c : {248, 223, 233, 246, 228, 252, 196})
                font->AddCharacters(c, c);
    }
    catch (...)
    {
        NaloTrace("\n\nException2! CKovoFont::CreateAlways() couldn't add characters [%s].\n\n", fontName.c_str());
    }
    return font;
}

CNaloRCPointer<CKovoFont> CKovoFont::Create(const std::string& a_Name, int a_Size, int a_Weight, bool a_AntiAliased)
{
    // Making a font while DebugSkipFonts is on fails this assertion.
    NALO_ASSERT_TEXT(!Switch(GET_GLOBAL_SETTING_DebugSkipFonts()), "! (bool) GET_GLOBAL_SETTING_DebugSkipFonts()",
                     std::string());
    const bool trace = Switch(GET_GLOBAL_SETTING_DebugFont());
    if (trace)
        NaloTrace("CKovoFont::Create( %s, %i, %i, %s )", a_Name.c_str(), a_Size, a_Weight,
                  AntiAliasName(a_AntiAliased));
    NALO_ASSERT_TEXT(FontExists(a_Name), "CKovoFont::FontExists( a_FontName )",
                     NaloFormat("Font '%s' does not exist", a_Name.c_str()));
    // DebugFontNoAntialias can only turn anti-aliasing off; an aliased request stays aliased.
    bool antiAliased = a_AntiAliased;
    if (antiAliased && Switch(GET_GLOBAL_SETTING_DebugFontNoAntialias()))
    {
        antiAliased = false;
        if (trace)
            NaloTrace("Font not using antialiasing due to ini setting 'DebugFontNoAntialias'.");
    }
    // The engine comes from the installed CKovoFontEngineLink, so fonts can only be made while a
    // wrapper is installed; Get fails otherwise.
    geEngine* engine = CKovoFontEngineLink::Get().GetEngine();
    NALO_ASSERT_TEXT(engine != nullptr, "m_Engine", std::string());
    geFont* engineFont = geFont_Create(engine, a_Name.c_str(), a_Size, a_Weight, antiAliased ? 1 : 0);
    NALO_ASSERT_TEXT(engineFont != nullptr, "font!=NULL",
                     NaloFormat("geFont_Create() fails for font '%s'", a_Name.c_str()));
    // The new CKovoFont takes ownership of engineFont and destroys it in its destructor.
    CNaloRCPointer<CKovoFont> font(new CKovoFont(engineFont, a_Name));
    if (trace)
        NaloTrace("CKovoFont::Create ...leaving...");
    return font;
}

// a_First..a_Last is inclusive, so (c, c) adds a single character. A failure shows only through
// the assertion; whenever the call returns, the result is true.
bool CKovoFont::AddCharacters(unsigned char a_First, unsigned char a_Last)
{
    const bool trace = Switch(GET_GLOBAL_SETTING_DebugFont());
    if (trace)
        NaloTrace("CKovoFont::AddCharacters( [%c = %i], [%c = %i] )", a_First, a_First, a_Last, a_Last);
    const int res = geFont_AddCharacters(GetEngineFont(), a_First, a_Last);
    NALO_ASSERT_TEXT(res, "res",
                     NaloFormat("Couldn't add characters '%c'...'%c' to font '%s'.", a_First, a_Last, m_Name.c_str()));
    if (trace)
        NaloTrace("CKovoFont::AddCharacters ...leaving...");
    return true;
}

// Works on a copy. The cast to unsigned char matters because char may be signed, where 248 would
// read as -8 and fail the > 127 test. Example: the bytes 'B', 248, 233 become "Bo.".
std::string CKovoFont::SkipHighASCIIValues(const std::string& a_Text)
{
    std::string result = a_Text;
    for (char& c : result)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == 248)
            c = 'o';
        else if (u > 127)
            c = '.';
    }
    return result;
}

std::string CKovoFont::Prepared(const std::string& a_Text)
{
    // Measuring and printing both go through here, so the measured widths match what is drawn.
    // Preparing an already prepared text changes nothing, since no character above 127 is left.
    return Switch(GET_GLOBAL_SETTING_DebugSkipHighASCIIValues()) ? SkipHighASCIIValues(a_Text) : a_Text;
}

bool CKovoFont::PrintText(const std::string& a_Text, const geRect& a_Rect, const geRGBA& a_Color)
{
    // Screen printing outside an open engine frame fails this assertion.
    NALO_ASSERT_TEXT(CKovoFontEngineLink::Get().GetInFrame(), "CKovoEngine::Instance().GetInFrame()", std::string());
    const std::string text = Prepared(a_Text);
    const int res = geFont_DrawText(GetEngineFont(), text.c_str(), &a_Rect, &a_Color, 0, nullptr);
    NALO_ASSERT_TEXT(res, "res",
                     NaloFormat("CKovoFont::PrintText(): Couldn't print text [%s] to screen, using font %s.",
                                text.c_str(), m_Name.c_str()));
    return true;
}

bool CKovoFont::PrintTextAt(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                            float a_A)
{
    const CKovoFontEngineLink& engine = CKovoFontEngineLink::Get();
    geRect rect;
    // a_X and a_Y are fractions of the screen. On a 640×480 screen, a_X 0.5 and a_Y 0.25 put the
    // top-left corner at pixel (320, 120). The rectangle is exactly as large as the measured text.
    rect.Left = static_cast<int32_t>(static_cast<float>(engine.GetScreenWidth()) * a_X);
    rect.Top = static_cast<int32_t>(static_cast<float>(engine.GetScreenHeight()) * a_Y);
    rect.Right = rect.Left + GetTextPixelWidth(a_Text);
    rect.Bottom = rect.Top + GetTextPixelHeight(a_Text);
    return PrintText(a_Text, rect, geRGBA{a_R, a_G, a_B, a_A});
}

bool CKovoFont::PrintTextWithOutline(const std::string& a_Text, float a_X, float a_Y, float a_Offset, float a_R,
                                     float a_G, float a_B, float a_A, float a_OutlineR, float a_OutlineG,
                                     float a_OutlineB, float a_OutlineA)
{
    const CKovoFontEngineLink& engine = CKovoFontEngineLink::Get();
    // The offset is measured in screen heights; across it is turned into
    // screen widths as on a 4:3 screen, and never less than one pixel.
    const float dx = std::max(a_Offset * 480.0f * 0.0015625f, 1.0f / static_cast<float>(engine.GetScreenWidth()));
    // Example on 640×480 with a_Offset 1/480: dy is 1/480, one pixel, and dx is 1/480·0.75 =
    // 0.0015625, which equals 1/640, also one pixel. With 1/240, both become two pixels.
    const float dy = std::max(a_Offset, 1.0f / static_cast<float>(engine.GetScreenHeight()));
    bool ok = true;
    // Four diagonal copies in the outline colour are drawn first and the text last, so the text
    // lies on top. The call stands before && ok so that one failed copy does not skip the
    // remaining ones. The result is false if any print failed.
    const float offsets[4][2] = {{dx, dy}, {-dx, dy}, {-dx, -dy}, {dx, -dy}};
    for (const auto& offset : offsets)
        ok = PrintTextAt(a_Text, a_X + offset[0], a_Y + offset[1], a_OutlineR, a_OutlineG, a_OutlineB, a_OutlineA) &&
             ok;
    return PrintTextAt(a_Text, a_X, a_Y, a_R, a_G, a_B, a_A) && ok;
}

bool CKovoFont::PrintOutlinedText(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                                  float a_A, bool a_Thick)
{
    // Thick doubles the offset, from 1/480 to 1/240 of the screen height. The outline is black
    // with alpha 255, on the same 0..255 scale as the white used for bitmaps.
    return PrintTextWithOutline(a_Text, a_X, a_Y, a_Thick ? 1.0f / 240.0f : 1.0f / 480.0f, a_R, a_G, a_B, a_A, 0.0f,
                                0.0f, 0.0f, 255.0f);
}

int CKovoFont::GetTextPixelWidth(const std::string& a_Text)
{
    // The engine measures the prepared text, so pixel sizes match what PrintText draws.
    return geFont_GetStringPixelWidth(GetEngineFont(), Prepared(a_Text).c_str());
}

int CKovoFont::GetTextPixelHeight(const std::string& a_Text)
{
    return geFont_GetStringPixelHeight(GetEngineFont(), Prepared(a_Text).c_str());
}

float CKovoFont::GetTextWidth(const std::string& a_Text)
{
    const int width = CKovoFontEngineLink::Get().GetScreenWidth();
    // The pixel width divided by the screen width: 160 pixels on a 640-wide screen give 0.25.
    return static_cast<float>(GetTextPixelWidth(a_Text)) / static_cast<float>(width);
}

float CKovoFont::GetTextHeight(const std::string& a_Text)
{
    const int height = CKovoFontEngineLink::Get().GetScreenHeight();
    return static_cast<float>(GetTextPixelHeight(a_Text)) / static_cast<float>(height);
}

bool CKovoFont::DrawTextToTexture(geBitmap* a_TextureBitmap, const std::string& a_Text, int a_X, int a_Y,
                                  bool a_Clip, IKovoTextureAnimationBackup* a_Backup)
{
    NALO_ASSERT_TEXT(a_TextureBitmap != nullptr, "a_TextureBitmap!=0", std::string());
    geBitmap_Info info;
    const int infoRes = geBitmap_GetInfo(a_TextureBitmap, &info, nullptr);
    NALO_ASSERT_TEXT(infoRes, "res", "geBitmap_GetInfo() fails.");
    // Restoring the saved picture first keeps earlier text from staying under the new text.
    if (a_Backup != nullptr)
        a_Backup->Restore();
    // The rectangle starts at -a_X, -a_Y and spans the measured text, so a larger a_X moves the
    // text further left, over the texture's edge.
    const geRect rect = {-a_X, -a_X + GetTextPixelWidth(a_Text), -a_Y, -a_Y + GetTextPixelHeight(a_Text)};
    const geRect clip = {0, info.Width, 0, info.Height};
    const std::string text = Prepared(a_Text);
    const geRGBA white = {255.0f, 255.0f, 255.0f, 255.0f};
    // Without a_Clip no clip rectangle is passed, and the engine's own handling applies.
    const int res = geFont_DrawTextToBitmap(GetEngineFont(), text.c_str(), &rect, &white, 0, a_Clip ? &clip : nullptr,
                                            a_TextureBitmap);
    NALO_ASSERT_TEXT(res, "res", "Couldn't place text on texture.");
    return true;
}

bool CKovoFont::PrintTextToAlphaBitmap(const std::string& a_Text, geBitmap* a_Bitmap, const geRect& a_Rect)
{
    // a_Rect is in the alpha map's pixels; DrawTextToBitmap clips the drawing to the alpha map's
    // size.
    geBitmap* alphaBitmap = geBitmap_GetAlpha(a_Bitmap);
    NALO_ASSERT_TEXT(alphaBitmap != nullptr, "alphaBitmap != NULL", "Couldn't get alpha bitmap");
    DrawTextToBitmap(a_Text, alphaBitmap, a_Rect, geRGBA{255.0f, 255.0f, 255.0f, 255.0f});
    // Setting it back makes the driver take the changed alpha.
    const int res = geBitmap_SetAlpha(a_Bitmap, alphaBitmap);
    NALO_ASSERT_TEXT(res, "res", "Couldn't set alpha bitmap.");
    return true;
}

bool CKovoFont::DrawTextToBitmap(const std::string& a_Text, geBitmap* a_Bitmap, const geRect& a_Rect,
                                 const geRGBA& a_Color)
{
    geBitmap_Info info;
    const int infoRes = geBitmap_GetInfo(a_Bitmap, &info, nullptr);
    NALO_ASSERT_TEXT(infoRes, "res", "Couldn't get bitmap info.");
    // The clip always covers the whole bitmap, taking its size from the engine's bitmap info.
    const geRect clip = {0, info.Width, 0, info.Height};
    const std::string text = Prepared(a_Text);
    const int res = geFont_DrawTextToBitmap(GetEngineFont(), text.c_str(), &a_Rect, &a_Color, 0, &clip, a_Bitmap);
    NALO_ASSERT_TEXT(res, "res", "Couldn't draw text to bitmap.");
    return true;
}
