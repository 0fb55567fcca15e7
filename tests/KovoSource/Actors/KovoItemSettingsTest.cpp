// The items' shared settings from Items.ini (outside data: bad values are
// reported and replaced) and the number of pieces an any-actor throws at
// each effects level.
#include "GameTestSupport.h"

#include "KovoAnyActor.h"
#include "KovoItemSettings.h"

#include "NaloIniFileSystem.h"

#include "PlatformRandom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
class ItemSettings : public gametest::GameTest
{
protected:
    // Writes the text as Settings/Items.ini, then drops the ini file system instance so the file
    // is read again from disk instead of from what was loaded before.
    CKovoItemSettings ReadFile(const std::string& a_Text)
    {
        std::filesystem::create_directories("Settings");
        std::ofstream("Settings/Items.ini") << a_Text;
        CNaloIniFileSystem::DeleteInstance();
        return CKovoItemSettings::Read(CKovoItemSettings::c_FileName);
    }
    // Looks for the message both among the errors the application was given and in the error log's
    // lines.
    bool HasError(const std::string& a_Text) const
    {
        for (const std::string& error : m_Application.m_Errors)
            if (error.find(a_Text) != std::string::npos)
                return true;
        for (const std::string& line : ErrorLogLines())
            if (line.find(a_Text) != std::string::npos)
                return true;
        return false;
    }
};
} // namespace

TEST_F(ItemSettings, AMissingFileGetsTheDefaultsWrittenIntoIt)
{
    CNaloIniFileSystem::DeleteInstance();
    const CKovoItemSettings settings = CKovoItemSettings::Read(CKovoItemSettings::c_FileName);
    EXPECT_EQ(settings.m_RespawnTime, 20000);
    EXPECT_FLOAT_EQ(settings.m_ItemYOffset, 18.0f);
    EXPECT_FALSE(settings.m_Float);
    // 6.2831855 is 2π as a float; the cases below show that the phase speed is 2π divided by
    // FloatSpeed.
    EXPECT_FLOAT_EQ(settings.m_FloatPhaseSpeed, 6.2831855f);
    CNaloIniFileSystem::DeleteInstance();
    std::stringstream text;
    // Every Items.ini under the working directory is read, and each of the four keys must appear
    // in them.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        if (entry.path().filename() == "Items.ini")
            text << std::ifstream(entry.path()).rdbuf();
    for (const char* key : {"RespawnTime=", "ItemYOffset=", "Float=", "FloatSpeed="})
        EXPECT_NE(text.str().find(key), std::string::npos) << key;
}

TEST_F(ItemSettings, ValuesThatWouldBreakTheItemsAreReportedAndReplaced)
{
    const struct
    {
        const char* m_Text;
        int m_RespawnTime;
        float m_FloatPhaseSpeed;
        const char* m_Error;
    } cases[] = {
        {"RespawnTime=2.5\nFloatSpeed=2\n", 2500, 3.14159275f, nullptr},
        {"RespawnTime=0\n", 0, 6.2831855f, nullptr},
        {"RespawnTime=-5\n", 20000, 6.2831855f, "Invalid RespawnTime value"},
        // Its ms would not fit.
        {"RespawnTime=1e30\n", 20000, 6.2831855f, "Invalid RespawnTime value"},
        // No time for a bounce cycle would divide by zero.
        {"FloatSpeed=0\n", 20000, 6.2831855f, "Invalid FloatSpeed value"},
        {"FloatSpeed=-1\n", 20000, 6.2831855f, "Invalid FloatSpeed value"},
        {"ItemYOffset=-20000\n", 20000, 6.2831855f, "Invalid ItemYOffset value"},
    };
    for (const auto& c : cases)
    {
        // Only the application's error list is cleared between cases; a null m_Error skips the
        // error check rather than demanding that no error appears.
        m_Application.m_Errors.clear();
        const CKovoItemSettings settings = ReadFile(std::string("[General]\n") + c.m_Text);
        EXPECT_EQ(settings.m_RespawnTime, c.m_RespawnTime) << c.m_Text;
        EXPECT_FLOAT_EQ(settings.m_FloatPhaseSpeed, c.m_FloatPhaseSpeed) << c.m_Text;
        // ItemYOffset is never set to anything that is kept, so it stays at its default of 18 in
        // every case.
        EXPECT_FLOAT_EQ(settings.m_ItemYOffset, 18.0f) << c.m_Text;
        if (c.m_Error != nullptr)
        {
            EXPECT_TRUE(HasError(c.m_Error)) << c.m_Text;
        }
    }
}

TEST(AnyActorParticles, CountsFollowTheEffectsLevelAndStayBounded)
{
    // A fixed seed makes the 400 draws in each case repeat from run to run.
    PlatformSRand(4238);
    const struct
    {
        // Each case gives the bounds, the effects level, and the lowest and highest count allowed;
        // levels 0 and below give only the minimum, and level 3 or above the whole range.
        int m_Min, m_Max, m_Level, m_Low, m_High;
    } cases[] = {
        {5, 10, 0, 5, 5}, {5, 10, -1, 5, 5}, {5, 10, 1, 5, 6}, {5, 10, 2, 5, 7},
        {5, 10, 3, 5, 10}, {5, 10, 9, 5, 10},
        // In either order.
        {10, 5, 3, 5, 10}, {10, 4, 1, 8, 10},
        // Settings files may ask for anything; a frame takes only so much.
        {-20, -5, 3, 0, 0}, {2000000000, 2100000000, 3, 256, 256}, {-2000000000, 2000000000, 3, 0, 256},
    };
    for (const auto& c : cases)
    {
        bool low = false, high = false;
        for (int i = 0; i < 400; ++i)
        {
            const int count = CKovoAnyActor::DrawParticleCount(c.m_Min, c.m_Max, c.m_Level);
            ASSERT_GE(count, c.m_Low) << c.m_Min << " " << c.m_Max << " " << c.m_Level;
            ASSERT_LE(count, c.m_High) << c.m_Min << " " << c.m_Max << " " << c.m_Level;
            low = low || count == c.m_Low;
            high = high || count == c.m_High;
        }
        // Only for a narrow range are 400 draws sure enough to hit both ends, so only then must
        // both the lowest and the highest count appear.
        if (c.m_High - c.m_Low < 10)
        {
            EXPECT_TRUE(low && high) << c.m_Min << " " << c.m_Max << " " << c.m_Level;
        }
    }
}
