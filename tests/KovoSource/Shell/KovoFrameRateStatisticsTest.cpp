// Frame-rate statistics: rates over the five-frame ring, buckets, hiccups
// and the report text in the trace.
#include "KovoFrameRateStatistics.h"
#include "NaloTrace.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Everything the statistics write to the trace is gathered here.
std::string g_Trace;
void CollectTrace(const char* a_Text) { g_Trace += a_Text; }

class FrameRateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Trace.clear();
        // The sink is removed in TearDown so that the next test starts without it.
        ASSERT_TRUE(AddTraceSink(&CollectTrace));
    }
    void TearDown() override { RemoveTraceSink(&CollectTrace); }
};

// Builds one row of the report's table: the bucket, its share of the rated frames, its share of
// their time, and one X per percent of frames.
std::string Bucket(int a_Rate, const char* a_Frames, const char* a_Time, int a_Letters)
{
    char line[128];
    std::snprintf(line, sizeof(line), "     %2d  %s  %s %s\n", a_Rate, a_Frames, a_Time,
                  std::string(a_Letters, 'X').c_str());
    return line;
}
} // namespace

TEST_F(FrameRateTest, ReportOfAFixedSequence)
{
    CKovoFrameRateStatistics statistics("Game FrameRate for .\\Levels\\Level1_1.bsp");
    statistics.SetComment("This framerates includes ONLY the rendering of the world");
    // The ring needs five frames before a rate exists; until then AddFrameTime returns 0.
    for (int t : {20, 20, 20, 20})
        EXPECT_FLOAT_EQ(statistics.AddFrameTime(t), 0.0f);
    // Five 20 ms frames give 5 / 0.100 s = 50 fps.
    EXPECT_FLOAT_EQ(statistics.AddFrameTime(20), 50.0f);
    EXPECT_FLOAT_EQ(statistics.GetMinRate(), 50.0f);
    EXPECT_FLOAT_EQ(statistics.GetMaxRate(), 50.0f);
    // The ring now holds 20, 20, 20, 20, 250 = 330 ms, so the rate is 5 / 0.33.
    EXPECT_NEAR(statistics.AddFrameTime(250), 5 / 0.33, 1e-4);
    statistics.AddFrameTime(20);
    // After 20 and then 40 the ring holds 20, 20, 250, 20, 40 = 350 ms. This lowest rate, 14.29,
    // is the minimum the report shows.
    EXPECT_NEAR(statistics.AddFrameTime(40), 5 / 0.35, 1e-4);

    g_Trace.clear();
    EXPECT_TRUE(statistics.Report());

    // Eight frames take 6 x 20 + 250 + 40 = 410 ms, and 8 / 0.41 gives the raw 19.51.
    std::string expected = "\n"
                           "CKovoFrameRateStatistics::Report( \"Game FrameRate for .\\Levels\\Level1_1.bsp\" )\n"
                           "    This framerates includes ONLY the rendering of the world\n"
                           "    total frames : 8\n"
                           "    total time   : 0.41 secs.\n"
                           "    total avg fps: 19.51 fps (raw)\n"
                           "    total avg fps: 23.65 fps (averaged twice)\n"
                           "    min. fps     : 14.29 fps\n"
                           "    max. fps     : 50.00 fps\n"
                           "\n"
                           "    fps  perc. graph time\n"
                           "    =====================\n";
    // Four rates were made: 50, 15.15, 15.15 and 14.29. Each lands in the bucket of its rounded
    // value, with 50 clamped to 29, and brings the time of the frame that made it out of 330 ms.
    // Bucket 14 gets 40 ms (12.1%), bucket 15 gets 270 ms (81.8%) and bucket 29 gets 20 ms (6.1%).
    for (int j = 0; j < 30; ++j)
    {
        if (j == 14)
            expected += Bucket(j, "25.0", "12.1", 25);
        else if (j == 15)
            expected += Bucket(j, "50.0", "81.8", 50);
        else if (j == 29)
            expected += Bucket(j, "25.0", " 6.1", 25);
        else
            expected += Bucket(j, " 0.0", " 0.0", 0);
    }
    // Only the 250 ms frame counts as a hiccup, so the four figures agree.
    expected += "    HICKUPS\n"
                "    =======\n"
                "    1 hickups\n"
                "    0.25 seconds average\n"
                "    0.25 seconds minimum\n"
                "    0.25 seconds maximum\n"
                "    0.25 seconds total\n"
                "\n";
    EXPECT_EQ(g_Trace, expected);
}

