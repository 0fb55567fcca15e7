// One icon definition of HudIcon.INI: a bitmap sheet cut into equal cells,
// row by row from a base pixel, and the kind of icon that uses it.
#pragma once

#include "KovoBitmap.h"

#include "NaloRCPointer.h"

#include <cstdint>
#include <string>

class CMkHudIconDef
{
public:
    // The kinds of Type.
    enum Kind
    {
        KIND_NONE,
        KIND_PLAIN,
        KIND_NUMBER,
        KIND_ANIMATION,
        KIND_CONTAINER
    };
    // Base pixels and cell sizes beyond this are refused as data faults: no
    // sheet is that large, and the cell arithmetic stays far from overflow.
    static constexpr int MAX_PIXELS = 65535;

    Kind GetKind() const;
    // Whether the kind draws more cells than cell 0 (these need TotalPerLine).
    bool NeedsCells() const;

    // The part of cell a_Cell that lies on the sheet, and its offset from the
    // cell's top left corner; false when no pixel of it does (or the sheet
    // is not loaded). Cell 0 is the base rectangle whatever TotalPerLine.
    bool GetCellSource(uint32_t a_Cell, geRect& a_Source, int& a_OffsetX, int& a_OffsetY) const;

    std::string m_Name;
    std::string m_BitMap;
    std::string m_AlphaBitMap;
    CNaloRCPointer<CKovoBitmap> m_Bitmap;
    int m_BaseX = 0;
    int m_BaseY = 0;
    int m_SizeX = 0;
    int m_SizeY = 0;
    int m_TotalPerLine = 0;
    int m_Total = 0;
    int m_Type = 0;
    // Set when the reader found values it cannot draw with (reported then);
    // no icon is made on such a definition.
    bool m_Broken = false;
    // A cell off the sheet is reported once per definition.
    mutable bool m_ReportedOffSheet = false;
};
