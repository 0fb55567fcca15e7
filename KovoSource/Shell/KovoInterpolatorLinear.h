// The Linear interpolator: moves evenly from each letter to the next.
#pragma once

#include "KovoInterpolator.h"

class CKovoInterpolatorLinear : public CKovoInterpolator
{
public:
    using CKovoInterpolator::CKovoInterpolator;

protected:
    float GetFunctionValue(int a_Index) override;
};