TEST_F(FrameRateTest, IgnoredFramesHiccupsAndNoReportBeforeRates)
{
    CKovoFrameRateStatistics statistics("s");
    // Frames of zero or negative time are dropped, not counted.
    EXPECT_FLOAT_EQ(statistics.AddFrameTime(0), 0.0f);
    EXPECT_FLOAT_EQ(statistics.AddFrameTime(-5), 0.0f);
    EXPECT_FLOAT_EQ(statistics.GetFrameCount(), 0.0f);
    statistics.AddFrameTime(200);
    statistics.AddFrameTime(250);
    // 200 ms is not a hiccup but 250 ms is.
    EXPECT_EQ(statistics.GetHiccups(), std::vector<int>{250});
    EXPECT_FLOAT_EQ(statistics.GetFrameCount(), 2.0f);

    g_Trace.clear();
    // Two frames give no rate, so nothing is started and Report writes nothing and returns false.
    EXPECT_FALSE(statistics.Report());
    EXPECT_EQ(g_Trace, "");
    EXPECT_FALSE(statistics.IsStarted());
}

TEST_F(FrameRateTest, BucketsClampAtBothEnds)
{
    struct Case
    {
        int frameTime;
        int bucket;
    };
    // Five equal frames of t ms give 1000 / t frames per second.
    const Case cases[] = {{33, 29}, {34, 29}, {35, 29}, {36, 28}, {1, 29}, {2500, 0}, {1000, 1}};
    for (const Case& c : cases)
    {
        CKovoFrameRateStatistics statistics("s");
        for (int i = 0; i < 5; ++i)
            statistics.AddFrameTime(c.frameTime);
        EXPECT_EQ(statistics.GetFramesPerRate(c.bucket), 1) << c.frameTime;
    }
}

TEST_F(FrameRateTest, ResetKeepsTheCommentAndReportEndsWithNoHiccups)
{
    CKovoFrameRateStatistics statistics("first");
    statistics.SetComment("comment line");
    for (int i = 0; i < 6; ++i)
        statistics.AddFrameTime(300);
    // Reset takes the new name and clears the started state and the hiccups, but keeps the
    // comment.
    statistics.Reset("second");
    EXPECT_EQ(statistics.GetName(), "second");
    EXPECT_FALSE(statistics.IsStarted());
    EXPECT_TRUE(statistics.GetHiccups().empty());
    for (int i = 0; i < 5; ++i)
        statistics.AddFrameTime(20);
    g_Trace.clear();
    EXPECT_TRUE(statistics.Report());
    EXPECT_NE(g_Trace.find("( \"second\" )\n    comment line\n"), std::string::npos);
    // With no hiccups, the section reads none. and ends with an empty line.
    const std::string tail = "    HICKUPS\n    =======\n    none.\n\n";
    ASSERT_GE(g_Trace.size(), tail.size());
    EXPECT_EQ(g_Trace.substr(g_Trace.size() - tail.size()), tail);
}

TEST_F(FrameRateTest, DestructorWritesAnEmptyLineOnceStarted)
{
    {
        CKovoFrameRateStatistics idle("idle");
    }
    // Never started, so the destructor wrote nothing.
    EXPECT_EQ(g_Trace, "");
    {
        CKovoFrameRateStatistics started("started");
        for (int i = 0; i < 5; ++i)
            started.AddFrameTime(20);
    }
    // Five frames make a rate and so start the statistics; the destructor then writes one newline.
    EXPECT_EQ(g_Trace, "\n");
}
