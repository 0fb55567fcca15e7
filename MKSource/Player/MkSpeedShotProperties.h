// The nine settings of the hero's shots (plain, power and super), which
// start slowly and speed up: each of those classes holds one static record.
#pragma once

#include <string>

class CMkSpeedShotProperties
{
public:
    // a_ExplosionRadius: the class's default for ExplosionRadius.
    explicit CMkSpeedShotProperties(float a_ExplosionRadius) : m_ExplosionRadius(a_ExplosionRadius) {}

    // Damage, ExplosionRadius, Gravity, MaximumLifeTimeInSeconds,
    // MaximumSpeed, MinimumLifeTimeInSeconds, RechargeTime,
    // SpeedIncreasePerSecond and InitialSpeed in that order, once.
    void Load(const std::string& a_File, const std::string& a_Section);
    int GetRandomLifeTime() const;
    // RechargeTime truncated to whole seconds.
    int GetRechargeSeconds() const { return static_cast<int>(m_RechargeTime); }

    bool m_Loaded = false;
    float m_Damage = 50.0f;
    float m_ExplosionRadius;
    float m_Gravity = 5.0f;
    float m_MaximumLifeTime = 5.0f;
    float m_MaximumSpeed = 1000.0f;
    float m_MinimumLifeTime = 5.0f;
    float m_RechargeTime = 1.0f;
    float m_SpeedIncreasePerSecond = 100.0f;
    float m_InitialSpeed = 25.0f;
};
