// Handle registry, device contexts, selection and deletion, fonts and DIB
// sections, and the colour state of a context.
#include "GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

namespace {

// The registry of live fonts and bitmaps; a handle is followed only when it is a member. The set
// is allocated once and never freed, so it stays usable during static destruction.
std::unordered_set<GdiObject*>& Objects()
{
    static auto* objects = new std::unordered_set<GdiObject*>();
    return *objects;
}

// Contexts are kept in their own set, so a context handle passed as a font or bitmap is not found,
// and the reverse holds too.
std::unordered_set<GdiDc*>& Dcs()
{
    static auto* dcs = new std::unordered_set<GdiDc*>();
    return *dcs;
}

// Looks up the pointer value without dereferencing it, so an unknown handle gives null.
GdiObject* FindObject(HGDIOBJ a_Object)
{
    GdiObject* object = static_cast<GdiObject*>(a_Object);
    return Objects().count(object) != 0 ? object : nullptr;
}

template <typename T>
T* Register(T* a_Object)
{
    Objects().insert(a_Object);
    return a_Object;
}

// Unregisters before freeing, so later lookups of this handle fail.
void Destroy(GdiObject* a_Object)
{
    Objects().erase(a_Object);
    delete a_Object;
}

// A context's default font, as the system font of a fresh GDI context.
GdiFont* StockFont()
{
    // Made once, on first use by any context. m_Stock makes DeleteObject ignore it and keeps
    // Deselect from freeing it. Its "System" face is realized through FontFace::Realize like any
    // other font.
    static GdiFont* font = [] {
        GdiFont* f = Register(new GdiFont());
        f->m_Stock = true;
        f->m_LogFont.lfHeight = 16;
        f->m_LogFont.lfWeight = FW_NORMAL;
        std::strcpy(f->m_LogFont.lfFaceName, "System");
        return f;
    }();
    return font;
}

// A memory context's default bitmap: 1x1, black and white.
GdiBitmap* StockBitmap()
{
    static GdiBitmap* bitmap = [] {
        GdiBitmap* b = Register(new GdiBitmap());
        b->m_Stock = true;
        b->m_Width = 1;
        b->m_Height = 1;
        // A stride of 4 is the one-pixel row padded to 32 bits. The two-entry table puts black at
        // index 0 and white at 1.
        b->m_Stride = 4;
        b->m_Bits.assign(4, 0);
        b->m_Colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        return b;
    }();
    return bitmap;
}

// Drops one selection. An object whose deletion was deferred by DeleteObject is destroyed when its
// last selection goes; stock objects never are.
void Deselect(GdiObject* a_Object)
{
    if (a_Object == nullptr) {
        return;
    }
    --a_Object->m_Selections;
    if (a_Object->m_Selections <= 0 && a_Object->m_DeletePending && !a_Object->m_Stock) {
        Destroy(a_Object);
    }
}

// The caller holds GdiLock. Each context starts with the stock font selected, and a memory context
// also gets the stock bitmap. Both are counted as selections so that FreeDc's Deselect calls
// balance them.
HDC NewDc(bool a_Memory)
{
    GdiDc* dc = new (std::nothrow) GdiDc();
    if (dc == nullptr) {
        return nullptr;
    }
    dc->m_Memory = a_Memory;
    dc->m_Font = StockFont();
    ++dc->m_Font->m_Selections;
    if (a_Memory) {
        dc->m_Bitmap = StockBitmap();
        ++dc->m_Bitmap->m_Selections;
    }
    Dcs().insert(dc);
    return reinterpret_cast<HDC>(dc);
}

// The caller holds GdiLock. The context is unregistered first, then both selections are released,
// which may complete a pending deletion. For a screen context m_Bitmap is null and Deselect
// ignores it.
BOOL FreeDc(HDC a_Dc)
{
    GdiDc* dc = GdiFindDc(a_Dc);
    if (dc == nullptr) {
        return FALSE;
    }
    Dcs().erase(dc);
    Deselect(dc->m_Font);
    Deselect(dc->m_Bitmap);
    delete dc;
    return TRUE;
}

} // namespace

// Allocated once and never destroyed, so calls made during static destruction still find it.
std::mutex& GdiLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

GdiDc* GdiFindDc(HDC a_Dc)
{
    GdiDc* dc = reinterpret_cast<GdiDc*>(a_Dc);
    return Dcs().count(dc) != 0 ? dc : nullptr;
}

