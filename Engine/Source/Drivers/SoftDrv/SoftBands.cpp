// The band threads: helpers sleep between frames and take bands from a shared
// counter, so a band that holds more of the picture does not hold up the rest.
#include "SoftBands.h"

#include <algorithm>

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
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_all();
    for (std::thread& t : m_Helpers)
        t.join();
    m_Helpers.clear();
    m_Quit = false;
}

void SoftBands::Helper(uint64_t a_Seen)
{
    uint64_t seen = a_Seen;
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [&] { return m_Quit || m_Generation != seen; });
        if (m_Quit)
            return;
        seen = m_Generation;
        lock.unlock();
        TakeBands();
        lock.lock();
        if (--m_Busy == 0)
            m_Done.notify_one();
    }
}

void SoftBands::TakeBands()
{
    for (;;)
    {
        const int32_t band = m_Next.fetch_add(1, std::memory_order_relaxed);
        if (band >= m_Bands)
            return;
        const int32_t top = band * m_BandRows;
        (*m_Work)(top, std::min(m_Height, top + m_BandRows));
    }
}

void SoftBands::Run(int32_t a_Height, const Work& a_Work)
{
    if (a_Height <= 0)
        return;
    // Several bands per thread even out pictures busier at one end.
    const int32_t rows = std::max(8, a_Height / (m_Threads * 6));
    if (m_Threads <= 1 || a_Height <= rows)
    {
        a_Work(0, a_Height);
        return;
    }
    while (static_cast<int32_t>(m_Helpers.size()) < m_Threads - 1)
    {
        try
        {
            // Only this thread changes the generation, so it reads it unlocked.
            m_Helpers.emplace_back(&SoftBands::Helper, this, m_Generation);
        }
        catch (const std::system_error&)
        {
            break; // fewer threads draw the same picture
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Work = &a_Work;
        m_Height = a_Height;
        m_BandRows = rows;
        m_Bands = (a_Height + rows - 1) / rows;
        m_Next.store(0, std::memory_order_relaxed);
        m_Busy = static_cast<int32_t>(m_Helpers.size());
        ++m_Generation;
    }
    m_Wake.notify_all();
    TakeBands();
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [&] { return m_Busy == 0; });
    m_Work = nullptr;
}
