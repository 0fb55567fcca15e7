// The enemy kinds' settings records: file and section rules, the
// conversions of every key, the salvo draw, the view record's check, and
// what a broken file gives.
#include "MKEnemyInfo.h"

#include "EnemyTestGame.h"

#include "NaloFileSystem.h"
#include "NaloIniFileSystem.h"

#include "UtilityTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enemytest;

namespace
{
// Fixture for the settings records: each test reads ini files from its own temporary folder at
// difficulty 1, and every fault a reader reports lands in m_Reports.
class EnemyInfoTest : public kovotest::TempFolderTest
{
protected:
    // The ini file system is dropped so a record never reads a file cached by an earlier test.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // With the base folder ".", settings paths resolve to the Settings folder under the
        // current folder, where Write puts its files.
        CNaloFileSystem::Instance()->SetBaseFolder(".");
        CNaloIniFileSystem::DeleteInstance();
        // Difficulty 1 selects the Normal section, the one every Write below fills.
        m_Game.SetDifficultyLevel(1);
    }
    void TearDown() override
    {
        // The cached ini files go before their folder is removed.
        CNaloIniFileSystem::DeleteInstance();
        TempFolderTest::TearDown();
    }
    // Writes Settings/<kind>.ini and drops the ini cache, so the next record built for that kind
    // reads this text and not an older copy.
    void Write(const std::string& a_Kind, const std::string& a_Text)
    {
        kovotest::WriteFile(m_Folder / "Settings" / (a_Kind + ".ini"), a_Text);
        CNaloIniFileSystem::DeleteInstance();
    }

    CDifficultyGame m_Game;
    // Collects reported errors; tests clear m_Errors to check the reports of one step only.
    CReports m_Reports;
};

TEST_F(EnemyInfoTest, FileAndSectionFollowTheKindAndTheDifficulty)
{
    // The path joins the base folder "." with backslashes, whatever the platform.
    EXPECT_EQ(MakeEnemySettingsFileName("Skeleton"), ".\\Settings\\Skeleton.ini");
    // Levels 0 to 2 pick Easy, Normal and Hard; 3 and -1 fall back to Normal. The second row for 3
    // keeps the same wrong level, so nothing new is reported, while -1 is a new wrong value and is
    // reported again.
    const struct
    {
        int m_Level;
        const char* m_Section;
        bool m_Reported;
    } rows[] = {{0, "Easy", false},   {1, "Normal", false}, {2, "Hard", false},
                {3, "Normal", true},  {3, "Normal", false}, {-1, "Normal", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_Level);
        // Cleared per row so each row sees only the reports its own level change causes.
        m_Reports.m_Errors.clear();
        m_Game.SetDifficultyLevel(row.m_Level);
        EXPECT_EQ(GetDifficultySection(), row.m_Section);
        // Reported once while it stays wrong, not at every key.
        EXPECT_EQ(m_Reports.Has("unknown difficulty level"), row.m_Reported);
    }
    // Difficulty 1 reads the Normal section of the kind's own file.
    Write("zombie", "[Easy]\nHealth=1\n[Normal]\nHealth=7\n[Hard]\nHealth=9\n");
    m_Game.SetDifficultyLevel(1);
    // A record reads its section when it is built, so building it again after changing the
    // difficulty picks up the Hard value 9.
    EXPECT_EQ(CMkEnemyInfo("zombie").GetHealth(), 7);
    m_Game.SetDifficultyLevel(2);
    EXPECT_EQ(CMkEnemyInfo("zombie").GetHealth(), 9);
}

