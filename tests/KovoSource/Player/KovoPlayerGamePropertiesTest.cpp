// The framework's game values of the player: key items without regard to
// case, the timed invulnerability and god mode.
#include "PlayerTestSupport.h"

#include "KovoPlayerSoundFiles.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace
{
// An empty fixture: these tests use only what gametest::GameTest sets up around them.
class KovoPlayerGameProperties : public gametest::GameTest
{
};
} // namespace

TEST_F(KovoPlayerGameProperties, KeyItemsAreKeptOnceWithoutRegardToCaseAndInOrder)
{
    CHealthProperties properties;
    EXPECT_FALSE(properties.HasKeyItem("RedKey"));
    // GiveKeyItem returns true only for a name not yet held, comparing without regard to case. It
    // keeps the first spelling, "RedKey" and not "REDKEY".
    EXPECT_TRUE(properties.GiveKeyItem("RedKey"));
    EXPECT_FALSE(properties.GiveKeyItem("REDKEY"));
    EXPECT_TRUE(properties.HasKeyItem("redkEY"));
    EXPECT_TRUE(properties.GiveKeyItem("blueKey"));
    EXPECT_TRUE(properties.GiveKeyItem("Amber"));
    // The list is ordered by name without regard to case, not by arrival: given RedKey, blueKey
    // and Amber in that order, it reads Amber, blueKey, RedKey.
    ASSERT_EQ(properties.GetKeyItemCount(), 3);
    EXPECT_EQ(properties.GetKeyItem(0), "Amber");
    EXPECT_EQ(properties.GetKeyItem(1), "blueKey");
    EXPECT_EQ(properties.GetKeyItem(2), "RedKey");
    EXPECT_FALSE(properties.HasKeyItem("Green"));
}

TEST_F(KovoPlayerGameProperties, EmptyKeyItemNamesAreFailedChecks)
{
    CHealthProperties properties;
    // FailedCheck returns the failed check as "condition | function : message". Both empty-name
    // calls stop at the check, and nothing is stored.
    EXPECT_EQ(gametest::FailedCheck([&] { properties.GiveKeyItem(""); }),
              "(a_KeyItemName != \"\") | CKovoGameProperties::GiveKeyItem : Key items must have a valid name");
    EXPECT_EQ(gametest::FailedCheck([&] { properties.HasKeyItem(""); }),
              "(a_KeyItemName != \"\") | CKovoGameProperties::HasKeyItem : Key items must have a valid name");
    EXPECT_EQ(properties.GetKeyItemCount(), 0);
}

TEST_F(KovoPlayerGameProperties, InvulnerabilityRunsOutByTheFrameSteps)
{
    struct Case
    {
        int32_t m_Time;
        std::vector<int32_t> m_Steps;
        std::vector<bool> m_After; // invulnerable after each step
    };
    // Each case starts invulnerable for m_Time ms and counts down by each step. 100 ms in 40 ms
    // steps leaves 60, then 20, then runs out on the third step. A step that reaches 0 exactly
    // ends it, as 100 alone or 99 + 1 show. 0 ms ends at the first frame, and -1 never runs out.
    const Case cases[] = {
        {100, {40, 40, 40}, {true, true, false}},
        {100, {100}, {false}},
        {100, {99, 1}, {true, false}},
        {0, {20}, {false}},
        {-1, {100000, 100000}, {true, true}},
    };
    for (const Case& c : cases)
    {
        CHealthProperties properties;
        EXPECT_TRUE(properties.SetInvulnerable(true, c.m_Time));
        int32_t now = 0;
        for (size_t i = 0; i < c.m_Steps.size(); ++i)
        {
            now += c.m_Steps[i];
            properties.DoOnFrameCall(now, c.m_Steps[i]);
            EXPECT_EQ(properties.IsInvulnerable(), c.m_After[i]) << c.m_Time << " step " << i;
        }
    }
    CHealthProperties properties;
    properties.SetInvulnerable(true, 100);
    properties.DoOnFrameCall(30, 30);
    // 30 ms of the 100 leave 70.
    EXPECT_EQ(properties.GetInvulnerableTime(), 70);
    // Switching invulnerability off sets the time to -1, whatever time is passed.
    properties.SetInvulnerable(false, 100);
    EXPECT_EQ(properties.GetInvulnerableTime(), -1);
}

