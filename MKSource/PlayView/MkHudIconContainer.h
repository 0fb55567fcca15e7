// A container icon: a row of containers showing the value in halves, cell 0
// full, cell 1 half, cell 2 empty; at most 20 halves (ten containers).
#pragma once

#include "MkHudIconInstance.h"

class CMkHudIconContainer : public CMkHudIconInstance
{
public:
    static constexpr uint32_t MAX_HALVES = 20;

    using CMkHudIconInstance::CMkHudIconInstance;

    void SetValue(float a_Value) override;
    void SetValue(int a_Value) override;
    void SetMax(float a_Max) override;
    void SetMax(int a_Max) override;
    void Draw(IMkHudCanvas& a_Canvas) override;

    uint32_t GetValue() const { return m_Value; }
    uint32_t GetMax() const { return m_Max; }

private:
    uint32_t m_Value = 0;
    uint32_t m_Max = 100;
};
