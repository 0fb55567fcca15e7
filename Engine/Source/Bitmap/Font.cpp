// Engine fonts: glyphs rendered through GDI glyph outlines into shared 256 x
// 256 glyph bitmaps, lines laid out from the glyph advances, and the
// whole-string GDI path for fonts without rendered characters.
#include "Font.h"

#include "Bitmap.h"
#include "Camera.h"
#include "Engine/Engine.h"
#include "Engine/Mem.h"
#include "Font/Gdi.h"
#include "Palette.h"
#include "PixelFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Holds the face name: geFont_Create copies at most 63 characters, so the copy never writes the
// last byte.
constexpr int c_NameSize = 64;
// Side of each shared glyph bitmap; PlaceGlyph packs glyphs into it in rows, left to right.
constexpr int c_GlyphBitmapSize = 256;
// The largest glyph side a fresh glyph bitmap takes: its remaining room is
// measured as size - cursor - 1.
constexpr int c_MaxGlyphSide = c_GlyphBitmapSize - 1;
// Bytes handed to GetGlyphOutlineA for one glyph's data. A glyph whose data needs more makes that
// call fail, and RenderCharacter then keeps only its metrics.
constexpr uint32_t c_GlyphBufferSize = 32768;
constexpr uint8_t c_GlyphBufferFill = 238;
// Upper limit on each side of the font buffer and of any GDI-path target, which bounds the 8-bit
// DIB that DrawWithGdi makes to about 16388 x 16384 bytes.
constexpr int c_MaxBufferSide = 16384;
} // namespace

// One shared glyph bitmap with a packing cursor; the nodes form a singly linked list owned by the
// font and freed in geFont_Destroy.
struct geFont_GlyphBitmap
{
    geFont_GlyphBitmap* Next;
    geBitmap* Bitmap;
    // Column where the next glyph of the current row starts.
    int32_t X;
    // Top row of the current glyph row; it only grows, so space left behind is never reused.
    int32_t Y;
    // The tallest glyph of the current row: the next row starts below it.
    int32_t RowHeight;
    // The colour the palette holds (r, g, b, a packed) while Tinted: a
    // text in the same colour needs no new palette, whose hand-over to the
    // driver converts the whole bitmap.
    uint32_t TintKey;
    // Cleared after a glyph is added, which forces the next TintGlyphBitmap to hand the palette
    // over again even for the same colour.
    bool Tinted;
};

// Where a character lies in its glyph bitmap and how it is placed: Left and Top are inclusive,
// Right and Bottom exclusive, so Right - Left is the glyph width.
struct geFont_Cell
{
    geFont_GlyphBitmap* Node; // null: not rendered
    int32_t Left, Right, Top, Bottom;
    // The glyph origin GDI reports: OriginX is added to the pen position, and OriginY is the
    // height of the glyph's top row above the baseline.
    int32_t OriginX, OriginY;
    // Horizontal pen step after this character, in pixels; line layout and string width add these
    // up.
    int32_t Advance;
};

// A font draws only rendered glyphs once any character is added, and uses the whole-string GDI
// path while none is; it is shared by reference count.
struct geFont
{
    char Name[c_NameSize];
    // Pixel height: passed negated to CreateFontA, and also the line spacing in DrawRendered.
    int16_t Size;
    int16_t Weight;
    geFont_GlyphBitmap* GlyphBitmaps; // newest first
    // Indexed by the character byte, so every byte value has a cell.
    geFont_Cell Cells[256];
    geEngine* Engine;
    // Target of the GDI path when drawing to the screen; null until geFont_AddBitmapBuffer
    // succeeds.
    geBitmap* Buffer;
    // Read when a character is rendered, so a change only affects characters rendered afterwards.
    int32_t AntiAlias;
    // Starts at 1; geFont_Destroy frees the font only when it drops to 0.
    int32_t RefCount;
};

namespace
{
// The GDI font of a geFont selected into the screen's device context for
// one use; everything is given back when it goes.
class GdiFontScope
{
public:
    // A negative height asks GDI for a character height of Size pixels. The font is selected only
    // when both the screen DC and the font exist; otherwise m_Old stays null and Dc() reports
    // failure.
    explicit GdiFontScope(const geFont* a_Font)
    {
        m_Dc = GetDC(nullptr);
        m_Font = CreateFontA(-a_Font->Size, 0, 0, 0, a_Font->Weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0,
                             0, a_Font->Name);
        if (m_Dc != nullptr && m_Font != nullptr)
            m_Old = SelectObject(m_Dc, m_Font);
    }
    // Puts the previous font back before deleting ours, since GDI will not delete a font that is
    // still selected into a DC.
    ~GdiFontScope()
    {
        if (m_Old != nullptr)
            SelectObject(m_Dc, m_Old);
        if (m_Font != nullptr)
            DeleteObject(m_Font);
        if (m_Dc != nullptr)
            ReleaseDC(nullptr, m_Dc);
    }
    GdiFontScope(const GdiFontScope&) = delete;
    GdiFontScope& operator=(const GdiFontScope&) = delete;

