// One moving, fading point of the game's own effects. Not a game object: an
// effect embeds a fixed pool of them, launches them, updates the live ones
// every frame and draws them itself. Three motion models: free flight with
// a constant acceleration, optional swing, collisions and bounces; steering
// along path points and hovering at the last one; orbiting a centre.
#pragma once

#include "KovoLifeTime.h"

#include "Engine/Vec3d.h"

#include <cstddef>
#include <string>

class CKovoGO;

// Half the particle's size on each axis times this is its collision box.
constexpr float PARTICLE_BOX_SCALE = 0.16f;

class CMkParticle
{
public:
    enum
    {
        PMODE_PATH = 0,
        PMODE_FLIGHT = 1,
        PMODE_ORBIT = 2
    };

    // Every launch parameter of Init, in one record.
    struct CLaunch
    {
        Vec3d m_Position = {0.0f, 0.0f, 0.0f};
        Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};
        float m_LifeSeconds = 0.0f;
        float m_SteerStrength = 0.0f;
        const Vec3d* m_PathPoints = nullptr;
        int m_PathPointCount = 0;
        int m_MotionMode = PMODE_FLIGHT;
        Vec3d m_Acceleration = {0.0f, 0.0f, 0.0f};
        float m_AlphaStart = 0.0f;
        float m_AlphaEnd = 0.0f;
        float m_FadeSeconds = 0.0f;
        float m_HoldSeconds = 0.0f;
        bool m_Collide = false;
        Vec3d m_Size = {0.0f, 0.0f, 0.0f};
        bool m_FadeWhenResting = false;
        bool m_Swing = false;
        float m_OrbitSeconds = 0.0f;
        float m_OrbitRadiusStart = 0.0f;
        float m_OrbitRadiusEnd = 0.0f;
        float m_OrbitAngularSpeed = 0.0f;
        int m_OrbitAxis = 1;
        Vec3d m_OrbitCenter = {0.0f, 0.0f, 0.0f};
        Vec3d m_OrbitTilt = {0.0f, 0.0f, 0.0f};
        float m_OrbitStartAngle = 0.0f;
    };

    CMkParticle() = default;
    CMkParticle(const std::string& a_Name, CKovoGO* a_Owner);
    CMkParticle(const CMkParticle&) = default;
    CMkParticle& operator=(const CMkParticle&) = default;
    virtual ~CMkParticle() = default;

    // The name plays no part.
    void SetOwner(const std::string& a_Name, CKovoGO* a_Owner);
    void Reset();
    // Sets the launch parameters; the particle is left inactive. Damping,
    // reflection, restitution, the actor test and hovering keep their values.
    void Init(const CLaunch& a_Launch);
    // Null clears the path. A count of 0 or less leaves the path modes with
    // no point to steer to: the particle then ends as if it had no path.
    void SetPath(const Vec3d* a_Points, int a_Count);

    // Nothing while active; otherwise active and moving from the start
    // velocity and alpha (the position stays as it is).
    void Start();
    // Active and moving again; alpha, velocity and position stay.
    void Restart();
    void ResetTimers();

    // Slots in order: one step of free flight, the frame update, the box.
    virtual void Move(int a_StepMs);
    virtual void Update(int a_Now, int a_StepMs);
    // Debugging aid: the collision box as lines, in the owner's world.
    virtual void RenderBox();

    int GetAlpha() const { return m_Alpha; }
    bool IsActive() const { return m_Active; }
    // How many of an effect's particles are in flight.
    template <size_t N>
    static int CountActive(const CMkParticle (&a_Particles)[N])
    {
        int count = 0;
        for (const CMkParticle& particle : a_Particles)
            count += particle.IsActive() ? 1 : 0;
        return count;
    }
    float GetLifeFraction() const { return m_LifeTime.GetFraction(); }

    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    Vec3d m_Velocity = {0.0f, 0.0f, 0.0f};
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};
    float m_SteerStrength = 0.0f;
    Vec3d m_SteerAcceleration = {0.0f, 0.0f, 0.0f};
    const Vec3d* m_PathPoints = nullptr;
    int m_PathPointCount = 0;
    int m_PathIndex = 0;
    int m_MotionMode = PMODE_FLIGHT;
    bool m_HasPath = false;
    Vec3d m_Acceleration = {0.0f, 0.0f, 0.0f};
    bool m_Active = false;
    int m_Alpha = 0;
    bool m_Fading = false;
    bool m_Moving = false;
    bool m_CollideActors = true;
    float m_AlphaStart = 0.0f;
    float m_AlphaEnd = 0.0f;
    CKovoLifeTime m_FadeTime{KOVOTIME_NONE};
    // Used only from 0 up to (not including) 1.
    float m_Damping = 2120.0f;
    bool m_Collide = false;
    CKovoGO* m_Owner = nullptr;
    Vec3d m_Size = {0.0f, 0.0f, 0.0f};
    float m_Reflection = 2.0f;
    float m_Restitution = 1.0f;
    int m_BounceCount = 0;
    bool m_FadeWhenResting = false;
    float m_FadeSeconds = 0.0f;
    float m_LifeSeconds = 0.0f;
    float m_LifeMs = 0.0f;
    float m_ArriveRadius = 0.0f;
    bool m_Swing = false;
    bool m_SwingUp = false;
    float m_SwingValue = 0.0f;
    CKovoLifeTime m_HoldTime{KOVOTIME_NONE};
    float m_HoldSeconds = 0.0f;
    float m_HoldMs = 0.0f;
    bool m_HoverAtEnd = true;
    CKovoLifeTime m_OrbitTime{KOVOTIME_NONE};
    float m_OrbitSeconds = 0.0f;
    float m_OrbitMs = 0.0f;
    float m_OrbitRadiusStart = 0.0f;
    float m_OrbitRadiusEnd = 0.0f;
    float m_OrbitAngle = 0.0f;
    float m_OrbitAngularSpeed = 0.0f;
    int m_OrbitAxis = 1;
    Vec3d m_OrbitCenter = {0.0f, 0.0f, 0.0f};
    Vec3d m_OrbitTilt = {0.0f, 0.0f, 0.0f};
    float m_OrbitStartAngle = 0.0f;
    Vec3d m_StartVelocity = {0.0f, 0.0f, 0.0f};

private:
    void FollowPath(int a_StepMs);
    void HoverAtEnd(int a_StepMs);
    void Orbit(int a_Now, int a_StepMs);
    // The path modes' common step: the steering acceleration applied.
    void Steer(float a_Seconds);
    void Collide(Vec3d& a_Velocity, Vec3d& a_NewPosition);
};

// The swing's step: fastest through the centre of min..max, slower toward
// the ends, with an extra 0.2 times the speed in the outer 30 percent.
float SwingStep(float a_Max, float a_Min, float a_Speed, float a_Seconds, float a_Value);
