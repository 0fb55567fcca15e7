// The interpolator base: letters, position and the shared value formulas.
#include "KovoInterpolator.h"

#include "KovoClock.h"
#include "KovoInterpolatorLinear.h"
#include "KovoInterpolatorRandom.h"
#include "KovoInterpolatorRound.h"
#include "KovoInterpolatorStep.h"
#include "NaloAssert.h"

#include <algorithm>

namespace
{
// The value gap between neighbouring letters: 'a' gives 0 and 'z' gives 25 * 0.04 = 1.
constexpr float LETTER_STEP = 0.04f;
} // namespace

// One pass over the text, so "Ab-c" becomes "abc".
std::string CKovoInterpolator::MakeFunctionValues(const std::string& a_Function)
{
    std::string letters;
    for (const char c : a_Function)
    {
        if (c >= 'a' && c <= 'z')
            letters += c;
        else if (c >= 'A' && c <= 'Z')
            letters += static_cast<char>(c - 'A' + 'a');
    }
    // push_back, not assignment: GCC 12 reports a false -Wrestrict for
    // assigning a literal to this string.
    if (letters.empty())
        letters.push_back('p');
    return letters;
}

// Members are set in declaration order, and m_NumFunctionValues is declared after
// m_FunctionValues, so it counts the finished letters.
CKovoInterpolator::CKovoInterpolator(const std::string& a_Function, int a_InterpolateTime)
    : m_FunctionValues(MakeFunctionValues(a_Function))
    , m_InterpolateTime(std::max(a_InterpolateTime, 1))
    , m_NumFunctionValues(static_cast<int>(m_FunctionValues.size()))
{
    NALO_ASSERT(m_NumFunctionValues > 0);
    // Integer division: 1000 ms over "abc" gives 333 ms per letter, while 2 ms over three letters
    // gives 0, raised to 1.
    m_TimePerValue = std::max(m_InterpolateTime / m_NumFunctionValues, 1);
}

CKovoInterpolator::~CKovoInterpolator() = default;

float CKovoInterpolator::GetValueAndAdvance(int a_Step)
{
    NALO_ASSERT(m_LastTime < m_InterpolateTime);
    // The share of the cycle passed, times the letter count: at 500 of 1000 ms with three letters,
    // 0.5 * 3 = 1.5 truncates to letter 1; the double math keeps the product out of int.
    const int index = static_cast<int>(static_cast<double>(m_LastTime) / m_InterpolateTime *
                                       m_NumFunctionValues);
    NALO_ASSERT(index >= 0 && index < m_NumFunctionValues);
    // Read before the position moves, so the very first call gives the value at time 0.
    const float value = GetFunctionValue(index);
    AdvanceTime(a_Step);
    return value;
}

float CKovoInterpolator::GetValueBetween(int a_Step, float a_A, float a_B)
{
    const float v = GetValueAndAdvance(a_Step);
    return a_A + v * (a_B - a_A);
}

Vec3d CKovoInterpolator::GetVectorBetween(int a_Step, const Vec3d& a_A, const Vec3d& a_B)
{
    const float v = GetValueAndAdvance(a_Step);
    return Vec3d{a_A.x + v * (a_B.x - a_A.x), a_A.y + v * (a_B.y - a_A.y),
                 a_A.z + v * (a_B.z - a_A.z)};
}

// The base gives 0 for every index; each interpolator kind overrides it.
float CKovoInterpolator::GetFunctionValue(int)
{
    return 0.0f;
}

void CKovoInterpolator::AdvanceTime(int a_Step)
{
    PlainAdvance(a_Step);
}

float CKovoInterpolator::GetStepValue(int a_Index) const
{
    NALO_ASSERT(a_Index >= 0 && a_Index < m_NumFunctionValues);
    const int code = static_cast<unsigned char>(m_FunctionValues[a_Index]);
    // 'a' has code 97, so 'p' gives 15 * 0.04 = 0.6.
    return static_cast<float>((code - 97) * LETTER_STEP);
}

double CKovoInterpolator::GetLinearValue(int a_Index) const
{
    NALO_ASSERT(a_Index >= 0 && a_Index < m_NumFunctionValues);
    const double t = CKovoClock::TimeModulo(m_LastTime, m_TimePerValue);
    const double current = static_cast<unsigned char>(m_FunctionValues[a_Index]);
    // The modulo makes the last letter lead back to the first, so the cycle closes without a jump.
    const double next =
        static_cast<unsigned char>(m_FunctionValues[(a_Index + 1) % m_NumFunctionValues]);
    // Halfway through the slot of 'a' before 'c': (0.5 * 2 + 97 - 97) * 0.04 = 0.04.
    return (t / m_TimePerValue * (next - current) + current - 97.0) * LETTER_STEP;
}

void CKovoInterpolator::PlainAdvance(int a_Step)
{
    // 64-bit sum: a huge step must not wrap the position negative.
    m_LastTime = static_cast<int>((static_cast<long long>(m_LastTime) + a_Step) % m_InterpolateTime);
    // C++ % keeps the dividend's sign, so a negative step leaves a negative remainder; adding the
    // cycle length brings it back into 0 to m_InterpolateTime - 1.
    if (m_LastTime < 0)
        m_LastTime += m_InterpolateTime;
}

CKovoInterpolator* CreateInterpolator(int a_Kind, const std::string& a_Function, float a_Time)
{
    // Seconds to whole ms, truncated: 1.5 s gives 1500 and 0.0004 s gives 0, which the constructor
    // raises to 1.
    const int time = static_cast<int>(a_Time * 1000.0);
    switch (a_Kind)
    {
    case 1:
        return new CKovoInterpolatorLinear(a_Function, time);
    case 2:
        return new CKovoInterpolatorRound(a_Function, time);
    case 3:
        return new CKovoInterpolatorRandom(a_Function, time);
    // Kind 0, negative kinds and unknown kinds all become Step.
    default:
        return new CKovoInterpolatorStep(a_Function, time);
    }
}