    // Null unless the font was selected, so callers test this one value instead of each handle.
    HDC Dc() const { return m_Old != nullptr ? m_Dc : nullptr; }

private:
    HDC m_Dc = nullptr;
    HFONT m_Font = nullptr;
    HGDIOBJ m_Old = nullptr;
};

// The six ASCII white-space bytes; bytes above 127 never count, whatever the locale.
bool IsWhiteSpace(uint8_t a_C)
{
    return a_C == ' ' || a_C == '\t' || a_C == '\n' || a_C == '\v' || a_C == '\f' || a_C == '\r';
}

// Truncates a colour channel into 0..255; NaN fails the comparison and gives 0. E.g. 12.7 gives
// 12, 300 gives 255, -4 gives 0.
int ClampColor(float a_V)
{
    if (!(a_V > 0.0f))
        return 0;
    return a_V >= 255.0f ? 255 : static_cast<int>(a_V);
}

// 8-bit, one level, a gray ramp palette (i, i, i, i) in "32 bit XRGB",
// colour key 0, pixels cleared, and listed with the engine for the driver.
geBitmap* CreateGlyphBitmap(geEngine* a_Engine, int a_Width, int a_Height)
{
    // 8-bit pixels, one byte per texel, which the memset below relies on.
    geBitmap* bitmap = geBitmap_CreateFromInfo(a_Width, a_Height, 1, GE_PIXELFORMAT_8BIT);
    if (bitmap == nullptr)
        return nullptr;
    bool ok = false;
    Palette* palette = Palette_Create(GE_PIXELFORMAT_32BIT_XRGB, 256);
    if (palette != nullptr)
    {
        ok = true;
        // Entry i is gray i with alpha i, so a glyph's coverage level becomes both its brightness
        // and its translucency until SetTint replaces the palette.
        for (int i = 0; i < 256 && ok; ++i)
            ok = Palette_SetEntryColor(palette, i, i, i, i, i) != 0;
        ok = ok && geBitmap_SetPalette(bitmap, palette);
        Palette_Destroy(&palette);
    }
    // Index 0 is the colour key, so glyph background and cleared areas stay transparent.
    ok = ok && geBitmap_SetColorKey(bitmap, 1, 0, 0);
    geBitmap* lock = nullptr;
    if (ok && geBitmap_LockForWrite(bitmap, &lock, 0, 0))
    {
        geBitmap_Info info;
        void* bits = geBitmap_GetBits(lock);
        // RowPixels counts the pixels of a stored row, which for 8-bit is the byte pitch, so this
        // clears any padding columns too.
        if (bits != nullptr && geBitmap_GetInfo(lock, &info, nullptr))
            std::memset(bits, 0, static_cast<size_t>(info.RowPixels) * static_cast<size_t>(info.Height));
        else
            ok = false;
        geBitmap_UnLock(lock);
    }
    else
        ok = false;
    // The bitmap is listed with the engine last, so one that failed an earlier step is never
    // registered.
    if (ok && a_Engine != nullptr)
        ok = geEngine_AddBitmap(a_Engine, bitmap) != 0;
    // Any failure destroys the bitmap; callers test the result against null.
    if (!ok)
        geBitmap_Destroy(&bitmap);
    return bitmap;
}

// Takes the bitmap off the engine's list before destroying it and leaves the owner's pointer null,
// so a second call does nothing.
void ReleaseBitmap(geEngine* a_Engine, geBitmap** a_Bitmap)
{
    if (*a_Bitmap == nullptr)
        return;
    if (a_Engine != nullptr)
        geEngine_RemoveBitmap(a_Engine, *a_Bitmap);
    geBitmap_Destroy(a_Bitmap);
    *a_Bitmap = nullptr;
}

// Once any glyph bitmap exists the font draws only rendered cells; characters that were never
// rendered are then skipped, not drawn through GDI.
bool HasRenderedCharacters(const geFont* a_Font)
{
    return a_Font->GlyphBitmaps != nullptr;
}

// Finds room for a glyph a_Height rows high that needs a_Need columns,
// newest bitmap first; a new bitmap at the head of the list when none has
// room. Null when no bitmap can be made.
geFont_GlyphBitmap* PlaceGlyph(geFont* a_Font, int a_Height, int a_Need)
{
    for (geFont_GlyphBitmap* node = a_Font->GlyphBitmaps; node != nullptr; node = node->Next)
    {
        // Room is measured as size - cursor - 1. E.g. with Y = 200 and a 60-row glyph, 256 - 200 -
        // 1 = 55 < 60, so this node is passed over.
        if (c_GlyphBitmapSize - node->Y - 1 < a_Height)
            continue;
        // The row is full, so the cursor moves to a new row at least Size rows lower. The move
        // stays in the node even when the new row turns out too low and the search goes on.
        if (c_GlyphBitmapSize - node->X - 1 < a_Need)
        {
            node->X = 0;
            node->Y += std::max<int32_t>(a_Font->Size, node->RowHeight);
            node->RowHeight = 0;
            if (c_GlyphBitmapSize - node->Y - 1 < a_Height || c_GlyphBitmapSize - 1 < a_Need)
                continue;
        }
        return node;
    }
    auto* node = static_cast<geFont_GlyphBitmap*>(Mem_AllocateClear(sizeof(geFont_GlyphBitmap)));
    if (node == nullptr)
        return nullptr;
    node->Bitmap = CreateGlyphBitmap(a_Font->Engine, c_GlyphBitmapSize, c_GlyphBitmapSize);
    // Without a bitmap the node is freed and the glyph gets no cell.
    if (node->Bitmap == nullptr)
    {
        Mem_Free(node);
        return nullptr;
    }
    // The new node goes at the head of the list, so the next search tries it first.
    node->Next = a_Font->GlyphBitmaps;
    a_Font->GlyphBitmaps = node;
    return node;
}

// Copies the top-left part of the glyph data that the cell's rectangle
// holds; levels: 1-bit set 255, gray g < 64 is g * 4, else 255. Without
// usable data the rectangle is cleared.
bool CopyGlyph(const geFont_Cell& a_Cell, const uint8_t* a_Data, uint32_t a_Pitch, bool a_Gray)
{
    geBitmap* lock = nullptr;
    // The glyph bitmap is locked as 8-bit, so the texel at (x, y) is one byte at y * RowPixels +
    // x.
    if (!geBitmap_LockForWriteFormat(a_Cell.Node->Bitmap, &lock, 0, 0, GE_PIXELFORMAT_8BIT))
        return false;
    geBitmap_Info info;
    auto* bits = static_cast<uint8_t*>(geBitmap_GetBits(lock));
    // The cell must lie inside the locked level; a rectangle beyond it fails the copy instead of
    // writing outside.
    bool ok = bits != nullptr && geBitmap_GetInfo(lock, &info, nullptr) && info.Format == GE_PIXELFORMAT_8BIT &&
              a_Cell.Right <= info.Width && a_Cell.Bottom <= info.Height && info.RowPixels >= info.Width;
    if (ok)
    {
        for (int32_t y = a_Cell.Top; y < a_Cell.Bottom; ++y)
        {
            uint8_t* out = bits + static_cast<size_t>(y) * info.RowPixels + a_Cell.Left;
            // Glyph data starts at its own row 0 while the output starts at the cell's Top, so
            // cell row y reads data row y - Top.
            const uint8_t* row = a_Data != nullptr ? a_Data + static_cast<size_t>(y - a_Cell.Top) * a_Pitch : nullptr;
            for (int32_t x = 0; x < a_Cell.Right - a_Cell.Left; ++x)
            {
                uint8_t v = 0;
                // In 1-bit data bit 7 is the leftmost pixel, so x = 9 reads mask 0x40 of byte 1.
                // GGO_GRAY8_BITMAP levels run 0..64; times 4, levels 0..63 become 0..252 and 64
                // becomes 255.
                if (row != nullptr && !a_Gray)
                    v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                else if (row != nullptr)
                    v = row[x] < 64 ? static_cast<uint8_t>(row[x] * 4) : 255;
                out[x] = v;
            }
        }
    }
    geBitmap_UnLock(lock);
    return ok;
}

// Renders one character into a glyph bitmap and fills its cell; a_Buffer must hold
// c_GlyphBufferSize bytes. A character rendered again takes new room, and its old rectangle stays
// unused.
void RenderCharacter(geFont* a_Font, HDC a_Dc, uint8_t a_C, uint8_t* a_Buffer)
{
    // Each FIXED pair is {fraction, value}, so {0, 1} is 1.0 and the matrix leaves the glyph
    // untransformed.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    std::memset(a_Buffer, c_GlyphBufferFill, c_GlyphBufferSize);
    bool gray = a_Font->AntiAlias != 0;
    DWORD size = GetGlyphOutlineA(a_Dc, a_C, gray ? GGO_GRAY8_BITMAP : GGO_BITMAP, &metrics, c_GlyphBufferSize,
                                  a_Buffer, &identity);
    // Gray output can fail where 1-bit output works, so the 1-bit form is tried before the data is
    // given up.
    if (size == GDI_ERROR && gray)
    {
        gray = false;
        size = GetGlyphOutlineA(a_Dc, a_C, GGO_BITMAP, &metrics, c_GlyphBufferSize, a_Buffer, &identity);
    }
    if (size == GDI_ERROR)
    {
        // The glyph stays empty but keeps its place and advance.
        size = 0;
        metrics = GLYPHMETRICS{};
        // GGO_METRICS fills only the metrics; if even that fails the cell is left as it was, which
        // for a new character means unrendered.
        if (GetGlyphOutlineA(a_Dc, a_C, GGO_METRICS, &metrics, 0, nullptr, &identity) == GDI_ERROR)
            return;
    }

    const uint32_t boxWidth = metrics.gmBlackBoxX;
    const uint32_t boxHeight = metrics.gmBlackBoxY;
    // The row pitch follows from the data; data that cannot hold the box is
    // not read.
    uint32_t pitch = 0;
    const uint8_t* data = nullptr;
    if (size > 0 && size <= c_GlyphBufferSize && boxHeight > 0)
    {
        // GDI pads each glyph row to a 4-byte boundary, so the pitch is the data size over the
        // rows. E.g. 48 bytes over 12 rows gives pitch 4, enough for the 2 bytes a 10-pixel 1-bit
        // row needs.
        pitch = size / boxHeight;
        const uint64_t rowBytes = gray ? boxWidth : (static_cast<uint64_t>(boxWidth) + 7) / 8;
        if (pitch >= rowBytes && static_cast<uint64_t>(pitch) * boxHeight <= size)
            data = a_Buffer;
    }

    // A glyph larger than a glyph bitmap keeps its top-left part.
    const int width = static_cast<int>(std::min<uint32_t>(boxWidth, c_MaxGlyphSide));
    const int height = static_cast<int>(std::min<uint32_t>(boxHeight, c_MaxGlyphSide));
    // The room asked for covers the advance as well as the black box and is capped to a bitmap's
    // width; the cursor itself moves by the box width only.
    const int need = std::min(std::max<int>(metrics.gmCellIncX, width), c_MaxGlyphSide);
    geFont_GlyphBitmap* node = PlaceGlyph(a_Font, height, need);
    // With no room and no new bitmap the character stays without a cell and is skipped when
    // drawing.
    if (node == nullptr)
        return;

    geFont_Cell& cell = a_Font->Cells[a_C];
    cell.Node = node;
    // The cell takes the cursor before it moves, so glyphs in one row sit side by side at X, X +
    // width, and so on.
    cell.Left = node->X;
    cell.Top = node->Y;
    cell.Right = cell.Left + width;
    cell.Bottom = cell.Top + height;
    cell.OriginX = metrics.gmptGlyphOrigin.x;
    cell.OriginY = metrics.gmptGlyphOrigin.y;
    cell.Advance = metrics.gmCellIncX;
    node->X += width;
    node->RowHeight = std::max(node->RowHeight, height);
    // The copy's result is not checked: the cell stays placed either way.
    CopyGlyph(cell, data, pitch, gray);
    // The new glyph reaches the driver with the next tint.
    node->Tinted = false;
}

// Entry j becomes the colour scaled by j / 255, e.g. j = 128 with r = 255 gives red 128. Entry 0
// stays (0, 0, 0, 0), so the colour key is kept.
void SetTint(geBitmap* a_Bitmap, const geRGBA& a_Color)
{
    geBitmap_Info info, own;
    // A bitmap without a palette is left as it is, with no error reported.
    if (!geBitmap_GetInfo(a_Bitmap, &info, &own) || own.Palette == nullptr)
        return;
    const int r = ClampColor(a_Color.r), g = ClampColor(a_Color.g), b = ClampColor(a_Color.b),
              a = ClampColor(a_Color.a);
    for (int j = 0; j < 256; ++j)
        Palette_SetEntryColor(own.Palette, j, j * r / 255, j * g / 255, j * b / 255, j * a / 255);
    // Hands the change on to the driver copy.
    geBitmap_SetPalette(a_Bitmap, own.Palette);
}

// SetTint unless the bitmap holds that colour already.
void TintGlyphBitmap(geFont_GlyphBitmap* a_Node, const geRGBA& a_Color)
{
    // Packs the clamped channels as r, g, b, a bytes, e.g. (255, 128, 0, 255) becomes 0xFF8000FF.
    // SetTint clamps the same way, so equal keys mean equal palettes.
    const uint32_t key = static_cast<uint32_t>(ClampColor(a_Color.r)) << 24 |
                         static_cast<uint32_t>(ClampColor(a_Color.g)) << 16 |
                         static_cast<uint32_t>(ClampColor(a_Color.b)) << 8 | static_cast<uint32_t>(ClampColor(a_Color.a));
    if (a_Node->Tinted && a_Node->TintKey == key)
        return;
    SetTint(a_Node->Bitmap, a_Color);
    a_Node->TintKey = key;
    a_Node->Tinted = true;
}

struct Box
{
    // 64-bit, so clipping and the offsets added to 32-bit rectangles cannot overflow.
    int64_t SourceX, SourceY, Width, Height, X, Y;
};

// Cuts what lies left of Left, above Top, and at or beyond Right and
// Bottom; false when nothing is left.
bool ClipBox(Box* a_Box, const geRect& a_Clip)
{
    // E.g. X = -5, Width 20 and clip Left 0: SourceX grows by 5, Width becomes 15 and X becomes 0.
    if (a_Box->X < a_Clip.Left)
    {
        const int64_t d = a_Clip.Left - a_Box->X;
        a_Box->SourceX += d, a_Box->Width -= d, a_Box->X = a_Clip.Left;
    }
    if (a_Box->Y < a_Clip.Top)
    {
        const int64_t d = a_Clip.Top - a_Box->Y;
        a_Box->SourceY += d, a_Box->Height -= d, a_Box->Y = a_Clip.Top;
    }
    // Right and Bottom are exclusive: with X = 0 and Right 10, at most 10 columns remain.
    a_Box->Width = std::min<int64_t>(a_Box->Width, static_cast<int64_t>(a_Clip.Right) - a_Box->X);
    a_Box->Height = std::min<int64_t>(a_Box->Height, static_cast<int64_t>(a_Clip.Bottom) - a_Box->Y);
    return a_Box->Width > 0 && a_Box->Height > 0;
}

bool FitsInt32(int64_t a_V)
{
    return a_V >= INT32_MIN && a_V <= INT32_MAX;
}

// Draws a box of a bitmap on the screen (a_Target null) or into a_Target.
bool DrawBox(geFont* a_Font, geBitmap* a_Source, Box a_Box, const geRect* a_Clip, geBitmap* a_Target)
{
    // A box clipped away entirely counts as success; only a failed draw returns false.
    if (a_Clip != nullptr && !ClipBox(&a_Box, *a_Clip))
        return true;
    if (a_Target != nullptr)
    {
        // Parts outside the target are cut; the blit refuses them otherwise.
        const geRect whole = {0, geBitmap_Width(a_Target), 0, geBitmap_Height(a_Target)};
        if (!ClipBox(&a_Box, whole))
            return true;
        // After clipping to the target every value fits an int.
        return geBitmap_Blit(a_Source, static_cast<int>(a_Box.SourceX), static_cast<int>(a_Box.SourceY), a_Target,
                             static_cast<int>(a_Box.X), static_cast<int>(a_Box.Y), static_cast<int>(a_Box.Width),
                             static_cast<int>(a_Box.Height)) != 0;
    }
    // Without an engine nothing reaches the screen, and positions must fit the driver's 32-bit
    // coordinates.
    if (a_Font->Engine == nullptr || !FitsInt32(a_Box.X) || !FitsInt32(a_Box.Y))
        return false;
    // The driver takes the last column and row as part of the rectangle.
    const geRect source = {static_cast<int32_t>(a_Box.SourceX),
                           static_cast<int32_t>(a_Box.SourceX + a_Box.Width - 1),
                           static_cast<int32_t>(a_Box.SourceY),
                           static_cast<int32_t>(a_Box.SourceY + a_Box.Height - 1)};
    return geEngine_DrawBitmap(a_Font->Engine, a_Source, &source, static_cast<int32_t>(a_Box.X),
                               static_cast<int32_t>(a_Box.Y)) != 0;
}

const geFont_Cell* RenderedCell(const geFont* a_Font, uint8_t a_C)
{
    const geFont_Cell* cell = &a_Font->Cells[a_C];
    return cell->Node != nullptr ? cell : nullptr;
}

// Lays the text out in lines and draws each rendered character.
bool DrawRendered(geFont* a_Font, const uint8_t* a_Text, const geRect& a_Rect, const geRGBA& a_Color,
                  uint32_t a_Flags, const geRect* a_Clip, geBitmap* a_Target)
{
    // A width of zero or less still lays out one character per line; see the end rule below.
    const int64_t lineWidth = static_cast<int64_t>(a_Rect.Right) - a_Rect.Left;
    const geFont_GlyphBitmap* tinted = nullptr;
    bool ok = true;
    size_t pos = 0;
    // Each pass lays out one line: leading white space is skipped, then characters are taken until
    // their advances pass the width. Characters without a cell take no width and draw nothing.
    for (int64_t line = 0;; ++line)
    {
        while (a_Text[pos] != 0 && IsWhiteSpace(a_Text[pos]))
            ++pos;
        if (a_Text[pos] == 0)
            break;
        const size_t start = pos;
        int64_t pen = 0;
        size_t i = start;
        for (; a_Text[i] != 0; ++i)
        {
            const geFont_Cell* cell = RenderedCell(a_Font, a_Text[i]);
            if (cell == nullptr)
                continue;
            // A character fits while pen plus advance stays within the width; e.g. width 100, pen
            // 90 and advance 12 stop here.
            if (pen + cell->Advance > lineWidth)
                break;
            pen += cell->Advance;
        }
        size_t end = i; // one past the line's last character
        // end is always at least start + 1, so each line uses up a character and the loop ends
        // even when no glyph fits.
        if (a_Text[i] != 0)
        {
            // The overflowing character ends the line; with word wrap the
            // line ends at the last word that fits, when there is one.
            end = i + 1;
            if (a_Flags & GE_FONT_WORDWRAP)
            {
                // Walks back from the overflow to white space, then back over that white space, so
                // the line ends just after the last word that fits. With no white space after
                // start, the overflow rule stands.
                size_t k = i;
                while (k > start && !IsWhiteSpace(a_Text[k]))
                    --k;
                if (k > start)
                {
                    while (k > start && IsWhiteSpace(a_Text[k]))
                        --k;
                    end = k + 1;
                }
            }
        }

        pen = 0;
        // Line n has its baseline at Top + (n + 1) * Size, e.g. Top 10 and Size 16 give 26, 42,
        // 58.
        const int64_t baseline = static_cast<int64_t>(a_Rect.Top) + a_Font->Size + line * a_Font->Size;
        for (size_t k = start; k < end; ++k)
        {
            const geFont_Cell* cell = RenderedCell(a_Font, a_Text[k]);
            if (cell == nullptr)
                continue;
            // A tint is only asked for when the glyph bitmap differs from the previous glyph's;
            // TintGlyphBitmap further skips bitmaps already in this colour.
            if (cell->Node != tinted)
            {
                TintGlyphBitmap(cell->Node, a_Color);
                tinted = cell->Node;
            }
            // The glyph's top-left lands at the pen plus OriginX across, and OriginY above the
            // baseline.
            const Box box = {cell->Left, cell->Top, cell->Right - cell->Left, cell->Bottom - cell->Top,
                             a_Rect.Left + cell->OriginX + pen, baseline - cell->OriginY};
            // A failed glyph makes the result false, but drawing goes on.
            if (box.Width > 0 && box.Height > 0 && !DrawBox(a_Font, cell->Node->Bitmap, box, a_Clip, a_Target))
                ok = false;
            pen += cell->Advance;
        }
        // For a word-wrapped line the next line starts on white space, which the next pass skips.
        pos = end;
    }
    return ok;
}

// A raw format without a palette whose red mask is non-zero; DrawWithGdi writes composed r, g, b
// pixels only into such formats.
bool IsDirectColor(gePixelFormat a_Format)
{
    return PixelFormat_IsRaw(a_Format) && !PixelFormat_IsPalettized(a_Format) &&
           PixelFormat_GetOperations(a_Format)->RMask != 0;
}

// Locks level 0 of the target for writing in a direct-colour format,
// converting a target that has none to "24bit RGB" with colour key 0.
geBitmap* LockDirect(geBitmap* a_Target)
{
    geBitmap* lock = nullptr;
    // The first lock takes the format the lock gives by default and is kept when that format is
    // direct.
    if (!geBitmap_LockForWrite(a_Target, &lock, 0, 0))
        return nullptr;
    geBitmap_Info info;
    if (geBitmap_GetInfo(lock, &info, nullptr) && IsDirectColor(info.Format))
        return lock;
    // Nothing was written yet, so the lock is dropped without change.
    geBitmap_UnLockNoChange(lock);
    lock = nullptr;
    geBitmap_Info own;
    if (!geBitmap_GetInfo(a_Target, &info, &own))
        return nullptr;
    // The bitmap's own format may be direct even when the default lock's format was not; then the
    // lock asks for that format.
    if (IsDirectColor(own.Format))
        return geBitmap_LockForWriteFormat(a_Target, &lock, 0, 0, own.Format) ? lock : nullptr;
    // Otherwise the bitmap is converted to 24-bit RGB with a colour key of 0 before it is locked
    // again.
    if (!geBitmap_SetFormat(a_Target, GE_PIXELFORMAT_24BIT_RGB, 1, 0, nullptr))
        return nullptr;
    return geBitmap_LockForWrite(a_Target, &lock, 0, 0) ? lock : nullptr;
}

// Draws the whole string with GDI into an 8-bit DIB as large as the target
// and copies the rectangle's pixels into the target.
bool DrawWithGdi(geFont* a_Font, const char* a_Text, const geRect& a_Rect, const geRGBA& a_Color, uint32_t a_Flags,
                 const geRect* a_Clip, geBitmap* a_Target)
{
    // The DIB takes the target's size, so the rectangle's coordinates index both alike.
    const int32_t targetWidth = geBitmap_Width(a_Target), targetHeight = geBitmap_Height(a_Target);
    if (targetWidth <= 0 || targetHeight <= 0 || targetWidth > c_MaxBufferSide || targetHeight > c_MaxBufferSide)
        return false;
    const int r = ClampColor(a_Color.r), g = ClampColor(a_Color.g), b = ClampColor(a_Color.b);

    std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(infoBytes.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    // Rows of an 8-bit DIB are padded to 4 bytes. This width is a multiple of 4 above the target
    // width (100 and 103 both give 104), so the stride is exactly dibWidth and y * dibWidth + x
    // addresses a pixel.
    const int32_t dibWidth = (targetWidth & ~3) + 4;
    header->biWidth = dibWidth;
    // A negative height makes the DIB top-down, so row 0 is the top row, as in the target.
    header->biHeight = -targetHeight;
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
    header->biClrUsed = 256;
    auto* colors = reinterpret_cast<RGBQUAD*>(infoBytes.data() + sizeof(BITMAPINFOHEADER));
    // RGBQUAD order is blue, green, red; entry i is the text colour scaled by i / 255, so 0 is
    // black and 255 is the text colour.
    for (int i = 0; i < 256; ++i)
        colors[i] = RGBQUAD{static_cast<BYTE>(i * b / 255), static_cast<BYTE>(i * g / 255),
                            static_cast<BYTE>(i * r / 255), 0};

    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr)
        return false;
    void* dibBits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(infoBytes.data()), DIB_RGB_COLORS,
                                   &dibBits, nullptr, 0);
    HFONT font = CreateFontA(-a_Font->Size, 0, 0, 0, a_Font->Weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0,
                             0, 0, a_Font->Name);
    HGDIOBJ oldBitmap = dib != nullptr ? SelectObject(dc, dib) : nullptr;
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    bool ok = false;
    // Any failure skips drawing and falls through to the cleanup below, returning false.
    if (dibBits != nullptr && oldBitmap != nullptr && oldFont != nullptr)
    {
        SetTextColor(dc, RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)));
        // The opaque background is black, palette entry 0, which the copy below turns into the
        // colour key.
        SetBkColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, OPAQUE);
        RECT rect = {a_Rect.Left, a_Rect.Top, a_Rect.Right, a_Rect.Bottom};
        // DrawTextA leaves out the right column and bottom row, while the copy treats Right and
        // Bottom as included; adding 1, capped at INT32_MAX, makes GDI cover them.
        rect.right = static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(rect.right) + 1, INT32_MAX));
        rect.bottom = static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(rect.bottom) + 1, INT32_MAX));
        DrawTextA(dc, a_Text, -1, &rect, (a_Flags & GE_FONT_WORDWRAP) ? DT_WORDBREAK : 0);

        // LockDirect may change the target's format.
        geBitmap* lock = LockDirect(a_Target);
        geBitmap_Info info;
        auto* bits = lock != nullptr ? static_cast<uint8_t*>(geBitmap_GetBits(lock)) : nullptr;
        if (bits != nullptr && geBitmap_GetInfo(lock, &info, nullptr))
        {
            // The rectangle's pixels, right and bottom included, that lie in
            // the target, the DIB and the clip rectangle.
            int64_t left = std::max<int64_t>(a_Rect.Left, 0), top = std::max<int64_t>(a_Rect.Top, 0);
            // Capped to the last column of both the lock and the target, which also keeps x inside
            // the DIB, since dibWidth exceeds targetWidth.
            int64_t right = std::min<int64_t>(a_Rect.Right, std::min(info.Width, targetWidth) - 1);
            int64_t bottom = std::min<int64_t>(a_Rect.Bottom, std::min(info.Height, targetHeight) - 1);
            if (a_Clip != nullptr)
            {
                left = std::max<int64_t>(left, a_Clip->Left), top = std::max<int64_t>(top, a_Clip->Top);
                // The clip's Right and Bottom are exclusive, hence the - 1.
                right = std::min<int64_t>(right, static_cast<int64_t>(a_Clip->Right) - 1);
                bottom = std::min<int64_t>(bottom, static_cast<int64_t>(a_Clip->Bottom) - 1);
            }
            const uint32_t bpp = PixelFormat_BytesPerPixel(info.Format);
            const auto* dibPixels = static_cast<const uint8_t*>(dibBits);
            for (int64_t y = top; y <= bottom; ++y)
                for (int64_t x = left; x <= right; ++x)
                {
                    // v is the palette index GDI drew, read back as a level and scaled with the
                    // text colour again.
                    const uint32_t v = dibPixels[y * dibWidth + x];
                    uint32_t pixel = PixelFormat_ComposePixel(info.Format, static_cast<int>(v * r / 255),
                                                              static_cast<int>(v * g / 255),
                                                              static_cast<int>(v * b / 255), 255);
                    // Background (0) becomes the colour key; a text pixel that happens to equal
                    // the key has its lowest bit flipped so it stays visible.
                    if (info.HasColorKey && v == 0)
                        pixel = info.ColorKey;
                    else if (info.HasColorKey && pixel == info.ColorKey)
                        pixel ^= 1;
                    uint8_t* cursor = bits + (static_cast<size_t>(y) * info.RowPixels + static_cast<size_t>(x)) * bpp;
                    PixelFormat_PutPixel(info.Format, &cursor, pixel);
                }
            ok = true;
        }
        if (lock != nullptr)
            geBitmap_UnLock(lock);
    }
    // Cleanup goes in reverse order: the selected objects go back before the font and the DIB are
    // deleted.
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    if (oldBitmap != nullptr)
        SelectObject(dc, oldBitmap);
    if (font != nullptr)
        DeleteObject(font);
    if (dib != nullptr)
        DeleteObject(dib);
    DeleteDC(dc);
    return ok;
}
} // namespace

