// The Round interpolator: the linear value eased, slow at each letter.
#pragma once

#include "KovoInterpolator.h"

class CKovoInterpolatorRound : public CKovoInterpolator
{
public:
    CKovoInterpolatorRound(const std::string& a_Function, int a_InterpolateTime)
        : CKovoInterpolator(a_Function, a_InterpolateTime)
    {
    }

protected:
    float GetFunctionValue(int a_Index) override;
};
