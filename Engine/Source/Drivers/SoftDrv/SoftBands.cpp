// The band threads. Each thread starts on its own part of the rows, taking
// half of what is left of it at a time, and then takes from the back of the
// others' parts, so the threads run out of work at nearly the same time
// without many small bands (each band goes over the frame's work once more).
// The calling thread draws too: it never waits for a helper to wake, only
// for the units a helper is drawing. Between runs helpers watch for the next
// one for a short while before they sleep, as a frame's runs come close
// together.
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
// the set-up of a frame's polygons between two runs usually takes, as a woken
// helper comes tens of microseconds later; not much longer, as on a machine
// busy with other programs the watching takes the helpers' turns on the cores.
constexpr std::chrono::microseconds WATCH{100};
// Spins between looks at the clock.
constexpr int32_t LOOKS = 64;
// Rows of a unit, the least a thread takes (more for very tall pictures, so
// that a part's units fit its claim word).
constexpr int32_t ROWS = 8;
constexpr int32_t MAX_UNITS = 0xFFFF;

uint64_t ClaimOf(uint32_t a_Run, uint32_t a_Front, uint32_t a_End)
{
    return (static_cast<uint64_t>(a_Run) << 32) | (a_Front << 16) | a_End;
}
uint32_t RunOf(uint64_t a_Claim)
{
    return static_cast<uint32_t>(a_Claim >> 32);
}
uint32_t FrontOf(uint64_t a_Claim)
{
    return static_cast<uint32_t>(a_Claim >> 16) & 0xFFFF;
}
uint32_t EndOf(uint64_t a_Claim)
{
    return static_cast<uint32_t>(a_Claim) & 0xFFFF;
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
    m_Parts.reset();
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

void SoftBands::Helper(uint32_t a_Seen, int32_t a_Home)
{
    uint32_t seen = a_Seen;
    for (;;)
    {
        uint32_t run = m_Run.load(std::memory_order_acquire);
        if (run == seen)
        {
            // (Read after the run that set it: a run's start publishes it.)
            const bool watch = m_Watch.load(std::memory_order_relaxed);
            const auto until = std::chrono::steady_clock::now() + WATCH;
            for (int32_t spin = 1; run == seen; ++spin)
            {
                if (watch)
                {
                    SOFT_BANDS_RELAX();
                    run = m_Run.load(std::memory_order_acquire);
                }
                if (run == seen && (!watch || (spin % LOOKS == 0 && std::chrono::steady_clock::now() >= until)))
                {
                    // Counted first, so that the next run, published before
                    // the count is read, wakes this thread.
                    m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
                    m_Run.wait(seen, std::memory_order_seq_cst);
                    m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
                    run = m_Run.load(std::memory_order_acquire);
                }
            }
        }
        if (m_Quit.load(std::memory_order_relaxed))
            return;
        seen = run;
        TakeBands(run, a_Home);
    }
}

bool SoftBands::TakeFrom(uint32_t a_Run, int32_t a_Part, bool a_Front)
{
    std::atomic<uint64_t>& word = m_Parts[a_Part].Claim;
    uint64_t claim = word.load(std::memory_order_acquire);
    uint32_t first = 0, end = 0;
    for (;;)
    {
        // A claim of another run means this one is over.
        if (RunOf(claim) != a_Run)
            return false;
        const uint32_t front = FrontOf(claim), back = EndOf(claim);
        if (front >= back)
            return false;
        const uint32_t take = std::max(1u, (back - front) / 2);
        first = a_Front ? front : back - take;
        end = first + take;
        const uint64_t next = a_Front ? ClaimOf(a_Run, end, back) : ClaimOf(a_Run, front, first);
        if (word.compare_exchange_weak(claim, next, std::memory_order_acquire, std::memory_order_acquire))
            break;
    }
    // The units are this thread's: the run cannot end before they are drawn.
    const int32_t top = static_cast<int32_t>(first) * m_UnitRows;
    (*m_Work)(top, std::min(m_Height, static_cast<int32_t>(end) * m_UnitRows));
    // (Read before the count: the last units counted end the run.)
    const int32_t drawn = static_cast<int32_t>(end - first), units = m_Units;
    if (m_Finished.fetch_add(drawn, std::memory_order_seq_cst) + drawn == units &&
        m_RunnerSleeps.load(std::memory_order_seq_cst))
        m_Finished.notify_all();
    return true;
}

void SoftBands::TakeBands(uint32_t a_Run, int32_t a_Home)
{
    while (TakeFrom(a_Run, a_Home, true))
    {
    }
    // Then from the back of the others' parts, whose owners keep the front.
    for (int32_t k = 1; k < m_Threads; ++k)
    {
        const int32_t part = (a_Home + k) % m_Threads;
        while (TakeFrom(a_Run, part, false))
        {
        }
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
    if (!m_Parts)
        m_Parts = std::make_unique<Part[]>(static_cast<size_t>(m_Threads));
    // Only this thread changes the run number, so it reads it as it likes.
    const uint32_t run = m_Run.load(std::memory_order_relaxed) + 1;
    while (static_cast<int32_t>(m_Helpers.size()) < m_Threads - 1)
    {
        try
        {
            const int32_t home = static_cast<int32_t>(m_Helpers.size()) + 1;
            m_Helpers.emplace_back(&SoftBands::Helper, this, run - 1, home);
        }
        catch (const std::system_error&)
        {
            break; // fewer threads draw the same picture (the others take the missing ones' parts)
        }
    }
    const int32_t unitRows = std::max(ROWS, (a_Height + MAX_UNITS - 1) / MAX_UNITS);
    const int32_t units = (a_Height + unitRows - 1) / unitRows;
    m_Work = &a_Work;
    m_Height = a_Height;
    m_UnitRows = unitRows;
    m_Units = units;
    m_Finished.store(0, std::memory_order_relaxed);
    // Watching for the next run pays only when runs come closer together
    // than the watch lasts, as several in one frame; with one a frame the
    // helpers would spin their watch away each time for nothing.
    const auto start = std::chrono::steady_clock::now();
    m_Watch.store(start - m_LastEnd < WATCH, std::memory_order_relaxed);
    // The parts' claims publish the run's work.
    for (int32_t i = 0; i < m_Threads; ++i)
    {
        const auto first = static_cast<uint32_t>(static_cast<int64_t>(units) * i / m_Threads);
        const auto end = static_cast<uint32_t>(static_cast<int64_t>(units) * (i + 1) / m_Threads);
        m_Parts[i].Claim.store(ClaimOf(run, first, end), std::memory_order_release);
    }
    m_Run.store(run, std::memory_order_seq_cst);
    // Waking a thread is a call into the system: only for one asleep.
    if (m_Sleepers.load(std::memory_order_seq_cst) > 0)
        m_Run.notify_all();
    TakeBands(run, 0);
    // The units left are being drawn by helpers: watched as long as a helper
    // watches for a run (being woken takes tens of microseconds), then sleep.
    int32_t finished = m_Finished.load(std::memory_order_acquire);
    auto until = std::chrono::steady_clock::time_point::max();
    for (int32_t spin = 1; finished < units; ++spin)
    {
        if (spin % LOOKS != 0)
            SOFT_BANDS_RELAX();
        else if (until == std::chrono::steady_clock::time_point::max())
            until = std::chrono::steady_clock::now() + WATCH;
        else if (std::chrono::steady_clock::now() < until)
            SOFT_BANDS_RELAX();
        else
        {
            m_RunnerSleeps.store(true, std::memory_order_seq_cst);
            m_Finished.wait(finished, std::memory_order_seq_cst);
            m_RunnerSleeps.store(false, std::memory_order_relaxed);
        }
        finished = m_Finished.load(std::memory_order_acquire);
    }
    m_Work = nullptr;
    m_LastEnd = std::chrono::steady_clock::now();
}
