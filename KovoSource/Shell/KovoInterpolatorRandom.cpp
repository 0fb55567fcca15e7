// The Random interpolator.
#include "KovoInterpolatorRandom.h"

#include "Runtime/PlatformRandom.h"

float CKovoInterpolatorRandom::GetFunctionValue(int a_Index)
{
    return GetStepValue(a_Index);
}

void CKovoInterpolatorRandom::AdvanceTime(int a_Step)
{
    // Turns PlatformRand's result into a share; doubled and applied to a_Step, it sets this
    // frame's stride.
    const float share = static_cast<float>(PlatformRand()) * 3.0518509e-05f;
    PlainAdvance(static_cast<int>(share * 2.0f * static_cast<float>(a_Step)));
}