// Returns null both for an unknown handle and for a bitmap handle, since the kind is checked
// before the downcast.
GdiFont* GdiFindFont(HGDIOBJ a_Object)
{
    GdiObject* object = FindObject(a_Object);
    return object != nullptr && object->m_Kind == GdiObject::Kind::Font ? static_cast<GdiFont*>(object) : nullptr;
}

GdiBitmap* GdiFindBitmap(HGDIOBJ a_Object)
{
    GdiObject* object = FindObject(a_Object);
    return object != nullptr && object->m_Kind == GdiObject::Kind::Bitmap ? static_cast<GdiBitmap*>(object)
                                                                           : nullptr;
}

// Realization is tried only once: m_Realized is set whatever the outcome, so a face that fails to
// load stays null and is not retried on each call.
FontFace* GdiFont::Face()
{
    if (!m_Realized) {
        m_Realized = true;
        m_Face = FontFace::Realize(m_LogFont);
    }
    return m_Face.get();
}

HFONT CreateFontIndirectA(const LOGFONTA* a_LogFont)
{
    if (a_LogFont == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiFont* font = new (std::nothrow) GdiFont();
    if (font == nullptr) {
        return nullptr;
    }
    font->m_LogFont = *a_LogFont;
    // Terminates the name in case the caller filled all 32 bytes.
    font->m_LogFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return reinterpret_cast<HFONT>(Register(font));
}

HFONT CreateFontA(int a_Height, int a_Width, int a_Escapement, int a_Orientation, int a_Weight, DWORD a_Italic,
                  DWORD a_Underline, DWORD a_StrikeOut, DWORD a_CharSet, DWORD a_OutPrecision,
                  DWORD a_ClipPrecision, DWORD a_Quality, DWORD a_PitchAndFamily, LPCSTR a_FaceName)
{
    LOGFONTA lf{};
    lf.lfHeight = a_Height;
    lf.lfWidth = a_Width;
    lf.lfEscapement = a_Escapement;
    lf.lfOrientation = a_Orientation;
    lf.lfWeight = a_Weight;
    lf.lfItalic = static_cast<BYTE>(a_Italic != 0);
    lf.lfUnderline = static_cast<BYTE>(a_Underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(a_StrikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(a_CharSet);
    lf.lfOutPrecision = static_cast<BYTE>(a_OutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(a_ClipPrecision);
    lf.lfQuality = static_cast<BYTE>(a_Quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(a_PitchAndFamily);
    if (a_FaceName != nullptr) {
        // GDI keeps at most 31 characters of a face name.
        std::strncpy(lf.lfFaceName, a_FaceName, LF_FACESIZE - 1);
    }
    return CreateFontIndirectA(&lf);
}

// Stock objects report success but remain. A selected object is only marked for deletion;
// SelectObject refuses it from then on, and Deselect frees it with its last selection.
BOOL DeleteObject(HGDIOBJ a_Object)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiObject* object = FindObject(a_Object);
    if (object == nullptr) {
        return FALSE;
    }
    if (object->m_Stock) {
        return TRUE;
    }
    if (object->m_Selections > 0) {
        object->m_DeletePending = true;
        return TRUE;
    }
    Destroy(object);
    return TRUE;
}

HDC GetDC(HWND /*a_Window*/)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    return NewDc(false);
}

int ReleaseDC(HWND /*a_Window*/, HDC a_Dc)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(a_Dc);
    // ReleaseDC frees only screen contexts made by GetDC, and DeleteDC only memory contexts, so
    // each refuses the other kind. Success returns 1.
    if (dc == nullptr || dc->m_Memory) {
        return 0;
    }
    return FreeDc(a_Dc);
}

HDC CreateCompatibleDC(HDC a_Dc)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    // A null source context is accepted; any other handle must be a live context.
    if (a_Dc != nullptr && GdiFindDc(a_Dc) == nullptr) {
        return nullptr;
    }
    return NewDc(true);
}

BOOL DeleteDC(HDC a_Dc)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(a_Dc);
    if (dc == nullptr || !dc->m_Memory) {
        return FALSE;
    }
    return FreeDc(a_Dc);
}

