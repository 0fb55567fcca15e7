// One drop of ooze: a 3D sprite that falls under gravity until it meets the
// world, where it leaves a small puff of green smoke and disappears. A drop
// that meets nothing ends after MAX_FALL_TIME of falling.
#pragma once

#include "Kovo3DSprite.h"
#include "KovoLifeTime.h"

#include "Engine/Vec3d.h"

class CKovoOozeDrop : public CKovo3DSprite
{
public:
    // Gravity in metres per second squared; 32 world units to the metre.
    static constexpr float DEFAULT_GRAVITY = 9.8f;
    // Longest fall in ms: a drop over a hole in the level ends here.
    static constexpr int MAX_FALL_TIME = 10000;
    // Inconsistent hits reported in a run, at most.
    static constexpr int MAX_REPORTS = 9;

    explicit CKovoOozeDrop(const std::string& a_Name);
    ~CKovoOozeDrop() override;

    // Drops are never found by name.
    bool IsFindableByName() override { return false; }

    const Vec3d& GetVelocity() const { return m_Velocity; }
    void SetGravity(float a_Gravity) { m_Gravity = a_Gravity; }
    float GetGravity() const { return m_Gravity; }

protected:
    // Falls and tests its path; the sprite's own life time plays no part.
    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;

private:
    void Splash(const Vec3d& a_Start, const Vec3d& a_End, const Vec3d& a_Impact);

    Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};
    float m_Gravity = DEFAULT_GRAVITY;
    CKovoLifeTime m_FallTime{MAX_FALL_TIME};
};
