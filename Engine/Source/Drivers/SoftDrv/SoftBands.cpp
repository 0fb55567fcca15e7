// The band threads: helpers take bands from a shared counter, so a band that
// holds more of the picture does not hold up the rest, and the calling thread
// takes them too: it never waits for a helper to wake, only for the bands a
// helper is drawing. Between runs helpers watch for the next one for a short
// while before they sleep, as a frame's runs come close together.
#include "SoftBands.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SOFT_BANDS_RELAX() _mm_pause()
#else
#define SOFT_BANDS_RELAX() ((void)0)
#endif

namespace
{
// How long a helper watches for the next run before it sleeps: longer than
// the set-up of a frame's polygons between two runs takes on a busy machine
// (a woken helper may come a whole time slice later).
constexpr std::chrono::microseconds WATCH{400};
// Spins between looks at the clock.
constexpr int32_t LOOKS = 64;
// Spins of the calling thread waiting for the last bands before it sleeps.
constexpr int32_t LAST_SPINS = 4096;
// Bands are whole groups of this many rows, but the last.
constexpr int32_t ROWS = 8;

uint64_t ClaimOf(uint32_t a_Run, uint32_t a_Band)
{
    return (static_cast<uint64_t>(a_Run) << 32) | a_Band;
}
} // namespace

SoftBands::~SoftBands()
{
    Stop();
}

void SoftBands::SetThreads(int32_t a_Threads)
{
    a_Threads = std::clamp(a_Threads, 1, 64);
    if (a_Threads == m_Threads)
        return;
    Stop();
    m_Threads = a_Threads;
}

void SoftBands::Stop()
{
    if (m_Helpers.empty())
        return;
    m_Quit.store(true, std::memory_order_relaxed);
    // A new run number wakes the sleepers, which then see the quit.
    m_Run.fetch_add(1, std::memory_order_release);
    m_Run.notify_all();
    for (std::thread& t : m_Helpers)
        t.join();
    m_Helpers.clear();
    m_Quit.store(false, std::memory_order_relaxed);
}

void SoftBands::Helper(uint32_t a_Seen)
{
    uint32_t seen = a_Seen;
    for (;;)
    {
        uint32_t run = m_Run.load(std::memory_order_acquire);
        if (run == seen)
        {
            const auto until = std::chrono::steady_clock::now() + WATCH;
            for (int32_t spin = 1; run == seen; ++spin)
            {
                SOFT_BANDS_RELAX();
                run = m_Run.load(std::memory_order_acquire);
                if (run == seen && spin % LOOKS == 0 && std::chrono::steady_clock::now() >= until)
                {
                    m_Run.wait(seen, std::memory_order_acquire);
                    run = m_Run.load(std::memory_order_acquire);
                }
            }
        }
        if (m_Quit.load(std::memory_order_relaxed))
            return;
        seen = run;
        TakeBands(run);
    }
}

void SoftBands::TakeBands(uint32_t a_Run)
{
    uint64_t claim = m_Claim.load(std::memory_order_acquire);
    for (;;)
    {
        // A claim of another run means that run is over.
        if (static_cast<uint32_t>(claim >> 32) != a_Run)
            return;
        const int32_t bands = m_Bands.load(std::memory_order_relaxed);
        const uint32_t band = static_cast<uint32_t>(claim);
        if (band >= static_cast<uint32_t>(bands))
            return;
        if (!m_Claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acquire, std::memory_order_acquire))
            continue;
        // The band is this thread's: the run cannot end before it is drawn.
        (*m_Work)(m_Tops[band], m_Tops[band + 1]);
        if (m_Finished.fetch_add(1, std::memory_order_acq_rel) + 1 == bands)
            m_Finished.notify_all();
        claim = m_Claim.load(std::memory_order_acquire);
    }
}

void SoftBands::Run(int32_t a_Height, const Work& a_Work)
{
    if (a_Height <= 0)
        return;
    if (m_Threads <= 1 || a_Height <= ROWS * 2)
    {
        a_Work(0, a_Height);
        return;
    }
    if (a_Height != m_SplitHeight || m_Threads != m_SplitThreads)
    {
        // Big bands first, smaller ones towards the end, so the threads run
        // out of work at nearly the same time without paying for many small
        // bands (each one goes over the frame's work once more).
        m_Tops.clear();
        for (int32_t top = 0; top < a_Height;)
        {
            m_Tops.push_back(top);
            const int32_t left = a_Height - top;
            const int32_t share = (left / (m_Threads * 2) + ROWS - 1) / ROWS * ROWS;
            top += std::clamp(share, ROWS, left);
        }
        m_Tops.push_back(a_Height);
        m_SplitHeight = a_Height;
        m_SplitThreads = m_Threads;
    }
    // Only this thread changes the run number, so it reads it as it likes.
    const uint32_t run = m_Run.load(std::memory_order_relaxed) + 1;
    while (static_cast<int32_t>(m_Helpers.size()) < m_Threads - 1)
    {
        try
        {
            m_Helpers.emplace_back(&SoftBands::Helper, this, run - 1);
        }
        catch (const std::system_error&)
        {
            break; // fewer threads draw the same picture
        }
    }
    const int32_t bands = static_cast<int32_t>(m_Tops.size()) - 1;
    m_Work = &a_Work;
    m_Bands.store(bands, std::memory_order_relaxed);
    m_Finished.store(0, std::memory_order_relaxed);
    // The first claim of the run publishes its work.
    m_Claim.store(ClaimOf(run, 0), std::memory_order_release);
    m_Run.store(run, std::memory_order_release);
    m_Run.notify_all();
    TakeBands(run);
    // The bands left are being drawn by helpers: a short spin, then sleep.
    int32_t finished = m_Finished.load(std::memory_order_acquire);
    for (int32_t spin = 0; finished < bands; ++spin)
    {
        if (spin < LAST_SPINS)
            SOFT_BANDS_RELAX();
        else
            m_Finished.wait(finished, std::memory_order_acquire);
        finished = m_Finished.load(std::memory_order_acquire);
    }
    m_Work = nullptr;
}