HGDIOBJ SelectObject(HDC a_Dc, HGDIOBJ a_Object)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(a_Dc);
    GdiObject* object = FindObject(a_Object);
    // An object awaiting deletion cannot be selected again.
    if (dc == nullptr || object == nullptr || object->m_DeletePending) {
        return nullptr;
    }
    if (object->m_Kind == GdiObject::Kind::Font) {
        GdiFont* previous = dc->m_Font;
        // Reselecting the current font returns it and leaves its selection count as it was.
        if (previous == object) {
            return previous;
        }
        ++object->m_Selections;
        dc->m_Font = static_cast<GdiFont*>(object);
        // The previous font may be freed by this; its handle is still what
        // the caller gets back, as GDI does.
        Deselect(previous);
        return previous;
    }
    // A bitmap goes into one memory context at a time.
    if (!dc->m_Memory) {
        return nullptr;
    }
    GdiBitmap* previous = dc->m_Bitmap;
    if (previous == object) {
        return previous;
    }
    // The stock bitmap may sit in many memory contexts at once. Any other bitmap already selected
    // elsewhere is refused with null.
    if (object->m_Selections > 0 && !object->m_Stock) {
        return nullptr;
    }
    ++object->m_Selections;
    dc->m_Bitmap = static_cast<GdiBitmap*>(object);
    Deselect(previous);
    return previous;
}

HBITMAP CreateDIBSection(HDC a_Dc, const BITMAPINFO* a_Info, UINT a_Usage, LPVOID* a_Bits, HANDLE a_Section,
                         DWORD a_Offset)
{
    if (a_Bits != nullptr) {
        *a_Bits = nullptr;
    }
    // *a_Bits is cleared first so that it is null on every failure path. Only an unmapped section
    // with an RGB colour table is made.
    if (a_Info == nullptr || a_Usage != DIB_RGB_COLORS || a_Section != nullptr || a_Offset != 0) {
        return nullptr;
    }
    const BITMAPINFOHEADER& h = a_Info->bmiHeader;
    // Sizes are bounded so a width or height from data cannot ask for gigabytes.
    constexpr LONG kMaxSide = 16384;
    // Accepts only one-plane, 8-bit, uncompressed bitmaps whose sides are within kMaxSide. A
    // positive height means bottom-up rows, a negative one top-down, and zero is refused.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 8 || h.biCompression != BI_RGB ||
        h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide ||
        h.biHeight > kMaxSide || h.biClrUsed > 256) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(GdiLock());
    if (a_Dc != nullptr && GdiFindDc(a_Dc) == nullptr) {
        return nullptr;
    }
    GdiBitmap* bitmap = new (std::nothrow) GdiBitmap();
    if (bitmap == nullptr) {
        return nullptr;
    }
    try {
        bitmap->m_Width = h.biWidth;
        bitmap->m_TopDown = h.biHeight < 0;
        bitmap->m_Height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        // Rows are padded to 4 bytes. A width of 5 gives (5 + 3) & ~3 = 8, so a 5x3 bitmap holds
        // 24 bytes.
        bitmap->m_Stride = static_cast<DWORD>((h.biWidth + 3) & ~3);
        bitmap->m_Bits.assign(static_cast<size_t>(bitmap->m_Stride) * bitmap->m_Height, 0);
        // A biClrUsed of 0 means a full 256-entry table. The table is read at biSize bytes from
        // the start, so a larger header is skipped.
        const DWORD colors = h.biClrUsed == 0 ? 256 : h.biClrUsed;
        const RGBQUAD* table =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(a_Info) + h.biSize);
        bitmap->m_Colors.assign(table, table + colors);
    } catch (const std::bad_alloc&) {
        // On allocation failure the bitmap is freed before it is ever registered, so no handle to
        // it exists.
        delete bitmap;
        return nullptr;
    }
    Register(bitmap);
    if (a_Bits != nullptr) {
        *a_Bits = bitmap->m_Bits.data();
    }
    return reinterpret_cast<HBITMAP>(bitmap);
}

COLORREF SetTextColor(HDC a_Dc, COLORREF a_Color)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(a_Dc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF previous = dc->m_TextColor;
    // The top byte is dropped and only the RGB part is kept. An unknown context gives CLR_INVALID.
    dc->m_TextColor = a_Color & 0xFFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC a_Dc, COLORREF a_Color)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(a_Dc);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    const COLORREF previous = dc->m_BkColor;
    dc->m_BkColor = a_Color & 0xFFFFFF;
    return previous;
}

int SetBkMode(HDC a_Dc, int a_Mode)
{
    std::lock_guard<std::mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(a_Dc);
    // Any other mode is refused with 0 and leaves the context's mode unchanged.
    if (dc == nullptr || (a_Mode != OPAQUE && a_Mode != TRANSPARENT)) {
        return 0;
    }
    const int previous = dc->m_BkMode;
    dc->m_BkMode = a_Mode;
    return previous;
}
