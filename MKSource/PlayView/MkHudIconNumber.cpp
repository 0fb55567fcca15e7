#include "MkHudIconNumber.h"

#include "MkHudIconDef.h"

#include <cstdio>

void CMkHudIconNumber::SetValue(float a_Value)
{
    m_Value = CutToInt(a_Value);
}

void CMkHudIconNumber::SetValue(int a_Value)
{
    m_Value = a_Value;
}

void CMkHudIconNumber::Draw(IMkHudCanvas& a_Canvas)
{
    // The sheet has no minus sign: a negative number (the health of a target
    // just killed) shows 0.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", m_Value < 0 ? 0 : m_Value);
    int64_t x = m_X;
    for (const char* c = digits; *c != '\0'; ++c)
    {
        DrawCell(a_Canvas, static_cast<uint32_t>(*c - '0'), x, m_Y);
        x += m_Def->m_SizeX;
    }
}
