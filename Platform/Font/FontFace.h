// A font realized at one pixel size with FreeType: GDI text metrics, advance
// widths and glyph bitmaps of Windows-1252 characters. Internal to Platform/Font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Gdi.h"

struct FontGlyph {
    UINT m_BlackBoxX = 1;
    UINT m_BlackBoxY = 1;
    LONG m_OriginX = 0;
    LONG m_OriginY = 0;
    LONG m_Advance = 0;
    DWORD m_Pitch = 0;          // bytes per row of m_Data
    std::vector<uint8_t> m_Data; // rows top first, in the requested GGO format
};

class FontFace {
public:
    // The realized face for a logical font (shared while cached), or null
    // when no installed face can be loaded. Callers hold the GDI lock.
    static std::shared_ptr<FontFace> Realize(const LOGFONTA& a_LogFont);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const TEXTMETRICA& Metrics() const { return m_Metrics; }
    const std::string& Family() const { return m_Family; }
    LONG EmPixels() const { return m_Em; }

    // Advance of a character in whole pixels.
    LONG Advance(uint8_t a_Char);
    // Renders a character in GGO_METRICS, GGO_BITMAP or GGO_GRAYn_BITMAP
    // format; false when FreeType cannot load it.
    bool Render(uint8_t a_Char, UINT a_Format, FontGlyph* a_Glyph);

private:
    FontFace() = default;
    bool Open(const std::string& a_File, int a_Index, LONG a_Height);

    void* m_Face = nullptr; // FT_Face
    std::shared_ptr<std::vector<uint8_t>> m_FileData;
    std::string m_Family;
    LONG m_Em = 0;
    TEXTMETRICA m_Metrics{};
    LONG m_Advances[256];
};