geFont* geFont_Create(geEngine* Engine, const char* Name, int Size, int Weight, int AntiAlias)
{
    // Size and Weight must fit int16, and a zero or negative size is refused. No glyphs are
    // rendered here, so the font uses the GDI path until geFont_AddCharacters.
    if (Size <= 0 || Size > INT16_MAX || Weight < 0 || Weight > INT16_MAX)
        return nullptr;
    auto* font = static_cast<geFont*>(Mem_AllocateClear(sizeof(geFont)));
    if (font == nullptr)
        return nullptr;
    if (Name != nullptr)
        std::strncpy(font->Name, Name, c_NameSize - 1);
    font->Size = static_cast<int16_t>(Size);
    font->Weight = static_cast<int16_t>(Weight);
    font->Engine = Engine;
    font->AntiAlias = AntiAlias ? 1 : 0;
    font->RefCount = 1;
    return font;
}

// Each extra reference needs its own geFont_Destroy.
int geFont_CreateRef(geFont* Font)
{
    if (Font == nullptr)
        return 0;
    ++Font->RefCount;
    return 1;
}

int geFont_Destroy(geFont** Font)
{
    if (Font == nullptr || *Font == nullptr)
        return 0;
    geFont* font = *Font;
    // While references remain, 0 is returned and the caller's pointer is left as it is; 1 means
    // the font was freed.
    if (--font->RefCount > 0)
        return 0;
    // The buffer and every glyph bitmap leave the engine's list before they are destroyed.
    ReleaseBitmap(font->Engine, &font->Buffer);
    while (font->GlyphBitmaps != nullptr)
    {
        geFont_GlyphBitmap* node = font->GlyphBitmaps;
        font->GlyphBitmaps = node->Next;
        ReleaseBitmap(font->Engine, &node->Bitmap);
        Mem_Free(node);
    }
    Mem_Free(font);
    *Font = nullptr;
    return 1;
}

