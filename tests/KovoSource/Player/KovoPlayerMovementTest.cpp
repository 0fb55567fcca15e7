// The player in a generated level under scripted input: the start at the
// PlayerStart, walking, climbing a step, walking off a ledge into a fall,
// the landing with its sound and damage, sliding along a wall, jumping, the
// way-point claim and the camera that follows.
#include "PlayerTestSupport.h"

#include "KovoPlayerDebug.h"
#include "KovoEngine.h"
#include "KovoWayPointSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace playertest;

namespace
{
constexpr float c_EyeHeight = 54.08f;
// sqrt(2 x jump height 51.2 x gravitation 800)
const float c_JumpSpeed = std::sqrt(2.0f * 51.2f * 800.0f);

CKovoWayPoint* WayPoint(CKovoSubLevel& a_SubLevel, const char* a_Name)
{
    return a_SubLevel.GetWayPointSystem()->FindWayPoint(a_Name);
}
} // namespace

TEST_F(PlayerTest, WalksClimbsAStepFallsOffALedgeAndLandsWithTheFormulas)
{
    Load(c_Hall);
    EXPECT_NEAR(m_Player->GetPosition().x, 64.0f, 1e-4f);
    EXPECT_NEAR(m_Player->GetPosition().y, c_EyeHeight, 1e-4f);
    EXPECT_NEAR(m_Player->GetPosition().z, 128.0f, 1e-4f);
    EXPECT_NEAR(m_Player->GetJumpSpeed(), c_JumpSpeed, 1e-3f);

    // Forward, facing +x (the start's heading): running at 240 units a second.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    Frame();
    EXPECT_EQ(m_Player->GetMoveState(), PMS_WALKING);
    EXPECT_NEAR(m_Player->GetPosition().x, 64.0f + 240.0f * 0.02f, 0.01f);
    EXPECT_NEAR(m_Player->GetPosition().y, c_EyeHeight, 0.5f);
    EXPECT_NEAR(m_Player->GetCurrentSpeed().x, 240.0f, 1e-3f);
    // The camera stands at the eye, moved back by half the box depth.
    const Xform& view = m_Camera->GetTransform();
    EXPECT_NEAR(view.Translation.x, m_Player->GetPosition().x - 0.39f * 32.0f, 0.01f);
    EXPECT_NEAR(view.Translation.y, m_Player->GetPosition().y, 0.01f);
    // The way point beside the start is claimed.
    CKovoWayPoint* near = WayPoint(*m_SubLevel, "Near");
    CKovoWayPoint* top = WayPoint(*m_SubLevel, "Top");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(m_Player->GetOccupiedWayPointId(), near->GetWayPointId());
    EXPECT_EQ(near->GetNumberOfCursors(), 1);

    // The step at x = 512: stepping up, then walking on top of it.
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_STEPPING_UP; }));
    EXPECT_LT(m_Player->GetPosition().x, 512.0f);
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_WALKING; }));
    Frame();
    EXPECT_NEAR(m_Player->GetPosition().y, 16.0f + c_EyeHeight, 0.5f);
    EXPECT_GT(m_Player->GetPosition().x, 512.0f - 0.39f * 32.0f);
    // On the step the claim moves to the way point there.
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetOccupiedWayPointId() == top->GetWayPointId(); }));
    EXPECT_EQ(near->GetNumberOfCursors(), 0);
    EXPECT_EQ(top->GetNumberOfCursors(), 1);

    // Off the ledge at x = 768: falling with the input's velocity kept and
    // a downward start speed of the walking side speed.
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_JUMPING; }));
    EXPECT_FLOAT_EQ(m_Player->GetVelocity().y, -64.0f);
    EXPECT_NEAR(m_Player->GetVelocity().x, 240.0f, 1e-3f);
    EXPECT_TRUE(m_Player->SoundsOf("MkJump1.wav").empty()); // a fall without jumping is silent

    float lastVelocity = m_Player->GetVelocity().y;
    for (int i = 0; i < 200 && m_Player->GetMoveState() == PMS_JUMPING; ++i)
    {
        lastVelocity = m_Player->GetVelocity().y;
        Frame();
    }
    ASSERT_EQ(m_Player->GetMoveState(), PMS_WALKING);
    EXPECT_NEAR(m_Player->GetPosition().y, -384.0f + c_EyeHeight, 0.5f);
    EXPECT_EQ(m_Player->GetVelocity().y, 0.0f);

    // Impact speed = -(landing factor x velocity); above twice the jump
    // speed the landing damages (f - 1) x 100 and plays at volume 1.
    const float impact = -(m_Player->GetLandingFactor() * (lastVelocity - 800.0f * 0.02f));
    const float f = impact / (2.0f * c_JumpSpeed);
    ASSERT_GT(f, 1.0f);
    const std::vector<PlayedSound> landings = m_Player->SoundsOf("mkland1.wav");
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_FLOAT_EQ(landings[0].m_Volume, 1.0f);
    ASSERT_EQ(m_Player->Properties().m_Changed.size(), 1u);
    EXPECT_NEAR(m_Player->Properties().m_Changed[0], -(f - 1.0f) * 100.0f, 0.01f);
    // The damage plays a pain sound.
    EXPECT_EQ(m_Player->SoundsOf(f - 1.0f >= 0.4f ? "MkGen3.wav" : (f - 1.0f >= 0.1f ? "Mkgen2.wav" : "Mkgen1.wav")).size(),
              1u);
    // The looping sound started once with the first frame.
    const std::vector<PlayedSound> loops = m_Player->SoundsOf("empty.wav");
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_TRUE(loops[0].m_Loop);
}