TEST_F(EnemyInfoTest, MissingKeysGiveTheDefaults)
{
    const CMkEnemyInfo enemy("nothing");
    EXPECT_FLOAT_EQ(enemy.GetAttackRange(), 100.0f);
    EXPECT_EQ(enemy.GetHealth(), 5);
    EXPECT_FLOAT_EQ(enemy.GetHitMotionFactor(), 1.0f);
    EXPECT_EQ(enemy.GetPlayerScore(), 0);
    // Default rotation is 3π per second: 3 × 3.1415927 ≈ 9.424778.
    EXPECT_NEAR(enemy.GetRotationPerSec(), 9.424778f, 1e-5f);
    EXPECT_EQ(enemy.GetTimeToRememberVisual(), 2000);
    const CMkStandInfo stand("nothing");
    EXPECT_FLOAT_EQ(stand.GetSenseRange(), 50.0f);
    EXPECT_FLOAT_EQ(stand.GetVisualRange(), 250.0f);
    // Default view angle is π, half a turn to each side or a full half-circle, as the reader gives
    // it.
    EXPECT_NEAR(stand.GetViewAngle(), 3.1415927f, 1e-6f);
    const CMkMoveInfo move("nothing");
    EXPECT_FLOAT_EQ(move.GetSpeed(), 50.0f);
    EXPECT_FLOAT_EQ(move.GetWalkMotionFactor(), 1.0f);
    const CMkShootInfo shoot("nothing");
    EXPECT_FLOAT_EQ(shoot.GetBulletDeviation(), 0.05f);
    EXPECT_FLOAT_EQ(shoot.GetChanceToMoveAfterSalvo(), 0.5f);
    EXPECT_FLOAT_EQ(shoot.GetDrawPart(), 0.5f);
    EXPECT_EQ(shoot.GetWaitTimeAfterSalvo(), 2000);
    EXPECT_EQ(shoot.GetWaitTimeBetweenShots(), 2000);
    EXPECT_FLOAT_EQ(CMkTouchInfo("nothing").GetDamage(), 1.0f);
    // A missing file or key gives defaults without any report.
    EXPECT_TRUE(m_Reports.m_Errors.empty());
}

TEST_F(EnemyInfoTest, SecondsBecomeWholeMillisecondsTowardZero)
{
    // Seconds times 1000, cut toward zero: 0.5 gives 500, 1.2345 gives 1234.5 cut to 1234, and 3
    // gives 3000.
    Write("kind", "[Normal]\nTimeToRememberVisual=0.5\nWaitTimeBetweenShots=1.2345\nWaitTimeAfterSalvo=3\n");
    EXPECT_EQ(CMkEnemyInfo("kind").GetTimeToRememberVisual(), 500);
    const CMkShootInfo shoot("kind");
    EXPECT_EQ(shoot.GetWaitTimeBetweenShots(), 1234);
    EXPECT_EQ(shoot.GetWaitTimeAfterSalvo(), 3000);
}

