// The particle record without a world: launches, the alpha fade, path
// steering, hovering, orbits, swing, and paths without points.
#include "MkParticle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Builds the launch each test starts from: flight mode, a start alpha of 100 and a size of 20 on
// each axis. GetAlpha reads a start alpha of 100 back as 255 and 50 as 127, so the launch alpha is
// on a 0 to 100 scale.
CMkParticle::CLaunch Flight()
{
    CMkParticle::CLaunch launch;
    launch.m_MotionMode = CMkParticle::PMODE_FLIGHT;
    launch.m_AlphaStart = 100.0f;
    launch.m_Size = Vec3d{20.0f, 20.0f, 20.0f};
    return launch;
}

// Euclidean length, used to check the speed cap and the orbit's end radius.
float Length(const Vec3d& a_V) { return std::sqrt(a_V.x * a_V.x + a_V.y * a_V.y + a_V.z * a_V.z); }
} // namespace

TEST(MkParticle, StartLaunchesOnceAndRestartKeepsAlphaVelocityAndPosition)
{
    CMkParticle particle;
    CMkParticle::CLaunch launch = Flight();
    launch.m_Velocity = Vec3d{10.0f, 0.0f, 0.0f};
    launch.m_AlphaStart = 50.0f;
    particle.Init(launch);
    EXPECT_FALSE(particle.m_Active);
    // 50 on the 0 to 100 scale is 127.5 of 255, which reads back as 127.
    EXPECT_EQ(particle.GetAlpha(), 127);
    particle.Start();
    EXPECT_TRUE(particle.m_Active);
    EXPECT_TRUE(particle.m_Moving);
    EXPECT_EQ(particle.m_Velocity.x, 10.0f);
    // A second start changes nothing.
    particle.m_Velocity = Vec3d{1.0f, 2.0f, 3.0f};
    // m_Alpha holds the 0 to 255 value that GetAlpha returns, so setting it to 9 shows whether
    // Start or Restart resets it.
    particle.m_Alpha = 9;
    particle.Start();
    EXPECT_EQ(particle.m_Velocity.y, 2.0f);
    EXPECT_EQ(particle.GetAlpha(), 9);
    // Stopping the particle and moving it by hand shows that Restart sets m_Moving again but
    // leaves the position where it was put.
    particle.m_Moving = false;
    particle.m_Position = Vec3d{4.0f, 5.0f, 6.0f};
    particle.Restart();
    EXPECT_TRUE(particle.m_Moving);
    EXPECT_EQ(particle.GetAlpha(), 9);
    EXPECT_EQ(particle.m_Velocity.y, 2.0f);
    EXPECT_EQ(particle.m_Position.z, 6.0f);
}

TEST(MkParticle, HoldsThenFadesAndTheFadeStartsOverWhileItLives)
{
    CMkParticle particle;
    CMkParticle::CLaunch launch = Flight();
    launch.m_AlphaStart = 100.0f;
    launch.m_AlphaEnd = 0.0f;
    launch.m_HoldSeconds = 0.1f;
    launch.m_FadeSeconds = 1.0f;
    particle.Init(launch);
    particle.Start();
    // The clock starts at 1000, not 0; the 0.1 s hold and the 1 s fade count from the first
    // Update, not from zero.
    int now = 1000;
    particle.Update(now, 20); // the timers start
    EXPECT_EQ(particle.GetAlpha(), 255);
    now += 120;
    particle.Update(now, 20); // the hold is over: the fade is made
    EXPECT_TRUE(particle.m_Fading);
    EXPECT_EQ(particle.GetAlpha(), 255);
    particle.Update(now, 0); // the fade starts
    now += 500;
    particle.Update(now, 20);
    // Halfway through a 1000 ms fade from 255 to 0: 255 - 0.5 × 255 = 127.5, so 127 within 1.
    EXPECT_NEAR(particle.GetAlpha(), 127, 1);
    // 500 + 501 = 1001 ms, just past the 1000 ms fade, so the fade has ended on the end value.
    now += 501;
    particle.Update(now, 20);
    EXPECT_FALSE(particle.m_Fading);
    EXPECT_EQ(particle.GetAlpha(), 0);
    // The hold stays over: the next frames fade again from the start value.
    particle.Update(now + 20, 20);
    particle.Update(now + 40, 20);
    EXPECT_TRUE(particle.m_Fading);
    EXPECT_EQ(particle.GetAlpha(), 255);
}

TEST(MkParticle, TimesOfZeroOrLessAreUnlimited)
{
    CMkParticle particle;
    CMkParticle::CLaunch launch = Flight();
    launch.m_LifeSeconds = -1.0f;
    launch.m_HoldSeconds = 0.0f;
    launch.m_FadeSeconds = 1.0f;
    launch.m_AlphaEnd = 0.0f;
    particle.Init(launch);
    particle.Start();
    // 100 updates of 1000 ms make 100 s; with a life of -1 and a hold of 0, the particle stays
    // active and the fade never begins.
    for (int now = 0; now < 100000; now += 1000)
        particle.Update(now, 1000);
    EXPECT_TRUE(particle.m_Active);
    EXPECT_FALSE(particle.m_Fading);
    EXPECT_EQ(particle.GetAlpha(), 255);
    // A life of 0.5 s ends after its time.
    launch.m_LifeSeconds = 0.5f;
    particle.Init(launch);
    particle.Start();
    particle.Update(0, 20);
    // At exactly 500 ms the 0.5 s life has not ended; one more millisecond ends it.
    particle.Update(500, 20);
    EXPECT_TRUE(particle.m_Active);
    particle.Update(501, 20);
    EXPECT_FALSE(particle.m_Active);
}

