/*
 * Steps one channel at a time and moves to the next at each bound; a channel index outside 0..2
 * starts again at 0.
 */
#include "MkCycleColor.h"

#include "MkEffectGeometry.h"

void CMkCycleColor::Step(float a_Rate, int a_StepMs)
{
    if (m_Channel < 0 || m_Channel > 2)
        m_Channel = 0;
    if (StepColor(m_Color[m_Channel], m_Rising, a_Rate, a_StepMs))
        m_Channel = (m_Channel + 1) % 3;
}
