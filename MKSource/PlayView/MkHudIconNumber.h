// A number icon: the decimal digits of its value side by side, cell d of the
// sheet for digit d.
#pragma once

#include "MkHudIconInstance.h"

class CMkHudIconNumber : public CMkHudIconInstance
{
public:
    using CMkHudIconInstance::CMkHudIconInstance;

    void SetValue(float a_Value) override;
    void SetValue(int a_Value) override;
    // A number has no maximum.
    void Draw(IMkHudCanvas& a_Canvas) override;

    int GetValue() const { return m_Value; }

private:
    int m_Value = 0;
};
