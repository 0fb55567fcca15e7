// Interpolators: a value from 0 to 1 that follows a text of letters over
// time, "a" standing for 0 and "z" for 1, repeating every cycle. Owners ask
// once per frame, passing the frame's step, and map the value onto a range.
#pragma once

#include "Engine/Vec3d.h"
#include "NaloObject.h"

#include <string>

class CKovoInterpolator : public CNaloObject
{
public:
    // a_Function is reduced to its letters (upper case counts as lower case,
    // anything else is dropped; nothing left gives "p"); one cycle lasts
    // a_InterpolateTime ms. A time below 1 ms is taken as 1 ms, and each
    // letter lasts at least 1 ms, so no owner's value divides by zero.
    CKovoInterpolator(const std::string& a_Function, int a_InterpolateTime);
    ~CKovoInterpolator() override;

    // The value at the current position, then the position moves on by a_Step.
    float GetValueAndAdvance(int a_Step);
    // a + v * (b - a) with v from GetValueAndAdvance.
    float GetValueBetween(int a_Step, float a_A, float a_B);
    // A + v * (B - A) per component, with one v for all three.
    Vec3d GetVectorBetween(int a_Step, const Vec3d& a_A, const Vec3d& a_B);

    const std::string& GetFunctionValues() const { return m_FunctionValues; }
    int GetInterpolateTime() const { return m_InterpolateTime; }
    int GetLastTime() const { return m_LastTime; }
    int GetNumFunctionValues() const { return m_NumFunctionValues; }

    // Letters of a function text: "a".."z" kept, "A".."Z" lowered, others dropped.
    static std::string MakeFunctionValues(const std::string& a_Function);

protected:
    virtual float GetFunctionValue(int a_Index);
    virtual void AdvanceTime(int a_Step);

    // Letter value of letter a_Index: (code - 97) * 0.04.
    float GetStepValue(int a_Index) const;
    // Moves evenly from letter a_Index's value to the next letter's (the last
    // leads back to the first).
    double GetLinearValue(int a_Index) const;
    void PlainAdvance(int a_Step);

    std::string m_FunctionValues;
    int m_InterpolateTime;
    int m_TimePerValue;
    int m_LastTime = 0;
    int m_NumFunctionValues;
};

// A new interpolator of kind a_Kind (1 Linear, 2 Round, 3 Random, any other
// Step) over a_Time seconds; the caller owns and deletes it.
CKovoInterpolator* CreateInterpolator(int a_Kind, const std::string& a_Function, float a_Time);