int geFont_AddCharacters(geFont* Font, uint8_t First, uint8_t Last)
{
    if (Font == nullptr)
        return 0;
    // An empty range is no error.
    if (Last < First)
        return 1;
    GdiFontScope gdi(Font);
    // GDI failures are not errors; the characters stay without cells.
    if (gdi.Dc() == nullptr)
        return 1; // GDI failures leave the glyphs unrendered
    // One buffer serves every character in the range.
    std::vector<uint8_t> buffer(c_GlyphBufferSize);
    // An int counter: with Last = 255 a uint8_t counter would wrap to 0 and never stop.
    for (int c = First; c <= Last; ++c)
        RenderCharacter(Font, gdi.Dc(), static_cast<uint8_t>(c), buffer.data());
    return 1;
}

int geFont_DrawText(geFont* Font, const char* Text, const geRect* Rect, const geRGBA* Color, uint32_t Flags,
                    const geRect* ClipRect)
{
    if (Font == nullptr || Text == nullptr || Rect == nullptr || Color == nullptr)
        return 0;
    // The rendered path draws straight to the screen; the GDI path needs the buffer from
    // geFont_AddBitmapBuffer.
    if (HasRenderedCharacters(Font))
        return DrawRendered(Font, reinterpret_cast<const uint8_t*>(Text), *Rect, *Color, Flags, ClipRect, nullptr);
    if (Font->Buffer == nullptr)
        return 0;
    // The string goes into the buffer's top-left corner, and that part of
    // the buffer to the screen.
    const int64_t width = static_cast<int64_t>(Rect->Right) - Rect->Left;
    const int64_t height = static_cast<int64_t>(Rect->Bottom) - Rect->Top;
    if (width <= 0 || height <= 0)
        return 1;
    // The rectangle moves to the buffer's origin and keeps its size, e.g. Left 100, Right 300, Top
    // 50, Bottom 80 becomes 0, 200, 0, 30.
    const geRect inBuffer = {0, static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)), 0,
                             static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX))};
    if (!DrawWithGdi(Font, Text, inBuffer, *Color, Flags, nullptr, Font->Buffer))
        return 0;
    // Only the part that lies inside the buffer is drawn, so text beyond the buffer's size is cut
    // off.
    const Box box = {0, 0, std::min<int64_t>(width, geBitmap_Width(Font->Buffer)),
                     std::min<int64_t>(height, geBitmap_Height(Font->Buffer)), Rect->Left, Rect->Top};
    return DrawBox(Font, Font->Buffer, box, ClipRect, nullptr) ? 1 : 0;
}

