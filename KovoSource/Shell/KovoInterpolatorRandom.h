// The Random interpolator: step values, reached by random strides that
// average the frame step (between 0 and twice it).
#pragma once

#include "KovoInterpolator.h"

class CKovoInterpolatorRandom : public CKovoInterpolator
{
public:
    using CKovoInterpolator::CKovoInterpolator;

protected:
    float GetFunctionValue(int a_Index) override;
    void AdvanceTime(int a_Step) override;
};
