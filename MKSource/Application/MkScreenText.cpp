/*
 * Prints a page text with its font and skips a text whose font is not yet made.
 */
#include "MkScreenText.h"

void CMkScreenText::Print() const
{
    if (m_Font.IsNotNull())
        m_Font->PrintTextAt(m_Text, m_Left, m_Top, 255.0f, 255.0f, 255.0f, 255.0f);
}