TEST_F(KovoPlayerGameProperties, GodModeTogglesAndRefusesDamage)
{
    CHealthProperties properties;
    // ToggleGodMode returns the new state. While god mode is on, AddHealth(-10) is refused unless
    // its third argument is true.
    EXPECT_TRUE(properties.ToggleGodMode());
    EXPECT_FALSE(properties.AddHealth(-10.0f, false, false));
    EXPECT_TRUE(properties.AddHealth(-10.0f, false, true));
    EXPECT_FALSE(properties.ToggleGodMode());
    // SetGodMode sets the state directly instead of toggling it.
    properties.SetGodMode(true);
    EXPECT_TRUE(properties.IsGodMode());
}

TEST(KovoPlayerSoundFiles, TheGroundKindChoosesTheFilesAndOozeWinsOverWater)
{
    // Either ground bit alone picks its kind, and ooze wins when both are set.
    EXPECT_EQ(KovoPlayerGroundOf(0), KPG_NORMAL);
    EXPECT_EQ(KovoPlayerGroundOf(0x10000), KPG_WATER);
    EXPECT_EQ(KovoPlayerGroundOf(0x20000), KPG_OOZE);
    EXPECT_EQ(KovoPlayerGroundOf(0x30000), KPG_OOZE);
    struct Case
    {
        KovoPlayerGround m_Ground;
        const char* m_RunFirst;
        const char* m_RunSecond;
        const char* m_WalkSecond;
        const char* m_Jump;
        const char* m_Land;
    };
    const Case cases[] = {
        {KPG_NORMAL, "Mkwalk1.wav", "Mkwalk2.wav", "Mkwalk2.wav", "MkJump1.wav", "mkland1.wav"},
        {KPG_WATER, "MkLWater.wav", "MkRWater.wav", "Mkwalk1.wav", "Mkwalk1.wav", "Mkwalk1.wav"},
        {KPG_OOZE, "Mkwalk1.wav", "Mkwalk1.wav", "Mkwalk1.wav", "Mkwalk1.wav", "Mkwalk1.wav"},
    };
    // The first walking step is Mkwalk1.wav on every ground. On water most other sounds fall back
    // to it too, and on ooze all of them do.
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::string(GetPlayerStepSound(c.m_Ground, true, true).GetText()), c.m_RunFirst);
        EXPECT_EQ(std::string(GetPlayerStepSound(c.m_Ground, true, false).GetText()), c.m_RunSecond);
        EXPECT_EQ(std::string(GetPlayerStepSound(c.m_Ground, false, true).GetText()), "Mkwalk1.wav");
        EXPECT_EQ(std::string(GetPlayerStepSound(c.m_Ground, false, false).GetText()), c.m_WalkSecond);
        EXPECT_EQ(std::string(GetPlayerJumpSound(c.m_Ground).GetText()), c.m_Jump);
        EXPECT_EQ(std::string(GetPlayerLandSound(c.m_Ground).GetText()), c.m_Land);
    }
    // The pain sound depends on the damage: below 10 it is Mkgen1.wav, 10 gives Mkgen2.wav and 40
    // gives MkGen3.wav. The pair 9.99 and 10 pins the first boundary.
    EXPECT_EQ(std::string(GetPlayerPainSound(0.0f).GetText()), "Mkgen1.wav");
    EXPECT_EQ(std::string(GetPlayerPainSound(9.99f).GetText()), "Mkgen1.wav");
    EXPECT_EQ(std::string(GetPlayerPainSound(10.0f).GetText()), "Mkgen2.wav");
    EXPECT_EQ(std::string(GetPlayerPainSound(40.0f).GetText()), "MkGen3.wav");
}