// The player starts 4 units above the floor and falls onto it first.
const char* const c_Room = "room 0 0 0 512 256 512\nstart 256 4 256\n";

TEST_F(PlayerTest, AJumpInPlaceLandsBelowTheDamageWithTheVolumeOfTheImpact)
{
    Load(c_Room);
    Frame();
    ASSERT_EQ(m_Player->GetMoveState(), PMS_JUMPING);
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_WALKING; }));
    m_Player->m_Sounds.clear();
    Frame();
    const float floorEye = m_Player->GetPosition().y;
    EXPECT_EQ(m_Player->GetMoveState(), PMS_WALKING);
    m_Player->Input().m_Jump = true;
    Frame();
    m_Player->Input().m_Jump = false;
    ASSERT_EQ(m_Player->GetMoveState(), PMS_JUMPING);
    ASSERT_EQ(m_Player->SoundsOf("MkJump1.wav").size(), 1u);
    float lastVelocity = m_Player->GetVelocity().y;
    EXPECT_NEAR(lastVelocity, c_JumpSpeed, 1e-3f);
    float highest = m_Player->GetPosition().y;
    for (int i = 0; i < 200 && m_Player->GetMoveState() == PMS_JUMPING; ++i)
    {
        lastVelocity = m_Player->GetVelocity().y;
        Frame();
        highest = std::max(highest, m_Player->GetPosition().y);
    }
    ASSERT_EQ(m_Player->GetMoveState(), PMS_WALKING);
    EXPECT_NEAR(highest, floorEye + 51.2f, 3.0f);
    const float impact = -(m_Player->GetLandingFactor() * (lastVelocity - 800.0f * 0.02f));
    const std::vector<PlayedSound> landings = m_Player->SoundsOf("mkland1.wav");
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_NEAR(landings[0].m_Volume, impact / (2.0f * c_JumpSpeed), 1e-4f);
    EXPECT_LT(landings[0].m_Volume, 1.0f);
    EXPECT_TRUE(m_Player->Properties().m_Changed.empty());
}

