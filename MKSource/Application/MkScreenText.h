// One text of a full-screen page: its font, its rectangle as fractions of
// the screen (measured for the text it was made with) and its wording.
#pragma once

#include "IKovoStateFont.h"

#include "NaloRCPointer.h"

#include <string>

class CMkScreenText
{
public:
    // In white at the rectangle's left and top; nothing without a font.
    void Print() const;
    // Fonts and rectangles stay with the page; the wording is read anew.
    void Release() { m_Font.Release(); }

    CNaloRCPointer<IKovoStateFont> m_Font;
    float m_Left = 0.0f;
    float m_Right = 0.0f;
    float m_Top = 0.0f;
    float m_Bottom = 0.0f;
    std::string m_Text;
};
