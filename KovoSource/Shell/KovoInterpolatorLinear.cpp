// The Linear interpolator.
#include "KovoInterpolatorLinear.h"

float CKovoInterpolatorLinear::GetFunctionValue(int a_Index)
{
    // Narrows the base's double result to the float interface.
    return static_cast<float>(GetLinearValue(a_Index));
}