TEST_F(PlayerTest, SlidesAlongAWallItWalksIntoAtAnAngle)
{
    Load("room 0 0 0 1024 256 512\nstart 256 0 400 -2.3561945\n");
    // Forward at 45 degrees between +x and +z, into the wall at z = 512.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    const float wallZ = 512.0f - 0.39f * 32.0f;
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetPosition().z > wallZ - 0.5f; }, 100));
    Frame();
    const Vec3d before = m_Player->GetPosition();
    for (int i = 0; i < 10; ++i)
        Frame();
    const Vec3d after = m_Player->GetPosition();
    EXPECT_LE(after.z, wallZ + 1e-3f);
    EXPECT_GT(after.z, wallZ - 0.5f);
    // The part along the wall stays: 240 x cos 45 degrees a second.
    EXPECT_NEAR(after.x - before.x, 240.0f * 0.70710678f * 0.2f, 0.01f);
    EXPECT_EQ(m_Player->GetMoveState(), PMS_WALKING);
    EXPECT_NEAR(after.y, c_EyeHeight, 0.5f);
}

TEST_F(PlayerTest, StandingStillStaysAndAStepTooHighIsNotClimbed)
{
    Load("room 0 0 0 512 256 256\nroom 512 40 0 768 256 256\nstart 400 4 128 -1.5707963\n");
    Frame();
    ASSERT_EQ(m_Player->GetMoveState(), PMS_JUMPING);
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_WALKING; }));
    const Vec3d start = m_Player->GetPosition();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(m_Player->GetMoveState(), PMS_WALKING);
    EXPECT_NEAR(m_Player->GetPosition().x, start.x, 1e-4f);
    EXPECT_NEAR(m_Player->GetPosition().y, start.y, 0.5f);
    // The 40-unit step is more than the step height of 16.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    for (int i = 0; i < 60; ++i)
    {
        Frame();
        EXPECT_NE(m_Player->GetMoveState(), PMS_STEPPING_UP);
    }
    EXPECT_LT(m_Player->GetPosition().x, 512.0f);
    EXPECT_NEAR(m_Player->GetPosition().y, start.y, 0.5f);
}

TEST_F(PlayerTest, ClippingSlidesAlongPlanesAndRefusesMoreThanThree)
{
    Load(c_Room);
    Frame();
    ASSERT_EQ(m_Player->GetMoveState(), PMS_JUMPING);
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_WALKING; }));
    Vec3d position = m_Player->GetPosition();
    // Straight down onto the floor: one floor plane, and no move.
    KovoPlayerHitResult result = m_Player->ClipMoveByHitPlanes(1, position, Vec3d{0.0f, -10.0f, 0.0f});
    EXPECT_EQ(result.PlanesHit, 1);
    EXPECT_TRUE(result.CanStand);
    EXPECT_FALSE(result.HitWall);
    // Into the corner: the slide stops at both walls.
    position = Vec3d{500.0f - 12.48f - 5.0f, position.y, 500.0f - 12.48f - 5.0f};
    result = m_Player->ClipMoveByHitPlanes(3, position, Vec3d{40.0f, 0.0f, 40.0f});
    EXPECT_EQ(result.PlanesHit, 2);
    EXPECT_TRUE(result.HitWall);
    EXPECT_NEAR(position.x, 512.0f - 12.48f, 0.5f);
    EXPECT_NEAR(position.z, 512.0f - 12.48f, 0.5f);
    // A hit within the look-ahead does not stop the move.
    Vec3d move{0.0f, 0.0f, 0.0f};
    position = Vec3d{100.0f, m_Player->GetPosition().y, 100.0f};
    move = Vec3d{-(100.0f - 12.48f) + 0.15f, 0.0f, 0.0f};
    Vec3d normal;
    EXPECT_TRUE(m_Player->TryMove(position, move, normal));
    EXPECT_NEAR(position.x, 12.63f, 1e-3f);
    EXPECT_EQ(gametest::FailedCheck([&] { m_Player->ClipMoveByHitPlanes(4, position, move); }),
              "maxHitPlanesNr <= 3 | Can not deal with more than three collisions");
}