TEST(MkParticle, PathPullGrowsWithTheSquareOfTheDistanceUpToTheCap)
{
    const struct
    {
        float distance;
        float strength;
    } cases[] = {{10.0f, 0.6f}, {100.0f, 60.0f}, {182.0f, 198.744f}, {200.0f, 200.0f}, {5000.0f, 200.0f}};
    for (const auto& c : cases)
    {
        // The second point lies 500 units past the first, so the first Update steers only toward
        // point 0.
        const Vec3d points[2] = {{c.distance, 0.0f, 0.0f}, {c.distance + 500.0f, 0.0f, 0.0f}};
        CMkParticle particle;
        CMkParticle::CLaunch launch = Flight();
        launch.m_MotionMode = CMkParticle::PMODE_PATH;
        launch.m_PathPoints = points;
        launch.m_PathPointCount = 2;
        particle.Init(launch);
        particle.Start();
        particle.Update(0, 20);
        SCOPED_TRACE(c.distance);
        // The tolerance is 0.1 percent of the expected strength, and the arrive radius stays 20
        // for every distance.
        EXPECT_NEAR(particle.m_SteerStrength, c.strength, 1e-3f * c.strength);
        EXPECT_EQ(particle.m_ArriveRadius, 20.0f);
        // The pull points at the path point; the speed stays at most 75.
        EXPECT_GT(particle.m_Velocity.x, 0.0f);
        EXPECT_LE(Length(particle.m_Velocity), 75.0f + 1e-3f);
    }
}

TEST(MkParticle, PathMovesOnNearAPointStopsAtTheLastAndHovers)
{
    const Vec3d points[2] = {{10.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 0.0f}};
    CMkParticle particle;
    CMkParticle::CLaunch launch = Flight();
    launch.m_MotionMode = CMkParticle::PMODE_PATH;
    launch.m_PathPoints = points;
    launch.m_PathPointCount = 2;
    particle.Init(launch);
    particle.Start();
    particle.Update(0, 20);
    // Point 0 lies 10 units along x, inside the arrive radius of 20, so the first Update already
    // moves on to index 1.
    EXPECT_EQ(particle.m_PathIndex, 1);
    int now = 0;
    // At most 3000 frames of 20 ms, 60 s in all, to reach the last point and stop.
    for (int i = 0; i < 3000 && particle.m_Moving; ++i)
        particle.Update(now += 20, 20);
    EXPECT_FALSE(particle.m_Moving);
    EXPECT_TRUE(particle.m_Active);
    // Hovering drifts about the last point, offset by (14, 14, 0).
    for (int i = 0; i < 2000; ++i)
        particle.Update(now += 20, 20);
    // After 40 s more of hovering, the particle is still within 60 units of the hover spot on x
    // and y.
    EXPECT_LT(std::abs(particle.m_Position.x - 60.0f), 60.0f);
    EXPECT_LT(std::abs(particle.m_Position.y - 14.0f), 60.0f);
}

TEST(MkParticle, APathWithoutPointsNeverReadsOutsideAndEnds)
{
    const Vec3d point = {10.0f, 0.0f, 0.0f};
    // A count of zero and negative counts are all treated as no path.
    for (int count : {0, -1, -100})
    {
        CMkParticle particle;
        CMkParticle::CLaunch launch = Flight();
        launch.m_MotionMode = CMkParticle::PMODE_PATH;
        launch.m_PathPoints = &point;
        launch.m_PathPointCount = count;
        particle.Init(launch);
        EXPECT_FALSE(particle.m_HasPath);
        particle.Start();
        particle.Update(0, 20);
        SCOPED_TRACE(count);
        EXPECT_FALSE(particle.m_Active);
        // Hovering without a path ends it the same way.
        particle.SetPath(&point, count);
        particle.Restart();
        // Clearing m_Moving makes the next Update hover, and with no path that ends the particle.
        particle.m_Moving = false;
        particle.Update(20, 20);
        EXPECT_FALSE(particle.m_Active);
    }
}

