/*
 * Picks one cell of the definition's strip from a value, clamped so the index never passes the
 * last cell, and draws that cell at the icon's corner. Float values and maximums are first cut to
 * int through CutToInt.
 */
#include "MkHudIconAnimation.h"

void CMkHudIconAnimation::SetValue(float a_Value)
{
    SetValue(CutToInt(a_Value));
}

void CMkHudIconAnimation::SetValue(int a_Value)
{
    // Without a cell count there is no last cell: cell 0.
    if (m_CellCount == 0)
        m_Cell = 0;
    else
        m_Cell = static_cast<uint32_t>(a_Value) < m_CellCount ? static_cast<uint32_t>(a_Value) : m_CellCount - 1;
}

void CMkHudIconAnimation::SetMax(float a_Max)
{
    SetMax(CutToInt(a_Max));
}

void CMkHudIconAnimation::SetMax(int a_Max)
{
    m_CellCount = static_cast<uint32_t>(a_Max);
}

void CMkHudIconAnimation::Draw(IMkHudCanvas& a_Canvas)
{
    DrawCell(a_Canvas, m_Cell, m_X, m_Y);
}
