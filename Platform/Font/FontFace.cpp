// FreeType glyphs with GDI's conventions: cell height from the OS/2 Windows
// ascent and descent, hinted whole-pixel advances, 32-bit padded rows.
#include "FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>

#include "File/PlatformReadFile.h"
#include "FontMatcher.h"
#include "Runtime/PlatformCodePage.h"

namespace {

// Sizes beyond this are refused: a font size read from a settings file must
// not ask for glyph bitmaps of gigabytes.
constexpr LONG kMaxEm = 2048;
// A logical height of 0 asks for GDI's default cell height.
constexpr LONG kDefaultCellHeight = 16;

// FreeType is initialised once, on first use. A failed init is kept as null, so every later Open
// fails instead of retrying.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            l = nullptr;
        }
        return l;
    }();
    return library;
}

// Font file bytes are cached by exact path for the life of the process and shared between faces.
// FT_New_Memory_Face reads straight from this buffer, so each FontFace also holds it through
// m_FileData for as long as its FT_Face lives.
std::shared_ptr<std::vector<uint8_t>> LoadFile(const std::string& a_Path)
{
    static std::vector<std::pair<std::string, std::shared_ptr<std::vector<uint8_t>>>> cache;
    for (const auto& entry : cache) {
        if (entry.first == a_Path) {
            return entry.second;
        }
    }
    // A path from the font matcher may name a folder or an unreadable file;
    // such a face is simply not available.
    auto data = std::make_shared<std::vector<uint8_t>>();
    std::string error;
    if (!PlatformReadFile(a_Path, *data, error) || data->empty()) {
        return nullptr;
    }
    cache.emplace_back(a_Path, data);
    return data;
}

// Converts font units to pixels at an em of a_Em, rounding half up for non-negative values:
// Scale(1854, 18, 2048) = (33372 + 1024) / 2048 = 16.
LONG Scale(long a_Units, LONG a_Em, long a_UnitsPerEm)
{
    return static_cast<LONG>((a_Units * a_Em + a_UnitsPerEm / 2) / a_UnitsPerEm);
}

struct CachedFace {
    std::string m_Key;
    std::shared_ptr<FontFace> m_Face;
};
std::vector<CachedFace> g_Faces;
constexpr size_t kMaxCachedFaces = 32;

} // namespace

std::shared_ptr<FontFace> FontFace::Realize(const LOGFONTA& a_LogFont)
{
    // lfFaceName may fill all LF_FACESIZE bytes with no terminator, so it is copied into a buffer
    // one byte longer that stays zero-terminated.
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, a_LogFont.lfFaceName, LF_FACESIZE);
    const FontMatch match = FontMatcher::Instance().Match(name, a_LogFont.lfWeight, a_LogFont.lfItalic != 0);
    if (!match.m_Found) {
        return nullptr;
    }
    // The key is the face file, the index within it and the requested height. Two logical names
    // that resolve to the same file and height share one face; weight and italic only matter
    // through the file the matcher picks.
    const std::string key =
        match.m_File + '\n' + std::to_string(match.m_Index) + '\n' + std::to_string(a_LogFont.lfHeight);
    for (const CachedFace& cached : g_Faces) {
        if (cached.m_Key == key) {
            return cached.m_Face;
        }
    }
    std::shared_ptr<FontFace> face(new FontFace());
    face->m_Family = match.m_Family;
    // On failure the partly opened face is dropped here, and its destructor frees any FT_Face
    // already created.
    if (!face->Open(match.m_File, match.m_Index, a_LogFont.lfHeight)) {
        return nullptr;
    }
    // At 32 cached faces the earliest inserted entry is dropped, however recently it was used.
    // Callers still holding its shared_ptr keep it alive.
    if (g_Faces.size() >= kMaxCachedFaces) {
        g_Faces.erase(g_Faces.begin());
    }
    g_Faces.push_back({key, face});
    return face;
}

FontFace::~FontFace()
{
    if (m_Face != nullptr) {
        FT_Done_Face(static_cast<FT_Face>(m_Face));
    }
}

