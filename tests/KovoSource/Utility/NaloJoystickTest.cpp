// The joystick: detection, default keys, the dead zone around the rest
// position, buttons, and a disabled or missing joystick.
#include "InputTestSupport.h"

#include "NaloJoystick.h"

#include "Input/PlatformJoystick.h"

namespace
{
// Attach puts one fake device in place before a CNaloJoystick is made; TearDown removes it only
// when Attach ran, since -1 means none.
class Joystick : public InputTest
{
protected:
    void TearDown() override
    {
        if (m_Fake >= 0)
            PlatformJoystickDetachFake(m_Fake);
        InputTest::TearDown();
    }

    void Attach(DWORD a_X, DWORD a_Y)
    {
        // A failed ASSERT_EQ here leaves only Attach, not the test, so the test goes on against
        // whatever was attached.
        m_Fake = PlatformJoystickAttachFake(2, 10);
        ASSERT_EQ(m_Fake, 0);
        PlatformJoystickSetFakeAxis(m_Fake, 0, a_X);
        PlatformJoystickSetFakeAxis(m_Fake, 1, a_Y);
    }

    int m_Fake = -1;
};

// Without a device the id is -1, every slot's key stays 0 after SetDefaultKeys, and no reading and
// no enabling changes that.
TEST_F(Joystick, NoJoystickAnswersNothing)
{
    CNaloJoystick joystick;
    EXPECT_EQ(joystick.GetId(), -1);
    EXPECT_TRUE(HasTrace("*-JS No Active Joystick found"));
    EXPECT_FALSE(joystick.IsAvailable());
    joystick.SetDefaultKeys();
    for (int slot = 0; slot < CNaloJoystick::NR_SLOTS; ++slot)
        EXPECT_EQ(joystick.GetKey(slot), 0);
    joystick.Evaluate(0, 0, 0x3FF);
    joystick.Update();
    EXPECT_FALSE(joystick.IsButtonDown(0));
    EXPECT_FALSE(joystick.IsButtonDown(VK_LEFT));
    joystick.SetDisabled(false);
    EXPECT_FALSE(joystick.IsAvailable());
}

TEST_F(Joystick, FoundWithItsRestPositionAndRange)
{
    Attach(32767, 32767);
    CNaloJoystick joystick;
    EXPECT_EQ(joystick.GetId(), 0);
    EXPECT_TRUE(joystick.IsAvailable());
    EXPECT_TRUE(HasTrace("*-JS Active Joystick found : 0"));
    EXPECT_TRUE(HasTrace("*-JS Xbase : 32767"));
    EXPECT_TRUE(HasTrace("*-JS Xmax  : 65535"));
    joystick.SetDefaultKeys();
    // The first four are the Windows arrow virtual keys left, right, up and down, followed by
    // control, alt, space and return; the last six slots stay unbound.
    const int keys[CNaloJoystick::NR_SLOTS] = {37, 39, 38, 40, 17, 18, 32, 13, 0, 0, 0, 0, 0, 0};
    for (int slot = 0; slot < CNaloJoystick::NR_SLOTS; ++slot)
        EXPECT_EQ(joystick.GetKey(slot), keys[slot]) << slot;
}

// The dead zone is 0.1 of the rest value 32767, which is 3276.7: 36044 lies 3277 above rest and
// counts as right, while 36043, 3276 above, does not; 29490 and 29491 sit the same way below rest
// for left. For y, below rest is up and above is down.
TEST_F(Joystick, TheDeadZoneIsAFractionOfTheRestValue)
{
    Attach(32767, 32767);
    CNaloJoystick joystick;
    joystick.SetDefaultKeys();
    struct Case
    {
        int m_X;
        int m_Y;
        bool m_Left, m_Right, m_Up, m_Down;
    };
    const Case cases[] = {
        {36044, 32767, false, true, false, false}, {36043, 32767, false, false, false, false},
        {29490, 32767, true, false, false, false}, {29491, 32767, false, false, false, false},
        {32767, 29490, false, false, true, false}, {32767, 36044, false, false, false, true},
        {0, 65535, true, false, false, true},
    };
    // Evaluate takes the reading directly, with no poll, so the table needs no changes to the
    // fake's axes.
    for (const Case& c : cases)
    {
        joystick.Evaluate(c.m_X, c.m_Y, 0);
        EXPECT_EQ(joystick.IsButtonDown(VK_LEFT), c.m_Left) << c.m_X << "," << c.m_Y;
        EXPECT_EQ(joystick.IsButtonDown(VK_RIGHT), c.m_Right) << c.m_X << "," << c.m_Y;
        EXPECT_EQ(joystick.IsButtonDown(VK_UP), c.m_Up) << c.m_X << "," << c.m_Y;
        EXPECT_EQ(joystick.IsButtonDown(VK_DOWN), c.m_Down) << c.m_X << "," << c.m_Y;
    }
    // Buttons 1-10 are bits 0-9; bit 10 is no button.
    joystick.SetKey(13, 'X');
    // Bit 2 is the third button, bound to space by the defaults; bit 9 reaches slot
    // SLOT_FIRST_BUTTON + 9, which the line above bound to 'X' as slot 13; bit 0, control, is
    // clear.
    joystick.Evaluate(32767, 32767, (1u << 2) | (1u << 9) | (1u << 10));
    EXPECT_TRUE(joystick.IsButtonDown(VK_SPACE));
    EXPECT_TRUE(joystick.IsButtonDown('X'));
    EXPECT_FALSE(joystick.IsButtonDown(VK_CONTROL));
    EXPECT_TRUE(joystick.IsSlotPressed(CNaloJoystick::SLOT_FIRST_BUTTON + 9));
    joystick.SetKey(14, 'Y'); // no such slot: binds nothing
    joystick.SetKey(-1, 'Y');
    EXPECT_FALSE(joystick.IsButtonDown('Y'));
    // ClearState drops every pressed flag.
    joystick.ClearState();
    EXPECT_FALSE(joystick.IsButtonDown(VK_SPACE));
}

// While disabled, the joystick reports nothing and Update takes no new reading, so after enabling,
// IsButtonDown still sees the last reading, with x at 0, until the next Update.
TEST_F(Joystick, ADisabledJoystickIsNotPolled)
{
    Attach(32767, 32767);
    CNaloJoystick joystick;
    joystick.SetDefaultKeys();
    PlatformJoystickSetFakeAxis(m_Fake, 0, 0);
    joystick.Update();
    EXPECT_TRUE(joystick.IsButtonDown(VK_LEFT));
    EXPECT_FALSE(joystick.SetDisabled(true));
    EXPECT_FALSE(joystick.IsAvailable());
    EXPECT_FALSE(joystick.IsButtonDown(VK_LEFT));
    PlatformJoystickSetFakeAxis(m_Fake, 0, 32767);
    joystick.Update(); // not polled
    EXPECT_TRUE(joystick.SetDisabled(false));
    EXPECT_TRUE(joystick.IsButtonDown(VK_LEFT)); // the old reading
    joystick.Update();
    EXPECT_FALSE(joystick.IsButtonDown(VK_LEFT));
}

// The default is 0.1; values under 0.05 come back as 0.05, and 1.5 comes back as 0.9.
TEST_F(Joystick, DeadZoneIsKeptWithinItsLimits)
{
    CNaloJoystick joystick;
    EXPECT_DOUBLE_EQ(joystick.GetDeadZone(), 0.1);
    const double cases[][2] = {{1.5, 0.9}, {1.0, 1.0}, {0.5, 0.5}, {0.05, 0.05}, {0.01, 0.05}, {-1.0, 0.05}};
    for (const auto& c : cases)
    {
        joystick.SetDeadZone(c[0]);
        EXPECT_DOUBLE_EQ(joystick.GetDeadZone(), c[1]) << c[0];
    }
}
} // namespace
