// GDI objects behind the handles: fonts, DIB sections and device contexts,
// with a registry so a stale or foreign handle is refused, never followed.
// Internal to Platform/Font.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "FontFace.h"
#include "Gdi.h"

struct GdiObject {
    enum class Kind { Font, Bitmap };
    explicit GdiObject(Kind a_Kind) : m_Kind(a_Kind) {}
    virtual ~GdiObject() = default;

    Kind m_Kind;
    int m_Selections = 0;       // device contexts that have it selected
    bool m_DeletePending = false;
    bool m_Stock = false;       // a context's default object, never deleted
};

struct GdiFont final : GdiObject {
    GdiFont() : GdiObject(Kind::Font) {}
    // The realized face, made on first use; null when no face can be loaded.
    FontFace* Face();

    LOGFONTA m_LogFont{};
    bool m_Realized = false;
    std::shared_ptr<FontFace> m_Face;
};

struct GdiBitmap final : GdiObject {
    GdiBitmap() : GdiObject(Kind::Bitmap) {}
    uint8_t* Row(LONG a_Y) { return m_Bits.data() + static_cast<size_t>(m_TopDown ? a_Y : m_Height - 1 - a_Y) * m_Stride; }

    LONG m_Width = 0;
    LONG m_Height = 0;
    bool m_TopDown = true;
    DWORD m_Stride = 0;
    std::vector<uint8_t> m_Bits;   // 8 bits per pixel
    std::vector<RGBQUAD> m_Colors; // the colour table
};

struct GdiDc {
    bool m_Memory = false;
    GdiFont* m_Font = nullptr;
    GdiBitmap* m_Bitmap = nullptr; // memory contexts only
    COLORREF m_TextColor = RGB(0, 0, 0);
    COLORREF m_BkColor = RGB(255, 255, 255);
    int m_BkMode = OPAQUE;
};

// Serialises every GDI call; enumeration drops it while its callback runs.
std::mutex& GdiLock();

// The live object behind a handle, or null.
GdiDc* GdiFindDc(HDC a_Dc);
GdiFont* GdiFindFont(HGDIOBJ a_Object);
GdiBitmap* GdiFindBitmap(HGDIOBJ a_Object);
