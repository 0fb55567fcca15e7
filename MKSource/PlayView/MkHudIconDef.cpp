/*
 * Maps the numeric Type onto a kind of icon and turns a cell index into its source rectangle on
 * the bitmap sheet, clipped to the sheet's pixels. A cell wholly off the sheet is reported once
 * per definition and not drawn.
 */
#include "MkHudIconDef.h"

#include "NaloFormat.h"
#include "NaloReportError.h"

#include <algorithm>

CMkHudIconDef::Kind CMkHudIconDef::GetKind() const
{
    // Types 0, 2 and 4 all draw as plain icons; any Type outside 0..5 is KIND_NONE, for which
    // CMkHudIconInstance::Create makes no icon.
    switch (m_Type)
    {
    case 0:
    case 2:
    case 4:
        return KIND_PLAIN;
    case 1:
        return KIND_NUMBER;
    case 3:
        return KIND_ANIMATION;
    case 5:
        return KIND_CONTAINER;
    default:
        return KIND_NONE;
    }
}

bool CMkHudIconDef::NeedsCells() const
{
    const Kind kind = GetKind();
    return kind == KIND_NUMBER || kind == KIND_ANIMATION || kind == KIND_CONTAINER;
}

bool CMkHudIconDef::GetCellSource(uint32_t a_Cell, geRect& a_Source, int& a_OffsetX, int& a_OffsetY) const
{
    if (m_Bitmap.IsNull() || m_SizeX <= 0 || m_SizeY <= 0)
        return false;
    int64_t left = m_BaseX;
    int64_t top = m_BaseY;
    // Cells run row by row: with TotalPerLine 4, cell 6 is column 2 of row 1, at BaseX + 2 *
    // SizeX, BaseY + SizeY. Cell 0 skips this step, so it needs no TotalPerLine.
    if (a_Cell != 0)
    {
        if (m_TotalPerLine <= 0)
            return false;
        const uint32_t perLine = static_cast<uint32_t>(m_TotalPerLine);
        left += static_cast<int64_t>(a_Cell % perLine) * m_SizeX;
        top += static_cast<int64_t>(a_Cell / perLine) * m_SizeY;
    }
    // Only the pixels the sheet has are read.
    const int64_t clipLeft = std::max<int64_t>(left, 0);
    const int64_t clipTop = std::max<int64_t>(top, 0);
    const int64_t clipRight = std::min<int64_t>(left + m_SizeX, m_Bitmap->GetWidth());
    const int64_t clipBottom = std::min<int64_t>(top + m_SizeY, m_Bitmap->GetHeight());
    if (clipLeft >= clipRight || clipTop >= clipBottom)
    {
        if (!m_ReportedOffSheet)
        {
            // The flag is mutable so that this const query can set it; later cells off the sheet
            // return false without a report.
            m_ReportedOffSheet = true;
            NaloReportErrorAt(__FILE__, __LINE__,
                              NaloFormat("Icon [%s]: cell %u lies outside its bitmap [%s]", m_Name.c_str(),
                                         static_cast<unsigned>(a_Cell), m_BitMap.c_str()));
        }
        return false;
    }
    a_Source = geRect{static_cast<int32_t>(clipLeft), static_cast<int32_t>(clipRight), static_cast<int32_t>(clipTop),
                      static_cast<int32_t>(clipBottom)};
    // How far clipping moved the corner: a cell starting at x -3 gives offset 3, so the part still
    // drawn keeps its place on the screen.
    a_OffsetX = static_cast<int>(clipLeft - left);
    a_OffsetY = static_cast<int>(clipTop - top);
    return true;
}