int geFont_DrawTextToBitmap(geFont* Font, const char* Text, const geRect* Rect, const geRGBA* Color,
                            uint32_t Flags, const geRect* ClipRect, geBitmap* Target)
{
    if (Font == nullptr || Text == nullptr || Rect == nullptr || Color == nullptr || Target == nullptr)
        return 0;
    if (HasRenderedCharacters(Font))
        return DrawRendered(Font, reinterpret_cast<const uint8_t*>(Text), *Rect, *Color, Flags, ClipRect, Target)
                   ? 1
                   : 0;
    // Drawn directly into the target at the rectangle's own coordinates and clipped by ClipRect.
    return DrawWithGdi(Font, Text, *Rect, *Color, Flags, ClipRect, Target) ? 1 : 0;
}

int32_t geFont_GetStringPixelWidth(geFont* Font, const char* Text)
{
    if (Font == nullptr || Text == nullptr)
        return 0;
    if (HasRenderedCharacters(Font))
    {
        // The sum of the advances of rendered characters, kept in 64 bits and clamped; unrendered
        // characters add nothing.
        int64_t width = 0;
        for (const auto* p = reinterpret_cast<const uint8_t*>(Text); *p != 0; ++p)
            if (const geFont_Cell* cell = RenderedCell(Font, *p))
                width += cell->Advance;
        return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
    }
    // Without rendered characters GDI measures the string in the font's face, size and weight.
    GdiFontScope gdi(Font);
    SIZE size{};
    const size_t length = std::strlen(Text);
    // Any GDI failure, or a string longer than an int can count, gives 0.
    if (gdi.Dc() == nullptr || length > INT32_MAX ||
        !GetTextExtentPoint32A(gdi.Dc(), Text, static_cast<int>(length), &size))
        return 0;
    return size.cx;
}

