// The Step interpolator: each letter holds its value for its share of the cycle.
#pragma once

#include "KovoInterpolator.h"

class CKovoInterpolatorStep : public CKovoInterpolator
{
public:
    CKovoInterpolatorStep(const std::string& a_Function, int a_InterpolateTime)
        : CKovoInterpolator(a_Function, a_InterpolateTime)
    {
    }

protected:
    float GetFunctionValue(int a_Index) override;
};
