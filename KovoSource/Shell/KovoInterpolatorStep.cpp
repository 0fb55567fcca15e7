// The Step interpolator.
#include "KovoInterpolatorStep.h"

float CKovoInterpolatorStep::GetFunctionValue(int a_Index)
{
    return GetStepValue(a_Index);
}
