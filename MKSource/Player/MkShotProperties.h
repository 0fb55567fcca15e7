// The common settings record of most projectile kinds: each kind holds one
// static record, read from its section at the kind's first launch and kept
// for the run (a later change of difficulty does not reload it).
#pragma once

#include <string>

class CMkShotProperties
{
public:
    virtual ~CMkShotProperties() = default;

    // Reads Damage, Gravity, MaximumLifeTimeInSeconds,
    // MinimumLifeTimeInSeconds, InitialSpeed and Size in that order, once.
    virtual void Load(const std::string& a_File, const std::string& a_Section);

    // A life time for one projectile, ms, drawn between the two bounds.
    int GetRandomLifeTime() const;

    bool m_Loaded = false;
    float m_Damage = 5.0f;
    float m_Gravity = 5.0f;
    float m_MaximumLifeTime = 5.0f;
    float m_MinimumLifeTime = 5.0f;
    float m_InitialSpeed = 250.0f;
    float m_Size = 0.8f;
};
