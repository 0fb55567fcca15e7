// A frame through the software driver from the player's camera: the picture
// is the one seen from the player's eye (moved back by half the box depth),
// and it follows the player as it walks.
#include "PlayerTestSupport.h"

#include "WorldRenderHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace playertest;

namespace
{
// A hall with a bright far wall and lit walls, so that the view shows depth.
const char* const c_LitHall = R"(
texture stone checker 140 140 135 115 115 110
room 0 0 0 1024 256 256 stone
light 512 200 128 255 255 255 900
start 64 0 128 -1.5707963
)";

class KovoPlayerView : public PlayerTest
{
};

// Every 16th pixel of the picture.
std::vector<uint32_t> Sample(const WorldHarness::Session& a_Session)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 480; y += 16)
        for (int x = 0; x < 640; x += 16)
            pixels.push_back(a_Session.Pixel(x, y));
    return pixels;
}
} // namespace

TEST_F(KovoPlayerView, AFrameThroughSoftDrvShowsTheViewFromThePlayersEye)
{
    Load(c_LitHall);
    Frame();
    WorldHarness::Session session;
    ASSERT_TRUE(session.Start(WorldHarness::Base::Soft, m_SubLevel->GetEngineWorld()));

    // The player's camera, and a camera placed by hand at the eye moved back
    // by half the box depth, looking along +x: the same picture.
    const Vec3d eye = m_Player->GetPosition();
    session.Look(m_Camera->GetTransform());
    ASSERT_TRUE(session.Frame());
    const std::vector<uint32_t> fromPlayer = Sample(session);
    session.Look(WorldHarness::LookFrom(eye.x - 0.39f * 32.0f, eye.y, eye.z, -1.5707963f));
    ASSERT_TRUE(session.Frame());
    EXPECT_EQ(Sample(session), fromPlayer);
    EXPECT_GT(session.MeanBrightness(0, 0, 639, 479), 10.0);
    // Walls, floor and ceiling: no plain picture.
    EXPECT_GT(std::set<uint32_t>(fromPlayer.begin(), fromPlayer.end()).size(), 20u);

    // Walking on, the camera follows and the picture changes with it.
    m_Player->Input().m_Direction = {0.0f, 0.0f, -1.0f};
    for (int i = 0; i < 25; ++i)
        Frame();
    EXPECT_GT(m_Player->GetPosition().x, eye.x + 100.0f);
    EXPECT_NEAR(m_Camera->GetTransform().Translation.x, m_Player->GetPosition().x - 0.39f * 32.0f, 0.01f);
    session.Look(m_Camera->GetTransform());
    ASSERT_TRUE(session.Frame());
    EXPECT_NE(Sample(session), fromPlayer);
}