bool FontFace::Open(const std::string& a_File, int a_Index, LONG a_Height)
{
    FT_Library library = Library();
    if (library == nullptr) {
        return false;
    }
    m_FileData = LoadFile(a_File);
    if (!m_FileData) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, m_FileData->data(), static_cast<FT_Long>(m_FileData->size()), a_Index,
                           &face) != 0) {
        return false;
    }
    // Stored before the checks below so the destructor releases the face even when Open fails
    // afterwards.
    m_Face = face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        return false;
    }
    const long upem = face->units_per_EM;
    long ascent = face->ascender;
    long descent = -face->descender;
    long lineGap = face->height - (face->ascender - face->descender);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType gives a missing or unusable OS/2 table version 0xFFFF. GDI's cell uses the Windows
    // ascent and descent, and the line gap becomes what is left of the hhea line height after
    // them, never negative.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
        lineGap = std::max<long>(0, lineGap + (face->ascender - face->descender) - (ascent + descent));
    }
    // With no usable vertical extent the em square becomes the ascent, so the cell-height division
    // below never divides by zero.
    if (ascent + descent <= 0) {
        ascent = upem;
        descent = 0;
    }
    // Negative: the em height; positive: the cell height (ascent + descent).
    LONG em;
    if (a_Height < 0) {
        em = a_Height < -kMaxEm ? kMaxEm : -a_Height;
    } else {
        const long cell = a_Height == 0 ? kDefaultCellHeight : std::min<long>(a_Height, 4 * kMaxEm);
        // Example: a_Height 20, upem 2048, ascent 1854, descent 434 gives em = (40960 + 1144) /
        // 2288 = 18, then tmAscent 16, tmDescent 4, tmHeight 20 and internal leading 2. A height
        // of -12 gives em 12 directly, and anything below -2048 gives 2048.
        em = static_cast<LONG>((cell * upem + (ascent + descent) / 2) / (ascent + descent));
    }
    em = std::clamp<LONG>(em, 1, kMaxEm);
    m_Em = em;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
        return false;
    }
    // -1 marks an advance not yet computed. This has to come after the pixel size is set, since
    // advances depend on it, and before tmAveCharWidth below may call Advance.
    std::fill(std::begin(m_Advances), std::end(m_Advances), -1);

    TEXTMETRICA& tm = m_Metrics;
    tm.tmAscent = Scale(ascent, em, upem);
    tm.tmDescent = Scale(descent, em, upem);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
    tm.tmExternalLeading = Scale(std::max<long>(0, lineGap), em, upem);
    tm.tmAveCharWidth = os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0
                            ? Scale(os2->xAvgCharWidth, em, upem)
                            : Advance('x');
    tm.tmMaxCharWidth = Scale(face->max_advance_width, em, upem);
    tm.tmWeight = os2 != nullptr && os2->version != 0xFFFF ? os2->usWeightClass
                                                            : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 32;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = 31;
    tm.tmBreakChar = 32;
    tm.tmItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
    tm.tmUnderlined = 0;
    tm.tmStruckOut = 0;
    // In GDI's convention the TMPF_FIXED_PITCH bit means variable pitch, so it is set only for
    // faces FreeType does not report as fixed width.
    tm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE | (FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH);
    tm.tmCharSet = ANSI_CHARSET;
    return true;
}

LONG FontFace::Advance(uint8_t a_Char)
{
    // Each character's advance is loaded once and kept; a glyph FreeType cannot load is cached as
    // 0.
    if (m_Advances[a_Char] >= 0) {
        return m_Advances[a_Char];
    }
    FT_Face face = static_cast<FT_Face>(m_Face);
    LONG advance = 0;
    // The byte is taken as Windows-1252 and mapped to a Unicode code point before lookup in the
    // face's charmap.
    const FT_UInt index = FT_Get_Char_Index(face, PlatformCp1252ToCodePoint(a_Char));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        // The advance is in 26.6 fixed point, and adding 32 before the shift rounds to the nearest
        // pixel: 1000 / 64 = 15.6 becomes (1032 >> 6) = 16.
        advance = static_cast<LONG>((face->glyph->advance.x + 32) >> 6);
    }
    m_Advances[a_Char] = advance;
    return advance;
}

