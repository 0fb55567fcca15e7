// An animation icon: one cell of a strip, chosen by the value and limited to
// the last of its cell count.
#pragma once

#include "MkHudIconInstance.h"

class CMkHudIconAnimation : public CMkHudIconInstance
{
public:
    using CMkHudIconInstance::CMkHudIconInstance;

    void SetValue(float a_Value) override;
    void SetValue(int a_Value) override;
    void SetMax(float a_Max) override;
    void SetMax(int a_Max) override;
    void Draw(IMkHudCanvas& a_Canvas) override;

    uint32_t GetCell() const { return m_Cell; }

private:
    uint32_t m_Cell = 0;
    uint32_t m_CellCount = 0;
};
