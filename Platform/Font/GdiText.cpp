// Text metrics, extents, glyph bitmaps and DrawTextA into 8-bit DIB sections.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GdiObjects.h"

namespace {

FontFace* SelectedFace(GdiDc* a_Dc)
{
    // Null when the context is unknown or its font cannot be realized, and every text call treats
    // that as failure. The first call for a font realizes it.
    return a_Dc != nullptr && a_Dc->m_Font != nullptr ? a_Dc->m_Font->Face() : nullptr;
}

bool IsIdentity(const MAT2& a_Matrix)
{
    // Only the exact identity passes: 1.0 on the diagonal and 0 elsewhere. Any scaling or rotation
    // is refused.
    return a_Matrix.eM11.value == 1 && a_Matrix.eM11.fract == 0 && a_Matrix.eM12.value == 0 &&
           a_Matrix.eM12.fract == 0 && a_Matrix.eM21.value == 0 && a_Matrix.eM21.fract == 0 &&
           a_Matrix.eM22.value == 1 && a_Matrix.eM22.fract == 0;
}

int64_t Width(FontFace& a_Face, const std::string& a_Text)
{
    // Summed in 64 bits so long strings cannot overflow. Characters are read as unsigned so that
    // bytes 0x80 to 0xFF reach their Windows-1252 glyphs.
    int64_t width = 0;
    for (char c : a_Text) {
        width += a_Face.Advance(static_cast<uint8_t>(c));
    }
    return width;
}

// The index of the colour-table entry nearest to a colour (the first of equals).
uint8_t NearestIndex(const std::vector<RGBQUAD>& a_Table, COLORREF a_Color)
{
    // Uses squared RGB distance, and the strict < keeps the first of equals. An empty table gives
    // index 0. For example, with the table {black, white} and RGB(200,200,200), the distances are
    // 120000 and 9075, so the result is index 1.
    int best = 0;
    long bestDistance = LONG_MAX;
    for (size_t i = 0; i < a_Table.size() && i < 256; ++i) {
        const long dr = static_cast<long>(a_Table[i].rgbRed) - GetRValue(a_Color);
        const long dg = static_cast<long>(a_Table[i].rgbGreen) - GetGValue(a_Color);
        const long db = static_cast<long>(a_Table[i].rgbBlue) - GetBValue(a_Color);
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

// Splits text into the lines DrawTextA draws.
std::vector<std::string> Lines(FontFace& a_Face, const std::string& a_Text, LONG a_Width, UINT a_Format)
{
    std::vector<std::string> lines;
    // Single-line mode drops every CR and LF and puts all the text on one line, ignoring
    // DT_WORDBREAK.
    if ((a_Format & DT_SINGLELINE) != 0) {
        std::string line;
        for (char c : a_Text) {
            if (c != '\r' && c != '\n') {
                line += c;
            }
        }
        lines.push_back(line);
        return lines;
    }
    size_t start = 0;
    while (true) {
        // Otherwise each LF ends a line, and a CR just before it is dropped. A trailing LF yields
        // a final empty line, and empty text yields one empty line.
        size_t end = a_Text.find('\n', start);
        std::string paragraph = a_Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.pop_back();
        }
        if ((a_Format & DT_WORDBREAK) == 0 || paragraph.empty()) {
            lines.push_back(paragraph);
        } else {
            size_t pos = 0;
            const size_t n = paragraph.size();
            // Greedy wrapping: advances add up until the next character would pass a_Width. The
            // first character of a line is always taken, so each pass makes progress.
            while (pos < n) {
                const size_t lineStart = pos;
                size_t lastSpace = std::string::npos;
                int64_t x = 0;
                size_t i = pos;
                while (i < n) {
                    const LONG advance = a_Face.Advance(static_cast<uint8_t>(paragraph[i]));
                    if (x + advance > a_Width && i > lineStart) {
                        break;
                    }
                    if (paragraph[i] == ' ') {
                        lastSpace = i;
                    }
                    x += advance;
                    ++i;
                }
                size_t lineEnd;
                // The break falls where the scan stopped if that is the paragraph end or a space;
                // otherwise at the last space seen; otherwise after the overlong word. Example:
                // "aa bb" with advances of 10 and a width of 35 stops at i = 3 with x = 30 and
                // lastSpace = 2. The line "aa" is emitted, the space is skipped, and "bb" follows.
                if (i == n || paragraph[i] == ' ') {
                    lineEnd = i;
                } else if (lastSpace != std::string::npos) {
                    lineEnd = lastSpace;
                } else {
                    // A word wider than the rectangle is not split.
                    lineEnd = paragraph.find(' ', i);
                    if (lineEnd == std::string::npos) {
                        lineEnd = n;
                    }
                }
                std::string line = paragraph.substr(lineStart, lineEnd - lineStart);
                // Trailing spaces are trimmed here and leading spaces are skipped below, so spaces
                // at a break are never drawn or measured.
                while (!line.empty() && line.back() == ' ') {
                    line.pop_back();
                }
                lines.push_back(line);
                pos = lineEnd;
                while (pos < n && paragraph[pos] == ' ') {
                    ++pos;
                }
            }
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

} // namespace

BOOL GetTextMetricsA(HDC a_Dc, TEXTMETRICA* a_Metrics)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    FontFace* face = SelectedFace(GdiFindDc(a_Dc));
    if (face == nullptr || a_Metrics == nullptr) {
        return FALSE;
    }
    *a_Metrics = face->Metrics();
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC a_Dc, LPCSTR a_Text, int a_Length, SIZE* a_Size)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    FontFace* face = SelectedFace(GdiFindDc(a_Dc));
    // A null text is accepted only with length 0, which measures as width 0.
    if (face == nullptr || a_Size == nullptr || a_Length < 0 || (a_Text == nullptr && a_Length > 0)) {
        return FALSE;
    }
    int64_t width = 0;
    for (int i = 0; i < a_Length; ++i) {
        width += face->Advance(static_cast<uint8_t>(a_Text[i]));
    }
    // The width is clamped to INT32_MAX. The height is always the cell height, so "" gives cx 0
    // and cy tmHeight.
    a_Size->cx = static_cast<LONG>(std::min<int64_t>(width, INT32_MAX));
    a_Size->cy = face->Metrics().tmHeight;
    return TRUE;
}

int GetTextFaceA(HDC a_Dc, int a_Count, LPSTR a_FaceName)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    FontFace* face = SelectedFace(GdiFindDc(a_Dc));
    if (face == nullptr) {
        return 0;
    }
    const std::string& family = face->Family();
    // Without a buffer, the family length plus the terminator is returned. Otherwise the name is
    // cut to a_Count - 1 characters and terminated, and the count includes the terminator: a
    // 10-character family with a_Count 4 copies 3 characters and returns 4.
    if (a_FaceName == nullptr) {
        return static_cast<int>(family.size()) + 1;
    }
    if (a_Count <= 0) {
        return 0;
    }
    const size_t copied = std::min(family.size(), static_cast<size_t>(a_Count - 1));
    std::memcpy(a_FaceName, family.data(), copied);
    a_FaceName[copied] = 0;
    return static_cast<int>(copied) + 1;
}

DWORD GetGlyphOutlineA(HDC a_Dc, UINT a_Char, UINT a_Format, GLYPHMETRICS* a_Metrics, DWORD a_BufferSize,
                       LPVOID a_Buffer, const MAT2* a_Matrix)
{
    // Arguments are checked before the lock is taken. Characters above 0xFF lie outside
    // Windows-1252 and are refused.
    if (a_Metrics == nullptr || a_Matrix == nullptr || !IsIdentity(*a_Matrix) || a_Char > 0xFF) {
        return GDI_ERROR;
    }
    if (a_Format != GGO_METRICS && a_Format != GGO_BITMAP && a_Format != GGO_GRAY2_BITMAP &&
        a_Format != GGO_GRAY4_BITMAP && a_Format != GGO_GRAY8_BITMAP) {
        return GDI_ERROR;
    }
    std::lock_guard<std::mutex> lock(GdiLock());
    FontFace* face = SelectedFace(GdiFindDc(a_Dc));
    if (face == nullptr) {
        return GDI_ERROR;
    }
    FontGlyph glyph;
    if (!face->Render(static_cast<uint8_t>(a_Char), a_Format, &glyph)) {
        return GDI_ERROR;
    }
    a_Metrics->gmBlackBoxX = glyph.m_BlackBoxX;
    a_Metrics->gmBlackBoxY = glyph.m_BlackBoxY;
    a_Metrics->gmptGlyphOrigin.x = glyph.m_OriginX;
    a_Metrics->gmptGlyphOrigin.y = glyph.m_OriginY;
    // The advance is narrowed to SHORT, and the vertical increment is always 0 because only
    // horizontal text is laid out.
    a_Metrics->gmCellIncX = static_cast<SHORT>(glyph.m_Advance);
    a_Metrics->gmCellIncY = 0;
    if (a_Format == GGO_METRICS) {
        return 1;
    }
    const DWORD size = static_cast<DWORD>(glyph.m_Data.size());
    // A null buffer or a zero size asks only for the size. A blank glyph gives 0 either way.
    if (a_Buffer == nullptr || a_BufferSize == 0) {
        return size;
    }
    if (a_BufferSize < size) {
        return GDI_ERROR;
    }
    if (size != 0) {
        std::memcpy(a_Buffer, glyph.m_Data.data(), size);
    }
    return size;
}

int DrawTextA(HDC a_Dc, LPCSTR a_Text, int a_Length, RECT* a_Rect, UINT a_Format)
{
    if (a_Text == nullptr || a_Rect == nullptr) {
        return 0;
    }
    // A negative length means the text is zero-terminated.
    const size_t length = a_Length < 0 ? std::strlen(a_Text) : static_cast<size_t>(a_Length);
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(a_Dc);
    FontFace* face = SelectedFace(dc);
    if (face == nullptr) {
        return 0;
    }
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char c = a_Text[i];
        // Prefix marks are removed before lines are split, so widths and wrapping measure the text
        // without them. A lone '&' is dropped, including a trailing one.
        if (c == '&' && (a_Format & DT_NOPREFIX) == 0) {
            if (i + 1 < length && a_Text[i + 1] == '&') {
                text += '&';
                ++i;
            }
            continue;
        }
        text += c;
    }
    const TEXTMETRICA& tm = face->Metrics();
    // 64-bit positions: rectangles come from callers' arithmetic and may lie
    // anywhere in the 32-bit range.
    const int64_t rectLeft = a_Rect->left;
    const int64_t rectTop = a_Rect->top;
    const int64_t rectRight = a_Rect->right;
    const int64_t rectBottom = a_Rect->bottom;
    const int64_t rectWidth = rectRight - rectLeft;
    // The rectangle's width, clamped to 32 bits, is the wrap width. With positive advances, a zero
    // or negative width puts each word on its own line, because the first character of a line is
    // always taken.
    const LONG wrapWidth = static_cast<LONG>(std::clamp<int64_t>(rectWidth, INT32_MIN, INT32_MAX));
    const std::vector<std::string> lines = Lines(*face, text, wrapWidth, a_Format);
    const int64_t height64 = static_cast<int64_t>(lines.size()) * tm.tmHeight;
    const int height = static_cast<int>(std::min<int64_t>(height64, INT32_MAX));
    // Only right and bottom move: right becomes left plus the widest line, and bottom becomes top
    // plus lines times tmHeight. Nothing is drawn, so a screen context works. Two lines with the
    // widest at 50, tmHeight 16 and a rectangle at left 10, top 20 give right 60 and bottom 52,
    // and the call returns 32.
    if ((a_Format & DT_CALCRECT) != 0) {
        int64_t widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, Width(*face, line));
        }
        a_Rect->right = static_cast<LONG>(std::clamp<int64_t>(rectLeft + widest, INT32_MIN, INT32_MAX));
        a_Rect->bottom = static_cast<LONG>(std::clamp<int64_t>(rectTop + height64, INT32_MIN, INT32_MAX));
        return height;
    }
    GdiBitmap* bitmap = dc->m_Bitmap;
    if (bitmap == nullptr) {
        return 0; // the screen context has no surface here
    }
    int64_t clipLeft = 0;
    int64_t clipTop = 0;
    int64_t clipRight = bitmap->m_Width;
    int64_t clipBottom = bitmap->m_Height;
    // Drawing is always clipped to the bitmap; DT_NOCLIP only stops clipping to the rectangle.
    if ((a_Format & DT_NOCLIP) == 0) {
        clipLeft = std::max(clipLeft, rectLeft);
        clipTop = std::max(clipTop, rectTop);
        clipRight = std::min(clipRight, rectRight);
        clipBottom = std::min(clipBottom, rectBottom);
    }
    // Both colours are resolved to colour-table indices once per call.
    const uint8_t textIndex = NearestIndex(bitmap->m_Colors, dc->m_TextColor);
    const uint8_t bkIndex = NearestIndex(bitmap->m_Colors, dc->m_BkColor);
    auto plot = [&](int64_t a_X, int64_t a_Y, uint8_t a_Index) {
        if (a_X >= clipLeft && a_X < clipRight && a_Y >= clipTop && a_Y < clipBottom) {
            bitmap->Row(static_cast<LONG>(a_Y))[a_X] = a_Index;
        }
    };
    int64_t y = rectTop;
    // Vertical placement applies only to single-line text; multi-line text always starts at the
    // top. For a rectangle from 0 to 40 with tmHeight 16, centring gives y = 12.
    if ((a_Format & DT_SINGLELINE) != 0) {
        if ((a_Format & DT_VCENTER) != 0) {
            y = rectTop + (rectBottom - rectTop - tm.tmHeight) / 2;
        } else if ((a_Format & DT_BOTTOM) != 0) {
            y = rectBottom - tm.tmHeight;
        }
    }
    FontGlyph glyph;
    for (const std::string& line : lines) {
        const int64_t lineWidth = Width(*face, line);
        int64_t x = rectLeft;
        // DT_CENTER takes precedence over DT_RIGHT. A line wider than the rectangle starts left of
        // rectLeft when centred or right-aligned.
        if ((a_Format & DT_CENTER) != 0) {
            x += (rectWidth - lineWidth) / 2;
        } else if ((a_Format & DT_RIGHT) != 0) {
            x += rectWidth - lineWidth;
        }
        // The opaque fill covers only the line's width times the cell height, not the whole
        // rectangle, and is drawn before the glyphs.
        if (dc->m_BkMode == OPAQUE) {
            for (int64_t py = std::max(y, clipTop); py < std::min(y + tm.tmHeight, clipBottom); ++py) {
                for (int64_t px = std::max(x, clipLeft); px < std::min(x + lineWidth, clipRight); ++px) {
                    bitmap->Row(static_cast<LONG>(py))[px] = bkIndex;
                }
            }
        }
        int64_t pen = x;
        for (char c : line) {
            // Glyphs are taken as 1-bit bitmaps, so they are never smoothed. The box's top row
            // sits at the baseline (y + tmAscent) minus the glyph's origin Y. Blank glyphs only
            // advance the pen.
            if (face->Render(static_cast<uint8_t>(c), GGO_BITMAP, &glyph) && !glyph.m_Data.empty()) {
                const int64_t left = pen + glyph.m_OriginX;
                const int64_t top = y + tm.tmAscent - glyph.m_OriginY;
                for (UINT gy = 0; gy < glyph.m_BlackBoxY; ++gy) {
                    const uint8_t* row = glyph.m_Data.data() + static_cast<size_t>(gy) * glyph.m_Pitch;
                    for (UINT gx = 0; gx < glyph.m_BlackBoxX; ++gx) {
                        // Bits are read most significant first: pixel gx is in byte gx / 8 under
                        // mask 0x80 >> (gx % 8). Each set pixel goes through plot so that clipping
                        // applies.
                        if ((row[gx >> 3] & (0x80 >> (gx & 7))) != 0) {
                            plot(left + gx, top + gy, textIndex);
                        }
                    }
                }
            }
            pen += face->Advance(static_cast<uint8_t>(c));
        }
        y += tm.tmHeight;
    }
    // Returns the full text height even when part of it was clipped away, capped at INT32_MAX.
    return height;
}
