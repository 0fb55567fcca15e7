// Splitting a frame into bands of rows drawn on several threads at once. The
// bands never share a pixel and each one replays the frame's work in order, so
// the picture is the same for any number of threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class SoftBands
{
public:
    using Work = std::function<void(int32_t Top, int32_t Bottom)>;

    SoftBands() = default;
    ~SoftBands();
    SoftBands(const SoftBands&) = delete;
    SoftBands& operator=(const SoftBands&) = delete;

    // Threads drawing a frame, the calling one included (at least 1). The
    // helpers start with the first run that needs them.
    void SetThreads(int32_t Threads);
    int32_t Threads() const { return m_Threads; }
    // Calls Work(top, bottom) for bands of rows covering 0..Height (bottom
    // excluded) spread over the threads; returns when every band is done.
    void Run(int32_t Height, const Work& Work);
    // Ends the helper threads (they start again when needed).
    void Stop();

private:
    // Each thread has its own part of the rows, drawn by it frame after frame
    // (so they stay in its cache), and takes from the others' parts when its
    // own is done. A part's claim word: the run in the upper half, then the
    // first and the end unit of rows not yet taken. A thread that wakes late
    // for a run already done can take nothing of the next.
    struct alignas(64) Part
    {
        std::atomic<uint64_t> Claim{0};
    };
    // a_Seen: the run when the helper was made; it works from the next one
    // on, first in part a_Home.
    void Helper(uint32_t a_Seen, int32_t a_Home);
    // Draws units of run a_Run until none is left to take.
    void TakeBands(uint32_t a_Run, int32_t a_Home);
    // Takes half the units left in part a_Part (at least one), from its front
    // or its back, and draws them; false when the part has none left or the
    // run is over.
    bool TakeFrom(uint32_t a_Run, int32_t a_Part, bool a_Front);

    int32_t m_Threads = 1;
    std::vector<std::thread> m_Helpers;
    std::unique_ptr<Part[]> m_Parts; // m_Threads of them
    alignas(64) std::atomic<uint32_t> m_Run{0};
    std::atomic<bool> m_Quit{false};
    std::atomic<int32_t> m_Sleepers{0}; // helpers asleep or about to be, waiting for a run
    alignas(64) std::atomic<int32_t> m_Finished{0}; // units drawn in this run
    std::atomic<bool> m_RunnerSleeps{false};        // the calling thread waits for it asleep
    // Whether helpers watch for the next run before they sleep, from the gap
    // before this run (the end of the last one: only the calling thread's).
    std::atomic<bool> m_Watch{true};
    std::chrono::steady_clock::time_point m_LastEnd{};
    // The run's work and rows, read only by a thread that holds units of the
    // run, so they stay until it is finished.
    alignas(64) const Work* m_Work = nullptr;
    int32_t m_Height = 0, m_UnitRows = 8, m_Units = 0;
};