int32_t geFont_GetStringPixelHeight(geFont* Font, const char* Text)
{
    if (Font == nullptr || Text == nullptr)
        return 0;
    // The height always comes from GDI, even for a font with rendered characters.
    GdiFontScope gdi(Font);
    SIZE size{};
    const size_t length = std::strlen(Text);
    if (gdi.Dc() == nullptr || length > INT32_MAX ||
        !GetTextExtentPoint32A(gdi.Dc(), Text, static_cast<int>(length), &size))
        return 0;
    return size.cy;
}

int geFont_AddBitmapBuffer(geFont* Font, uint32_t Width, uint32_t Height)
{
    if (Font == nullptr || Width == 0 || Height == 0 || Width > c_MaxBufferSide || Height > c_MaxBufferSide)
        return 0;
    // The new buffer is made before the old one is released, so a failure leaves the old buffer in
    // place.
    geBitmap* buffer = CreateGlyphBitmap(Font->Engine, static_cast<int>(Width), static_cast<int>(Height));
    if (buffer == nullptr)
        return 0;
    ReleaseBitmap(Font->Engine, &Font->Buffer);
    Font->Buffer = buffer;
    return 1;
}

int geFont_EnableAntialiasing(geFont* Font, int AntiAlias)
{
    if (Font == nullptr)
        return 0;
    Font->AntiAlias = AntiAlias ? 1 : 0;
    return 1;
}

