// The framework's font: one engine font made from a font family at a size,
// weight and anti-aliasing, shared through counted pointers. It prints on the
// screen at fractions of the screen, measures texts, and draws texts into
// bitmaps and their alpha maps. Texts are Windows-1252.
#pragma once

#include "IKovoTextureAnimationBackup.h"

#include "NaloRC.h"
#include "NaloRCPointer.h"

#include "Camera.h"
#include "Engine/Engine.h"

#include <string>

struct geFont;
struct geBitmap;

class CKovoFont : public CNaloRC
{
public:
    static constexpr const char* FALLBACK_FAMILY = "Times New Roman";

    // Fails "a_Font!=NULL" without an engine font; the font owns it.
    CKovoFont(geFont* a_Font, const std::string& a_Name);
    ~CKovoFont() override;

    // The way fonts are made: a missing family falls back to "Times New
    // Roman" (reported), then the printable characters 32..126 and the
    // national letters ø ß é ö ä ü Ä are rendered.
    static CNaloRCPointer<CKovoFont> CreateAlways(const std::string& a_Name, int a_Size, int a_Weight,
                                                  bool a_AntiAliased);
    static CNaloRCPointer<CKovoFont> Create(const std::string& a_Name, int a_Size, int a_Weight, bool a_AntiAliased);
    static bool FontExists(const std::string& a_Name);

    bool AddCharacters(unsigned char a_First, unsigned char a_Last);
    const std::string& GetName() const { return m_Name; }
    geFont* GetEngineFont() const;

    // Screen printing: only inside an engine frame.
    bool PrintText(const std::string& a_Text, const geRect& a_Rect, const geRGBA& a_Color);
    bool PrintTextAt(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B, float a_A);
    bool PrintTextWithOutline(const std::string& a_Text, float a_X, float a_Y, float a_Offset, float a_R, float a_G,
                              float a_B, float a_A, float a_OutlineR, float a_OutlineG, float a_OutlineB,
                              float a_OutlineA);
    bool PrintOutlinedText(const std::string& a_Text, float a_X, float a_Y, float a_R, float a_G, float a_B,
                           float a_A, bool a_Thick);

    // Fractions of the screen width and height.
    float GetTextWidth(const std::string& a_Text);
    float GetTextHeight(const std::string& a_Text);
    // The same in whole pixels, as the engine gives them.
    int GetTextPixelWidth(const std::string& a_Text);
    int GetTextPixelHeight(const std::string& a_Text);

    // Draws the text in opaque white into a world texture, shifted by -a_X,
    // -a_Y pixels (so x and y scroll it), clipped to the texture when
    // a_Clip; a_Backup (may be null) first restores the saved picture.
    bool DrawTextToTexture(geBitmap* a_TextureBitmap, const std::string& a_Text, int a_X, int a_Y, bool a_Clip,
                           IKovoTextureAnimationBackup* a_Backup);
    // Prints the text in opaque white into the alpha map of a_Bitmap.
    bool PrintTextToAlphaBitmap(const std::string& a_Text, geBitmap* a_Bitmap, const geRect& a_Rect);
    // Draws the text into a_Bitmap, clipped to the bitmap.
    bool DrawTextToBitmap(const std::string& a_Text, geBitmap* a_Bitmap, const geRect& a_Rect,
                          const geRGBA& a_Color);

    // ø becomes o, every other character above 127 a full stop.
    static std::string SkipHighASCIIValues(const std::string& a_Text);

private:
    // The text as measured and printed: without high characters when the
    // debug switch DebugSkipHighASCIIValues is on.
    static std::string Prepared(const std::string& a_Text);

    geFont* m_EngineFont;
    std::string m_Name;
};

using KovoFontHandle = CNaloRCPointer<CKovoFont>;
