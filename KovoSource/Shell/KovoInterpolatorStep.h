// The Step interpolator: each letter holds its value for its share of the cycle.
#pragma once

#include "KovoInterpolator.h"

class CKovoInterpolatorStep : public CKovoInterpolator
{
public:
    using CKovoInterpolator::CKovoInterpolator;

protected:
    float GetFunctionValue(int a_Index) override;
};
