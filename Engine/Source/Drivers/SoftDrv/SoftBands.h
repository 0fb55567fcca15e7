// Splitting a frame into bands of rows drawn on several threads at once. The
// bands never share a pixel and each one replays the frame's work in order, so
// the picture is the same for any number of threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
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
    // a_Seen: the frame generation when the helper was made; it works from
    // the next one on (a helper made after the thread count changed must not
    // take an old generation for a new frame and count itself twice).
    void Helper(uint64_t a_Seen);
    void TakeBands();

    int32_t m_Threads = 1;
    std::vector<std::thread> m_Helpers;
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Done;
    uint64_t m_Generation = 0;
    bool m_Quit = false;
    int32_t m_Busy = 0; // helpers still inside the current run
    const Work* m_Work = nullptr;
    int32_t m_Height = 0, m_BandRows = 1, m_Bands = 0;
    std::atomic<int32_t> m_Next{0};
};
