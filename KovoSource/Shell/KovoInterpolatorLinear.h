// The Linear interpolator: moves evenly from each letter to the next.
#pragma once

#include "KovoInterpolator.h"

class CKovoInterpolatorLinear : public CKovoInterpolator
{
public:
    CKovoInterpolatorLinear(const std::string& a_Function, int a_InterpolateTime)
        : CKovoInterpolator(a_Function, a_InterpolateTime)
    {
    }

protected:
    float GetFunctionValue(int a_Index) override;
};
