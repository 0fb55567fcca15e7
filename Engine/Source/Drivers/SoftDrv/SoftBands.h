// Splitting a frame into bands of rows drawn on several threads at once. The
// bands never share a pixel and each one replays the frame's work in order, so
// the picture is the same for any number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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
    // The bands depend on the height and the thread count only.
    void Run(int32_t Height, const Work& Work);
    // Ends the helper threads (they start again when needed).
    void Stop();

private:
    // a_Seen: the run when the helper was made; it works from the next one on.
    void Helper(uint32_t a_Seen);
    // Draws bands of run a_Run until none is left to take.
    void TakeBands(uint32_t a_Run);

    int32_t m_Threads = 1;
    std::vector<std::thread> m_Helpers;
    // Each on its own cache line: the claims are taken by every thread, the
    // run number is only read while helpers wait, the count of finished
    // bands is only added to.
    // The run in the upper half, the next band to take in the lower: a helper
    // that wakes late for a run already done can take nothing of the next.
    alignas(64) std::atomic<uint64_t> m_Claim{0};
    alignas(64) std::atomic<uint32_t> m_Run{0};
    std::atomic<bool> m_Quit{false};
    alignas(64) std::atomic<int32_t> m_Finished{0};
    // The run's bands; the work and the rows are read only by a thread that
    // holds a band of the run, so they stay until it is finished.
    alignas(64) std::atomic<int32_t> m_Bands{0};
    const Work* m_Work = nullptr;
    std::vector<int32_t> m_Tops; // band b is rows m_Tops[b]..m_Tops[b + 1]
    int32_t m_SplitHeight = 0, m_SplitThreads = 0;
};
