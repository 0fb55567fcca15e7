/*
 * Builds the icon subclass that a definition's kind calls for and draws cells of its sheet onto
 * the canvas. The base class ignores values and maximums and draws cell 0. Each subclass keeps its
 * own value and calls DrawCell for every cell it shows. DrawCell takes the clipped rectangle from
 * the definition and places it one sheet pixel per screen unit.
 */
#include "MkHudIconInstance.h"

#include "IMkHudCanvas.h"
#include "MkHudIconAnimation.h"
#include "MkHudIconContainer.h"
#include "MkHudIconDef.h"
#include "MkHudIconNumber.h"

#include <cmath>

CMkHudIconInstance::CMkHudIconInstance(const std::string& a_Name, const CMkHudIconDef* a_Def, int a_X, int a_Y)
    : m_Name(a_Name), m_Def(a_Def), m_X(a_X), m_Y(a_Y)
{
}

std::unique_ptr<CMkHudIconInstance> CMkHudIconInstance::Create(const std::string& a_Name, const CMkHudIconDef* a_Def,
                                                               int a_X, int a_Y)
{
    // A null definition gives no icon, like a Type of no kind, so callers must check the result.
    if (a_Def == nullptr)
        return nullptr;
    switch (a_Def->GetKind())
    {
    case CMkHudIconDef::KIND_PLAIN:
        return std::make_unique<CMkHudIconInstance>(a_Name, a_Def, a_X, a_Y);
    case CMkHudIconDef::KIND_NUMBER:
        return std::make_unique<CMkHudIconNumber>(a_Name, a_Def, a_X, a_Y);
    case CMkHudIconDef::KIND_ANIMATION:
        return std::make_unique<CMkHudIconAnimation>(a_Name, a_Def, a_X, a_Y);
    case CMkHudIconDef::KIND_CONTAINER:
        return std::make_unique<CMkHudIconContainer>(a_Name, a_Def, a_X, a_Y);
    case CMkHudIconDef::KIND_NONE:
        break;
    }
    return nullptr;
}

int CMkHudIconInstance::CutToInt(float a_Value)
{
    if (std::isnan(a_Value))
        return 0;
    // Floats outside the int range are mapped before the cast, because converting such a float to
    // int is undefined behaviour.
    if (a_Value >= 2147483520.0f)
        return INT32_MAX;
    if (a_Value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int>(a_Value);
}

void CMkHudIconInstance::SetValue(float) {}
void CMkHudIconInstance::SetValue(int) {}
void CMkHudIconInstance::SetMax(float) {}
void CMkHudIconInstance::SetMax(int) {}

void CMkHudIconInstance::Draw(IMkHudCanvas& a_Canvas)
{
    DrawCell(a_Canvas, 0, m_X, m_Y);
}

void CMkHudIconInstance::DrawCell(IMkHudCanvas& a_Canvas, uint32_t a_Cell, int64_t a_X, int64_t a_Y) const
{
    geRect source{};
    int offsetX = 0;
    int offsetY = 0;
    // Nothing is drawn without a definition, or when no pixel of the cell lies on a loaded sheet.
    if (m_Def == nullptr || !m_Def->GetCellSource(a_Cell, source, offsetX, offsetY))
        return;
    // The icon is as large on the virtual screen as its cell on the sheet;
    // a clipped cell keeps the place of the pixels it still has.
    const float left = static_cast<float>(a_X + offsetX);
    const float top = static_cast<float>(a_Y + offsetY);
    a_Canvas.DrawCell(m_Def->m_Bitmap, source, left, left + static_cast<float>(source.Right - source.Left), top,
                      top + static_cast<float>(source.Bottom - source.Top));
}
