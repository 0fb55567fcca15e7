// The Round interpolator: the linear value eased, slow at each letter.
#pragma once

#include "KovoInterpolator.h"

class CKovoInterpolatorRound : public CKovoInterpolator
{
public:
    using CKovoInterpolator::CKovoInterpolator;

protected:
    float GetFunctionValue(int a_Index) override;
};
