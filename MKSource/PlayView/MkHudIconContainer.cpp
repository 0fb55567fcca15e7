/*
 * Holds a value and a maximum counted in halves, both cut from floats through CutToInt and kept at
 * 0 or above, the maximum also at most MAX_HALVES. Draw shows one container for every two halves,
 * side by side.
 */
#include "MkHudIconContainer.h"

#include "MkHudIconDef.h"

#include <algorithm>

void CMkHudIconContainer::SetValue(float a_Value)
{
    SetValue(CutToInt(a_Value));
}

void CMkHudIconContainer::SetValue(int a_Value)
{
    // Below zero nothing is left: empty, not a full row.
    m_Value = a_Value < 0 ? 0 : std::min(static_cast<uint32_t>(a_Value), m_Max);
}

void CMkHudIconContainer::SetMax(float a_Max)
{
    SetMax(CutToInt(a_Max));
}

void CMkHudIconContainer::SetMax(int a_Max)
{
    m_Max = a_Max < 0 ? 0 : std::min(static_cast<uint32_t>(a_Max), MAX_HALVES);
}

void CMkHudIconContainer::Draw(IMkHudCanvas& a_Canvas)
{
    // Two halves make a container, and an odd maximum rounds up; e.g. m_Max 10 and m_Value 7 give
    // 5 containers with full 3 and half 4, so cells 0, 0, 0, 1, 2.
    const uint32_t count = m_Max / 2 + (m_Max % 2);
    const float halves = static_cast<float>(m_Value) * 0.5f;
    const uint32_t full = static_cast<uint32_t>(halves);
    const uint32_t half = static_cast<uint32_t>(halves + 0.5f);
    int64_t x = m_X;
    for (uint32_t i = 1; i <= count; ++i)
    {
        const uint32_t cell = i <= full ? 0 : (i <= half ? 1 : 2);
        DrawCell(a_Canvas, cell, x, m_Y);
        x += m_Def->m_SizeX;
    }
}