TEST_F(PlayerTest, ABoxInsideTheWorldsSolidEndsTheTouchTestAsStuck)
{
    // The engine's model walk reports the world's solid again and again;
    // the touch test must end and report the player stuck.
    Load(c_Room);
    SetSwitch(GET_GLOBAL_SETTING_DebugPlayerCollision(), true);
    const Vec3d inRock{256.0f, 54.08f, 520.0f};
    const Vec3d after = m_Player->Move(inRock, Vec3d{0.0f, 0.0f, 0.0f}, 0.02f);
    EXPECT_EQ(after.z, inRock.z);
    bool stuck = false;
    for (const std::string& line : TraceLines())
        stuck = stuck || line.find("Player was inside a model that should have stopped him") != std::string::npos;
    EXPECT_TRUE(stuck);
}

TEST_F(PlayerTest, FootstepsAlternateOnTheRunLoopAndTheViewWobblesOnlyWhileMoving)
{
    Load(c_Room);
    Frame();
    ASSERT_TRUE(FramesUntil([&] { return m_Player->GetMoveState() == PMS_WALKING; }));
    m_Player->SetStepSoundsOn(true);
    m_Player->m_Sounds.clear();
    // Standing: no footsteps and a view without wobble.
    for (int i = 0; i < 50; ++i)
        Frame();
    EXPECT_TRUE(m_Player->SoundsOf("Mkwalk1.wav").empty());
    EXPECT_TRUE(m_Player->SoundsOf("Mkwalk2.wav").empty());
    EXPECT_NEAR(m_Camera->GetRotation().x, 0.0f, 1e-7f);
    // Running at 240: sqrt(240 / 128) x 0.5 loop cycles a second, four steps
    // a cycle, so 2.74 steps a second, the feet taking turns.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    float largestWobble = 0.0f;
    for (int i = 0; i < 50; ++i)
    {
        Frame();
        largestWobble = std::max(largestWobble, std::fabs(m_Camera->GetRotation().x));
    }
    std::vector<std::string> steps;
    for (const PlayedSound& sound : m_Player->m_Sounds)
        if (sound.m_File == "Mkwalk1.wav" || sound.m_File == "Mkwalk2.wav")
            steps.push_back(sound.m_File);
    ASSERT_GE(steps.size(), 2u);
    EXPECT_LE(steps.size(), 3u);
    EXPECT_NE(steps[0], steps[1]);
    EXPECT_GT(largestWobble, 0.0f);
    EXPECT_LE(largestWobble, 240.0f * 0.00004f + 1e-6f);
}

TEST_F(PlayerTest, WithCollisionsOffThePlayerFliesThroughWallsUntilTheyAreOnAgain)
{
    ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                   [this] {
                                       Load(c_Room);
                                       Frame();
                                       CKovoEngine& engine = CKovoEngine::Instance();
                                       engine.SetCollisionEnabled(false);
                                       const Vec3d start = m_Player->GetPosition();
                                       const Vec3d through =
                                           m_Player->Move(start, Vec3d{0.0f, 0.0f, 20000.0f}, 0.02f);
                                       EXPECT_EQ(m_Player->GetMoveState(), PMS_DEBUG);
                                       EXPECT_NEAR(through.z, start.z + 400.0f, 1e-3f);
                                       engine.SetCollisionEnabled(true);
                                       m_Player->Move(start, Vec3d{0.0f, 0.0f, 0.0f}, 0.02f);
                                       EXPECT_EQ(m_Player->GetMoveState(), PMS_JUMPING);
                                       EXPECT_EQ(m_Player->GetVelocity().y, 0.0f);
                                       CKovoEngine::FreeInstance(engine);
                                   }),
              0);
}