TEST_F(EnemyInfoTest, TheSalvoDrawNeverReachesTheAverage)
{
    // The draws cover zero, the split point and the largest 32-bit value; an average of 3 never
    // yields 3.
    for (uint32_t r : {0u, 1u, 4999u, 5000u, 9999u, 10000u, 123456u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(r);
        EXPECT_EQ(CMkShootInfo::DrawShotsPerSalvo(1, r), 1);
        const int three = CMkShootInfo::DrawShotsPerSalvo(3, r);
        EXPECT_TRUE(three == 1 || three == 2) << three;
    }
    // The draw switches from 1 to 2 between 4999 and 5000.
    EXPECT_EQ(CMkShootInfo::DrawShotsPerSalvo(3, 4999), 1);
    EXPECT_EQ(CMkShootInfo::DrawShotsPerSalvo(3, 5000), 2);
    Write("one", "[Normal]\nAverageShotsPerSalvo=1\n");
    // Each record draws on construction; an average of 1 must give 1 every time.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CMkShootInfo("one").GetShotsPerSalvo(), 1);
}

TEST_F(EnemyInfoTest, AViewRangeBelowTheKeepAwayDistanceIsReportedAndWidened)
{
    // VisualRange 100 is below MinPlayerDistance 150, so the view distance is widened to 200 and
    // both steps are reported with the kind's name.
    Write("frog", "[Normal]\nVisualRange=100\nMinPlayerDistance=150\nSenseRange=40\nViewAngle=2\n");
    const CKovoCursorViewSettings view = ReadEnemyViewSettings("frog", 2);
    // The clock hour is the reader's second argument, not a file key.
    EXPECT_FLOAT_EQ(view.m_ClockHour, 2.0f);
    EXPECT_FLOAT_EQ(view.m_ViewDistance, 200.0f);
    EXPECT_FLOAT_EQ(view.m_NearDistance, 40.0f);
    EXPECT_FLOAT_EQ(view.m_KeepAwayDistance, 150.0f);
    EXPECT_FLOAT_EQ(view.m_ViewAngle, 2.0f);
    EXPECT_TRUE(m_Reports.Has("frog: info.m_VisualRange < info.m_MinPlayerRange (100.000000 < 150.000000)"));
    EXPECT_TRUE(m_Reports.Has("frog: info.m_VisualRange set to 200.000000"));
}

// A broken file never gives values an enemy cannot live with: each bad key
// is reported and gives its default (the draw part is clamped).
TEST_F(EnemyInfoTest, BadValuesAreReportedAndReplaced)
{
    // Every value is unreadable, not finite, out of its range or too big for its type: 1e39
    // exceeds float and 99999999999 exceeds int.
    Write("bad", "[Normal]\nHealth=lots\nAttackRange=nan\nRotationPerSec=inf\nTimeToRememberVisual=1e30\n"
                 "HitMotionFactor=0\nPlayerScore=-4\nSpeed=-3\nWalkMotionFactor=abc\nDamage=1e39\n"
                 "DrawMotionPart=1.01\nWaitTimeAfterSalvo=-1\nAverageShotsPerSalvo=99999999999\n");
    const CMkEnemyInfo enemy("bad");
    EXPECT_EQ(enemy.GetHealth(), 5);
    EXPECT_FLOAT_EQ(enemy.GetAttackRange(), 100.0f);
    EXPECT_NEAR(enemy.GetRotationPerSec(), 9.424778f, 1e-5f);
    EXPECT_EQ(enemy.GetTimeToRememberVisual(), 2000);
    EXPECT_FLOAT_EQ(enemy.GetHitMotionFactor(), 1.0f);
    EXPECT_EQ(enemy.GetPlayerScore(), 0);
    const CMkMoveInfo move("bad");
    EXPECT_FLOAT_EQ(move.GetSpeed(), 50.0f);
    EXPECT_FLOAT_EQ(move.GetWalkMotionFactor(), 1.0f);
    EXPECT_FLOAT_EQ(CMkTouchInfo("bad").GetDamage(), 1.0f);
    const CMkShootInfo shoot("bad");
    // DrawMotionPart 1.01 is clamped to 1, not replaced by its default 0.5.
    EXPECT_FLOAT_EQ(shoot.GetDrawPart(), 1.0f);
    EXPECT_EQ(shoot.GetWaitTimeAfterSalvo(), 2000);
    // The salvo draw is random, so either result of the default average is accepted.
    EXPECT_TRUE(shoot.GetShotsPerSalvo() == 1 || shoot.GetShotsPerSalvo() == 2);
    // Each report names its key and the section it was read from.
    for (const char* key : {"Health", "AttackRange", "RotationPerSec", "TimeToRememberVisual", "HitMotionFactor",
                            "PlayerScore", "Speed", "WalkMotionFactor", "Damage", "DrawMotionPart",
                            "WaitTimeAfterSalvo", "AverageShotsPerSalvo"})
        EXPECT_TRUE(m_Reports.Has(std::string("for setting ") + key + ", in section Normal")) << key;
    // The draw part's edges are values, not faults.
    m_Reports.m_Errors.clear();
    // Exactly 0 and 1 are valid edges; Hard is read after switching to difficulty 2.
    Write("edges", "[Normal]\nDrawMotionPart=0\n[Hard]\nDrawMotionPart=1\n");
    EXPECT_FLOAT_EQ(CMkShootInfo("edges").GetDrawPart(), 0.0f);
    m_Game.SetDifficultyLevel(2);
    EXPECT_FLOAT_EQ(CMkShootInfo("edges").GetDrawPart(), 1.0f);
    EXPECT_TRUE(m_Reports.m_Errors.empty());
}
} // namespace
