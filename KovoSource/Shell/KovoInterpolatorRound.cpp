// The Round interpolator.
#include "KovoInterpolatorRound.h"

#include <cmath>

float CKovoInterpolatorRound::GetFunctionValue(int a_Index)
{
    // 3.1416 rather than a precise pi: the eased curve the lights were tuned with.
    const double linear = GetLinearValue(a_Index);
    return static_cast<float>((std::cos((linear + 1.0) * 3.1416) + 1.0) * 0.5);
}
