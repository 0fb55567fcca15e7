// GDI-shaped text services: fonts by face name and height, device contexts,
// text metrics and extents, glyph bitmaps, font enumeration, and 8-bit DIB
// sections that text can be drawn into. Characters are Windows-1252.
#pragma once

#include <cstdint>

#include "Runtime/PlatformTypes.h"

constexpr COLORREF RGB(BYTE a_Red, BYTE a_Green, BYTE a_Blue)
{
    return static_cast<COLORREF>(a_Red) | static_cast<COLORREF>(a_Green) << 8 |
           static_cast<COLORREF>(a_Blue) << 16;
}
constexpr BYTE GetRValue(COLORREF a_Color) { return static_cast<BYTE>(a_Color); }
constexpr BYTE GetGValue(COLORREF a_Color) { return static_cast<BYTE>(a_Color >> 8); }
constexpr BYTE GetBValue(COLORREF a_Color) { return static_cast<BYTE>(a_Color >> 16); }

constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Weights.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

// Character sets, precisions, qualities, pitch and family.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE TMPF_FIXED_PITCH = 0x01; // set means variable pitch, as in GDI
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

// What enumeration hands its callback; the LOGFONTA pointer it passes points
// at the elfLogFont of one of these.
struct ENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// Glyph requests.
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;
constexpr UINT GGO_GRAY2_BITMAP = 4;
constexpr UINT GGO_GRAY4_BITMAP = 5;
constexpr UINT GGO_GRAY8_BITMAP = 6;

struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
};

// 16.16 fixed point, fraction first.
struct FIXED {
    WORD fract;
    SHORT value;
};
struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

// Device-independent bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// The colour table follows the header (at biSize bytes from the start);
// callers allocate room for all of its entries.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Background modes and DrawTextA formats.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

typedef int (*FONTENUMPROCA)(const LOGFONTA* a_LogFont, const TEXTMETRICA* a_Metrics, DWORD a_FontType,
                             LPARAM a_Param);

// Fonts. Any face name gives a font: fontconfig picks the installed face
// that serves it best (the game's Windows names map to metric-compatible or
// similar faces). Height < 0 is the character (em) height in pixels, > 0 the
// cell height, 0 a default. Width, escapement and orientation are not used.
HFONT CreateFontA(int a_Height, int a_Width, int a_Escapement, int a_Orientation, int a_Weight,
                  DWORD a_Italic, DWORD a_Underline, DWORD a_StrikeOut, DWORD a_CharSet,
                  DWORD a_OutPrecision, DWORD a_ClipPrecision, DWORD a_Quality, DWORD a_PitchAndFamily,
                  LPCSTR a_FaceName);
HFONT CreateFontIndirectA(const LOGFONTA* a_LogFont);
// Deleting an object still selected into a device context takes effect when
// it is deselected or the context goes away.
BOOL DeleteObject(HGDIOBJ a_Object);

// Device contexts: the screen's (no drawing surface, but metrics work) and
// memory contexts that draw into a selected DIB section.
HDC GetDC(HWND a_Window);
int ReleaseDC(HWND a_Window, HDC a_Dc);
HDC CreateCompatibleDC(HDC a_Dc);
BOOL DeleteDC(HDC a_Dc);
// Selects a font or bitmap; returns the one it replaces (null on failure).
HGDIOBJ SelectObject(HDC a_Dc, HGDIOBJ a_Object);

BOOL GetTextMetricsA(HDC a_Dc, TEXTMETRICA* a_Metrics);
// Sum of the characters' advances, and the font's cell height.
BOOL GetTextExtentPoint32A(HDC a_Dc, LPCSTR a_Text, int a_Length, SIZE* a_Size);
// The installed family serving the selected font; returns the characters copied.
int GetTextFaceA(HDC a_Dc, int a_Count, LPSTR a_FaceName);

// Metrics and bitmap of one Windows-1252 character. GGO_BITMAP gives 1 bit
// per pixel, GGO_GRAYn_BITMAP one byte with levels 0..4, 0..16 or 0..64;
// rows are padded to 32 bits, top row first. Without a buffer it returns the
// size needed; GDI_ERROR when the buffer is too small, the format unknown, or
// the transform is not the identity. A blank glyph has a 1x1 black box and
// no data (result 0). GGO_METRICS returns 1.
DWORD GetGlyphOutlineA(HDC a_Dc, UINT a_Char, UINT a_Format, GLYPHMETRICS* a_Metrics, DWORD a_BufferSize,
                       LPVOID a_Buffer, const MAT2* a_Matrix);

// Calls a_Proc for each font family (an empty lfFaceName) or for the styles
// of the named family, with TRUETYPE_FONTTYPE, until it returns 0. Returns
// the last value a_Proc returned (1 when it was never called).
int EnumFontFamiliesExA(HDC a_Dc, LOGFONTA* a_LogFont, FONTENUMPROCA a_Proc, LPARAM a_Param, DWORD a_Flags);

// An 8-bit DIB section with its colour table (DIB_RGB_COLORS, BI_RGB, no
// file mapping); *a_Bits receives the zeroed pixels, rows padded to 32 bits.
HBITMAP CreateDIBSection(HDC a_Dc, const BITMAPINFO* a_Info, UINT a_Usage, LPVOID* a_Bits, HANDLE a_Section,
                         DWORD a_Offset);

COLORREF SetTextColor(HDC a_Dc, COLORREF a_Color);
COLORREF SetBkColor(HDC a_Dc, COLORREF a_Color);
int SetBkMode(HDC a_Dc, int a_Mode);

// Draws text into the DIB section of a memory DC: lines break at line feeds
// (unless DT_SINGLELINE) and, with DT_WORDBREAK, between words that would
// pass the right edge; clipped to the rectangle unless DT_NOCLIP; '&' marks
// a prefix unless DT_NOPREFIX (the mark is dropped, "&&" gives '&').
// Colours map to the nearest colour-table entries; glyphs are not smoothed,
// as in GDI on 8-bit surfaces. With DT_CALCRECT only the rectangle is
// adjusted to the text. Returns the text's height, 0 on failure.
int DrawTextA(HDC a_Dc, LPCSTR a_Text, int a_Length, RECT* a_Rect, UINT a_Format);
