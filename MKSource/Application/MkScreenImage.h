// One picture of a full-screen page: its bitmap (empty when the layout names
// none that can be read), where it goes as fractions of the screen and the
// part of the bitmap it shows, in bitmap pixels.
#pragma once

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

struct geRect;

class CMkScreenImage
{
public:
    // Inside the engine frame, only with a bitmap. The source is moved down
    // by a_RowsDown of its own heights (the logo's language row, a button's
    // selected picture) and kept inside the bitmap.
    void Draw(int a_RowsDown = 0) const;
    // With the target's right edge at left + (right - left) x a_Share: the
    // whole source squeezed into that width.
    void DrawPart(float a_Share) const;
    // The source rectangle that Draw uses, kept inside the bitmap; false
    // when nothing of it lies inside.
    bool GetSource(int a_RowsDown, geRect& a_Source) const;

    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    float m_Left = 0.0f;
    float m_Right = 0.0f;
    float m_Top = 0.0f;
    float m_Bottom = 0.0f;
    int m_SourceLeft = 0;
    int m_SourceRight = 0;
    int m_SourceTop = 0;
    int m_SourceBottom = 0;
};
