// The hero's input record: clock hours to yaw, clearing the wishes while
// the view stays, the hold flag, copies, and one frame read from an input
// front.
#include "MkPlayerInput.h"

#include "KovoInput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float c_Pi = 3.14159265358979f;

// The record reads any input front; this one answers what the test says,
// without key bindings or a window.
class CScriptedFront : public CKovoInput
{
public:
    Vec3d GetMovement(bool& a_Moving) override
    {
        a_Moving = m_Movement.x != 0.0f || m_Movement.y != 0.0f || m_Movement.z != 0.0f;
        return m_Movement;
    }
    Vec3d GetExtraVector() override { return Vec3d{0.0f, 0.0f, 0.0f}; }
    bool IsJumpPressed() override { return m_Jump; }
    bool IsExtra1Pressed() override { return m_Extra; }

    Vec3d m_Movement{0.0f, 0.0f, 0.0f};
    bool m_Jump = false;
    bool m_Extra = false;
};
} // namespace

TEST(MkPlayerInput, ClockHoursGiveTheHeading)
{
    struct Case
    {
        float Hour;
        float Yaw;
    };
    for (const Case& c : {Case{3.0f, -c_Pi / 2.0f}, Case{0.0f, 0.0f}, Case{6.0f, -c_Pi}, Case{9.0f, -1.5f * c_Pi}})
    {
        CMkPlayerInput input;
        input.SetHeading(c.Hour);
        EXPECT_NEAR(input.GetViewAngles().y, c.Yaw, 1e-5f) << c.Hour;
    }
    // The framework's heading is the yaw + pi/2: hour 3 looks along +x.
    CMkPlayerInput input;
    input.SetYawFromClockHour(3.0f);
    input.AddHeading(0.25f);
    EXPECT_NEAR(input.GetOrientation().y + c_Pi / 2.0f, 0.25f, 1e-5f);
}

TEST(MkPlayerInput, ReadingAndClearingTheWishes)
{
    CScriptedFront front;
    front.m_Movement = Vec3d{0.7071f, 0.0f, -0.7071f};
    front.m_Jump = true;
    CMkPlayerInput input;
    input.SetOrientation(Vec3d{0.1f, 0.2f, 0.3f});
    input.ReadFrom(front, true);
    EXPECT_TRUE(input.IsMoving());
    EXPECT_TRUE(input.IsActionPressed()) << "any movement wish";
    EXPECT_TRUE(input.IsJumpPressed());
    EXPECT_TRUE(input.IsSideStep());
    EXPECT_FALSE(input.IsWalking());
    EXPECT_FLOAT_EQ(input.GetMoveDirection().z, -0.7071f);

    // A copy holds every member.
    std::unique_ptr<CKovoPlayerInput> copy = input.Clone();
    auto* mk = dynamic_cast<CMkPlayerInput*>(copy.get());
    ASSERT_NE(mk, nullptr);
    EXPECT_TRUE(mk->IsSideStep());
    EXPECT_FLOAT_EQ(mk->GetOrientation().y, 0.2f);

    // While dead the framework clears the wishes and rolls the view; the
    // yaw stays.
    input.Freeze(-0.5f);
    EXPECT_FALSE(input.IsMoving());
    EXPECT_FALSE(input.IsJumpPressed());
    EXPECT_FALSE(input.IsSideStep());
    EXPECT_FLOAT_EQ(input.GetMoveDirection().z, 0.0f);
    EXPECT_FLOAT_EQ(input.GetViewAngles().y, 0.2f);
    EXPECT_FLOAT_EQ(input.GetViewAngles().z, -0.5f);

    input.SetViewAndFreeze(0.7f, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(input.GetViewAngles().x, 1.0f);
    EXPECT_FLOAT_EQ(input.GetViewAngles().y, 2.0f);
    EXPECT_FLOAT_EQ(input.GetViewAngles().z, 0.7f);

    // The hold flag clears the pitch at the frame's end, only when set.
    input.EndFreeze();
    EXPECT_FLOAT_EQ(input.GetViewAngles().x, 1.0f);
    input.SetHoldFlag(true);
    input.EndFreeze();
    EXPECT_FLOAT_EQ(input.GetViewAngles().x, 0.0f);

    input.Reset();
    EXPECT_FLOAT_EQ(input.GetViewAngles().y, 0.0f);
    // Nothing to read outside the game's application: the record stays.
    input.SetOrientation(Vec3d{0.0f, 1.0f, 0.0f});
    input.Update();
    EXPECT_FLOAT_EQ(input.GetViewAngles().y, 1.0f);
}