bool FontFace::Render(uint8_t a_Char, UINT a_Format, FontGlyph* a_Glyph)
{
    FT_Face face = static_cast<FT_Face>(m_Face);
    // GGO_METRICS renders in mono like GGO_BITMAP, so the black box it reports matches the bitmap
    // GGO_BITMAP would return.
    const bool mono = a_Format == GGO_METRICS || a_Format == GGO_BITMAP;
    // Advance loads its own glyph into the face's single glyph slot, so it must run before the
    // glyph below is loaded and rendered.
    const LONG advance = Advance(a_Char);
    const FT_UInt index = FT_Get_Char_Index(face, PlatformCp1252ToCodePoint(a_Char));
    // Outlines only: an embedded bitmap could come in another pixel mode.
    const FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face, index, flags) != 0) {
        return false;
    }
    if (FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // A non-empty bitmap in any other pixel mode is refused, because the copies below assume 1-bit
    // rows for mono and 8-bit rows for gray.
    if (bitmap.rows != 0 && bitmap.width != 0 &&
        bitmap.pixel_mode != (mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY)) {
        return false;
    }
    FontGlyph& g = *a_Glyph;
    g.m_Advance = advance;
    g.m_OriginX = face->glyph->bitmap_left;
    // bitmap_top is the distance from the baseline up to the bitmap's top row.
    g.m_OriginY = face->glyph->bitmap_top;
    g.m_Data.clear();
    g.m_Pitch = 0;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.buffer == nullptr) {
        // A blank glyph: GDI reports a 1x1 black box and no bits.
        g.m_BlackBoxX = 1;
        g.m_BlackBoxY = 1;
        return true;
    }
    g.m_BlackBoxX = bitmap.width;
    g.m_BlackBoxY = bitmap.rows;
    if (a_Format == GGO_METRICS) {
        return true;
    }
    // A negative FreeType pitch means the rows are stored bottom-up. sourceRow flips such a bitmap
    // so output rows always run top first.
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    auto sourceRow = [&](unsigned a_Row) {
        return bitmap.pitch < 0 ? bitmap.buffer + static_cast<size_t>(bitmap.rows - 1 - a_Row) * pitch
                                : bitmap.buffer + static_cast<size_t>(a_Row) * pitch;
    };
    if (a_Format == GGO_BITMAP) {
        // Mono rows are padded to 32-bit boundaries: width 10 gives a pitch of 4 bytes, while only
        // (10 + 7) / 8 = 2 bytes per row are copied and the padding stays zero.
        g.m_Pitch = (bitmap.width + 31) / 32 * 4;
        g.m_Data.assign(static_cast<size_t>(g.m_Pitch) * bitmap.rows, 0);
        const size_t rowBytes = (bitmap.width + 7) / 8;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            std::memcpy(g.m_Data.data() + static_cast<size_t>(y) * g.m_Pitch, sourceRow(y), rowBytes);
        }
        return true;
    }
    // Gray: 0..255 coverage becomes GDI's 5, 17 or 65 levels.
    const unsigned top = a_Format == GGO_GRAY2_BITMAP ? 4 : a_Format == GGO_GRAY4_BITMAP ? 16 : 64;
    // Gray rows are padded to a multiple of 4 bytes: width 10 gives pitch 12.
    g.m_Pitch = (bitmap.width + 3) & ~3u;
    g.m_Data.assign(static_cast<size_t>(g.m_Pitch) * bitmap.rows, 0);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const uint8_t* src = sourceRow(y);
        uint8_t* dst = g.m_Data.data() + static_cast<size_t>(y) * g.m_Pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            // Rounded scaling: coverage 255 at top 64 gives (16320 + 127) / 255 = 64, and coverage
            // 128 gives (8192 + 127) / 255 = 32.
            dst[x] = static_cast<uint8_t>((src[x] * top + 127) / 255);
        }
    }
    return true;
}