int geFont_IsAntialiased(const geFont* Font)
{
    // A null font counts as not antialiased.
    return Font != nullptr && Font->AntiAlias;
}

int geFont_GetCharacterInfo(const geFont* Font, uint8_t Character, geRect* Rect, geBitmap** Bitmap,
                            int32_t* Advance, int32_t* FontSize, int32_t* OriginX, int32_t* OriginY)
{
    // Only rendered characters have info, and 0 is returned otherwise; each output pointer may be
    // null on its own.
    const geFont_Cell* cell = Font != nullptr ? RenderedCell(Font, Character) : nullptr;
    if (cell == nullptr)
        return 0;
    if (Rect != nullptr)
        *Rect = geRect{cell->Left, cell->Right, cell->Top, cell->Bottom};
    if (Bitmap != nullptr)
        *Bitmap = cell->Node->Bitmap;
    if (Advance != nullptr)
        *Advance = cell->Advance;
    if (FontSize != nullptr)
        *FontSize = Font->Size;
    if (OriginX != nullptr)
        *OriginX = cell->OriginX;
    if (OriginY != nullptr)
        *OriginY = cell->OriginY;
    return 1;
}

int geFont_DrawGlyphBitmap(geFont* Font, int32_t X, int32_t Y, int N)
{
    if (Font == nullptr || Font->Engine == nullptr || N < 0)
        return 0;
    // N counts from the newest glyph bitmap, with 0 the head of the list; an N past the end gives
    // 0.
    geFont_GlyphBitmap* node = Font->GlyphBitmaps;
    for (int i = 0; i < N && node != nullptr; ++i)
        node = node->Next;
    if (node == nullptr)
        return 0;
    return geEngine_DrawBitmap(Font->Engine, node->Bitmap, nullptr, X, Y);
}
