/*
 * Draws a page picture by mapping a source rectangle in bitmap pixels onto a target rectangle in
 * screen fractions. GetSource computes the source and cuts it to the bitmap; Draw and DrawPart
 * both call it and draw nothing when it fails, and DrawPart only moves the target's right edge in.
 */
#include "MkScreenImage.h"

#include "KovoEngine.h"

#include "Camera.h"

#include <algorithm>
#include <cstdint>

bool CMkScreenImage::GetSource(int a_RowsDown, geRect& a_Source) const
{
    if (m_Bitmap.IsNull())
        return false;
    // Layout numbers reach far beyond a bitmap: the sums stay in 64 bits and
    // the rectangle is cut to the bitmap, so the drawing never reads past it.
    const int64_t height = static_cast<int64_t>(m_SourceBottom) - m_SourceTop;
    // Example: source rows 0..40 with a_RowsDown 2 give height 40 and down 80, so rows 80..120 are
    // read and then cut to the bitmap's height.
    const int64_t down = height * a_RowsDown;
    const int64_t width = m_Bitmap->GetWidth();
    const int64_t bitmapHeight = m_Bitmap->GetHeight();
    const int64_t left = std::clamp<int64_t>(m_SourceLeft, 0, width);
    const int64_t right = std::clamp<int64_t>(m_SourceRight, 0, width);
    const int64_t top = std::clamp<int64_t>(m_SourceTop + down, 0, bitmapHeight);
    const int64_t bottom = std::clamp<int64_t>(m_SourceBottom + down, 0, bitmapHeight);
    // Rejects a rectangle that lies fully outside the bitmap or that the layout gave reversed, so
    // the engine never gets an empty source.
    if (right <= left || bottom <= top)
        return false;
    a_Source.Left = static_cast<int32_t>(left);
    a_Source.Right = static_cast<int32_t>(right);
    a_Source.Top = static_cast<int32_t>(top);
    a_Source.Bottom = static_cast<int32_t>(bottom);
    return true;
}

void CMkScreenImage::Draw(int a_RowsDown) const
{
    geRect source{};
    if (!GetSource(a_RowsDown, source))
        return;
    CKovoEngine::Instance().DrawBitmapScaled(m_Bitmap, m_Left, m_Right, m_Top, m_Bottom, &source, 255.0f, nullptr);
}

void CMkScreenImage::DrawPart(float a_Share) const
{
    geRect source{};
    // Example: a target of 0.2..0.6 with a_Share 0.5 ends at 0.4; a share of 0 or less puts the
    // right edge at or left of m_Left, and nothing is drawn.
    const float right = m_Left + (m_Right - m_Left) * a_Share;
    if (right <= m_Left || !GetSource(0, source))
        return;
    CKovoEngine::Instance().DrawBitmapScaled(m_Bitmap, m_Left, right, m_Top, m_Bottom, &source, 255.0f, nullptr);
}
