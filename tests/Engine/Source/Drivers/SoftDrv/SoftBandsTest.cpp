// The band threads: every run must hand out each row exactly once, in bands
// that do not overlap, and return only when every band is drawn, however the
// thread count changes between runs.
#include "SoftBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
struct Rows
{
    explicit Rows(int32_t a_Height) : Count(std::make_unique<std::atomic<int32_t>[]>(a_Height)), Height(a_Height) {}
    std::unique_ptr<std::atomic<int32_t>[]> Count;
    int32_t Height;
    std::mutex Mutex;
    std::vector<std::pair<int32_t, int32_t>> Bands; // of the last runs
    bool Bad = false;

    SoftBands::Work Work()
    {
        return [this](int32_t a_Top, int32_t a_Bottom) {
            if (a_Top < 0 || a_Top >= a_Bottom || a_Bottom > Height)
            {
                std::lock_guard<std::mutex> lock(Mutex);
                Bad = true;
                return;
            }
            for (int32_t y = a_Top; y < a_Bottom; ++y)
                Count[y].fetch_add(1, std::memory_order_relaxed);
            std::lock_guard<std::mutex> lock(Mutex);
            Bands.push_back({a_Top, a_Bottom});
        };
    }
    // Every row drawn a_Times times so far (read right after Run returns).
    bool AllDrawn(int32_t a_Times) const
    {
        for (int32_t y = 0; y < Height; ++y)
            if (Count[y].load(std::memory_order_relaxed) != a_Times)
                return false;
        return true;
    }
};

TEST(SoftBands, EveryRowOnceEveryRun)
{
    const int32_t heights[] = {1, 7, 16, 17, 100, 480, 1023};
    const int32_t threads[] = {1, 2, 3, 4, 8};
    for (int32_t t : threads)
    {
        SoftBands bands;
        bands.SetThreads(t);
        for (int32_t h : heights)
        {
            Rows rows(h);
            const SoftBands::Work work = rows.Work();
            for (int32_t run = 1; run <= 40; ++run)
            {
                rows.Bands.clear();
                bands.Run(h, work);
                ASSERT_TRUE(rows.AllDrawn(run)) << t << " threads, height " << h << ", run " << run;
                ASSERT_FALSE(rows.Bad);
                // Rows counted once each, so bands that cover them all without
                // overlap add up to the height.
                int32_t covered = 0;
                for (const auto& [top, bottom] : rows.Bands)
                    covered += bottom - top;
                ASSERT_EQ(covered, h) << t << " threads, height " << h;
            }
        }
    }
}

// Helpers made after a change of thread count or a stop, or still waking for
// an earlier run, must neither draw a band twice nor miss one.
TEST(SoftBands, ThreadCountChangesAndStopsBetweenRuns)
{
    SoftBands bands;
    Rows rows(480);
    const SoftBands::Work work = rows.Work();
    const int32_t counts[] = {4, 2, 8, 1, 3, 3, 6};
    int32_t runs = 0;
    for (int32_t round = 0; round < 30; ++round)
    {
        bands.SetThreads(counts[round % 7]);
        if (round % 5 == 4)
            bands.Stop();
        for (int32_t i = 0; i < 7; ++i)
        {
            bands.Run(480, work);
            ASSERT_TRUE(rows.AllDrawn(++runs)) << "round " << round;
        }
    }
    EXPECT_FALSE(rows.Bad);
}

// Many short runs in a row, as a frame's flushes come: none may be lost or
// left waiting (a lost wake-up shows as a hang).
TEST(SoftBands, ManyShortRuns)
{
    SoftBands bands;
    bands.SetThreads(4);
    Rows rows(64);
    const SoftBands::Work work = rows.Work();
    for (int32_t run = 1; run <= 5000; ++run)
        ASSERT_TRUE((bands.Run(64, work), rows.AllDrawn(run))) << "run " << run;
}

// Runs far apart, so the helpers fall asleep between them, and a helper slow
// on its bands, so the calling thread falls asleep waiting: every sleeper
// must be woken (a lost wake-up shows as a hang). The pauses only make the
// sleeps likely; the rows are checked whatever happens.
TEST(SoftBands, SleepersAreWoken)
{
    SoftBands bands;
    bands.SetThreads(3);
    Rows rows(96);
    const SoftBands::Work count = rows.Work();
    const std::thread::id caller = std::this_thread::get_id();
    const SoftBands::Work work = [&](int32_t a_Top, int32_t a_Bottom) {
        if (std::this_thread::get_id() != caller)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        count(a_Top, a_Bottom);
    };
    for (int32_t run = 1; run <= 150; ++run)
    {
        if (run % 2 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(400));
        ASSERT_TRUE((bands.Run(96, work), rows.AllDrawn(run))) << "run " << run;
    }
    EXPECT_FALSE(rows.Bad);
}

TEST(SoftBands, NothingToDrawCallsNothing)
{
    SoftBands bands;
    bands.SetThreads(4);
    int32_t calls = 0;
    bands.Run(0, [&](int32_t, int32_t) { ++calls; });
    bands.Run(-5, [&](int32_t, int32_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}
} // namespace
