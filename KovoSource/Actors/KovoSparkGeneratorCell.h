// An animation cell that sprays a burst of sparks out of its context object
// each time it acts: spark number + 1 sparks in random directions, with the
// cell's life time, gravity and (when set) one of its colour pairs, moved
// 200 ms ahead so that they leave as streaks.
#pragma once

#include "KovoAnimationCell.h"

#include "Engine/Engine.h"

#include <string>

class CKovoSparkGeneratorCell : public CKovoAnimationCell
{
public:
    static constexpr int MAX_COLOR_PAIRS = 5;
    // How far each new spark is moved ahead, in ms.
    static constexpr int32_t HEAD_START = 200;

    CKovoSparkGeneratorCell(int32_t a_StartTime, const std::string& a_GameObjectName);

    // An action makes a_Number + 1 sparks; none when it is negative.
    void SetSparkNumber(int32_t a_Number) { m_SparkNumber = a_Number; }
    void SetSpeedFactor(float a_Factor) { m_SpeedFactor = a_Factor; }
    void SetSparkLifeTime(int32_t a_LifeTime) { m_SparkLifeTime = a_LifeTime; }
    void SetSparkGravity(float a_Gravity) { m_SparkGravity = a_Gravity; }
    // Keeps the pair while fewer than MAX_COLOR_PAIRS are set (a sixth is
    // ignored); returns the count.
    int AddColorPair(const geRGBA& a_Start, const geRGBA& a_End);

    int32_t GetSparkNumber() const { return m_SparkNumber; }
    float GetSpeedFactor() const { return m_SpeedFactor; }
    int32_t GetSparkLifeTime() const { return m_SparkLifeTime; }
    float GetSparkGravity() const { return m_SparkGravity; }
    int GetColorPairCount() const { return m_ColorPairCount; }

    void DoOnFrameCall(int32_t a_Time, int32_t a_Step, bool a_FirstCall, CKovoGO* a_Context) override;
    const char* GetClassName() const override { return "CKovoSparkGeneratorCell"; }

private:
    struct ColorPair
    {
        geRGBA Start;
        geRGBA End;
    };

    std::string m_GameObjectName;
    int32_t m_SparkLifeTime = 1000;
    int32_t m_SparkNumber = 1;
    float m_SparkGravity = 9.8f;
    ColorPair m_ColorPairs[MAX_COLOR_PAIRS] = {};
    int m_ColorPairCount = 0;
    float m_SpeedFactor = 10.0f;
};