TEST(MkParticle, OrbitsChangeTheRadiusOverTheOrbitTimeAndGoOnAtTheEndRadius)
{
    CMkParticle particle;
    CMkParticle::CLaunch launch = Flight();
    launch.m_MotionMode = CMkParticle::PMODE_ORBIT;
    launch.m_OrbitSeconds = 1.0f;
    launch.m_OrbitRadiusStart = 30.0f;
    launch.m_OrbitRadiusEnd = 10.0f;
    launch.m_OrbitAngularSpeed = 2.0f * std::numbers::pi_v<float>;
    launch.m_OrbitCenter = Vec3d{100.0f, 50.0f, 0.0f};
    particle.Init(launch);
    particle.Start();
    // With no time passed, the particle sits at the start radius: 100 + 30 = 130 on x.
    particle.Update(0, 0);
    EXPECT_NEAR(particle.m_Position.x, 130.0f, 1e-3f);
    particle.Update(500, 500); // half a turn about Y, radius 20
    // x is 100 - 20 = 80, and y keeps the centre's 50.
    EXPECT_NEAR(particle.m_Position.x, 80.0f, 1e-3f);
    EXPECT_NEAR(particle.m_Position.y, 50.0f, 1e-3f);
    particle.Update(1001, 501);
    // 1001 ms is past the 1 s orbit time, so m_Moving is cleared. A later Update still keeps the
    // particle at the end radius of 10 about the centre in the XZ plane.
    EXPECT_FALSE(particle.m_Moving);
    particle.Update(1501, 500);
    EXPECT_NEAR(Length(Vec3d{particle.m_Position.x - 100.0f, 0.0f, particle.m_Position.z}), 10.0f, 1e-3f);
    // Mode 5 flies like mode 1.
    CMkParticle flying;
    CMkParticle::CLaunch fly = Flight();
    fly.m_MotionMode = 5;
    fly.m_Velocity = Vec3d{100.0f, 0.0f, 0.0f};
    flying.Init(fly);
    flying.Start();
    flying.Update(0, 100);
    // 100 units a second for 100 ms moves it 10 units along x.
    EXPECT_NEAR(flying.m_Position.x, 10.0f, 1e-4f);
}

TEST(MkParticle, BothOrbitTiltAnglesTurnAboutX)
{
    auto place = [](Vec3d a_Tilt) {
        CMkParticle particle;
        CMkParticle::CLaunch launch = Flight();
        launch.m_MotionMode = CMkParticle::PMODE_ORBIT;
        launch.m_OrbitRadiusStart = 10.0f;
        launch.m_OrbitAxis = 0;
        launch.m_OrbitTilt = a_Tilt;
        particle.Init(launch);
        particle.Start();
        particle.Update(0, 0);
        return particle.m_Position;
    };
    // 0.3 + 0.2 gives the same place as 0.5 alone, and the z tilt of 0.7 changes nothing with axis
    // 0.
    const Vec3d split = place(Vec3d{0.3f, 0.2f, 0.7f});
    const Vec3d whole = place(Vec3d{0.5f, 0.0f, 0.0f});
    EXPECT_NEAR(split.x, whole.x, 1e-4f);
    EXPECT_NEAR(split.y, whole.y, 1e-4f);
    EXPECT_NEAR(split.z, whole.z, 1e-4f);
    // The expected y is 10 × cos 0.5, about 8.776.
    EXPECT_NEAR(whole.y, 10.0f * std::cos(0.5f), 1e-4f);
}

TEST(MkParticle, FreeFlightAcceleratesDampsAndSwings)
{
    CMkParticle particle;
    CMkParticle::CLaunch launch = Flight();
    launch.m_Acceleration = Vec3d{0.0f, -10.0f, 0.0f};
    particle.Init(launch);
    particle.Start();
    particle.Update(0, 100);
    // 32 times the acceleration per second.
    EXPECT_NEAR(particle.m_Velocity.y, -32.0f, 1e-4f);
    // -10 × 32 × 0.1 s = -32 for the velocity, and the position moves by that new velocity times
    // 0.1 s, giving -3.2.
    EXPECT_NEAR(particle.m_Position.y, -3.2f, 1e-4f);
    particle.m_Velocity = Vec3d{100.0f, 0.0f, 0.0f};
    particle.m_Acceleration = Vec3d{0.0f, 0.0f, 0.0f};
    particle.m_Damping = 0.5f;
    particle.Update(100, 100);
    // This matches the speed scaled by 1 - damping × seconds: 100 × (1 - 0.5 × 0.1) = 95.
    EXPECT_NEAR(particle.m_Velocity.x, 95.0f, 1e-3f);
    // With y the largest part, the swing is added to x and to z.
    CMkParticle swinging;
    // The launch still carries the acceleration of -10 on y, so y is the largest part of the
    // velocity after the first Update.
    launch.m_Swing = true;
    swinging.Init(launch);
    swinging.Start();
    swinging.Update(0, 100);
    EXPECT_GT(swinging.m_SwingValue, 0.0f);
    EXPECT_GT(swinging.m_Velocity.x, 0.0f);
    EXPECT_NEAR(swinging.m_Velocity.x, swinging.m_Velocity.z, 1e-5f);
    // The two calls differ only in the last argument, 0 and 0.8, and expect 2 and 0.4.
    EXPECT_NEAR(SwingStep(0.8f, -0.8f, 2.0f, 1.0f, 0.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(SwingStep(0.8f, -0.8f, 2.0f, 1.0f, 0.8f), 0.4f, 1e-5f);
}
