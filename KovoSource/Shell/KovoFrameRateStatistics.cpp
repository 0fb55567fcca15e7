// Frame-rate statistics and their report.
#include "KovoFrameRateStatistics.h"

#include "KovoClock.h"
#include "NaloTrace.h"

#include <algorithm>
#include <cstdio>

// Reset sets every counter, so the object can be used right after construction.
CKovoFrameRateStatistics::CKovoFrameRateStatistics(const std::string& a_Name)
{
    Reset(a_Name);
}

CKovoFrameRateStatistics::~CKovoFrameRateStatistics()
{
    // Only a stretch that produced rates writes this closing trace line.
    if (m_Started)
        NaloTraceString(""); // the summary line, which says nothing more
}

void CKovoFrameRateStatistics::Reset(const std::string& a_Name)
{
    // m_Comment is left alone, so it carries over into the next stretch.
    std::fill(std::begin(m_FramesPerRate), std::end(m_FramesPerRate), 0);
    std::fill(std::begin(m_TimePerRate), std::end(m_TimePerRate), 0);
    std::fill(std::begin(m_Ring), std::end(m_Ring), 0);
    m_RingSum = 0;
    m_Hiccups.clear();
    m_RingPosition = 0;
    m_Started = false;
    m_Name = a_Name;
    m_LastRate = 0.0f;
    m_MinRate = 0.0f;
    m_MaxRate = 0.0f;
    m_FrameCount = 0.0f;
    m_TotalTime = 0.0f;
    m_RateSum = 0.0f;
    m_RateCount = 0.0f;
}

float CKovoFrameRateStatistics::AddFrameTime(int a_FrameTime)
{
    // Times of zero or less are dropped entirely: they are not counted and do not enter the ring.
    if (a_FrameTime < 1)
        return 0.0f;
    // A frame over 200 is recorded as a hiccup and is still counted like any other frame.
    if (a_FrameTime > HICCUP_TIME)
        m_Hiccups.push_back(a_FrameTime);
    m_FrameCount += 1.0f;
    m_TotalTime += static_cast<float>(a_FrameTime);

    // Keeps a running sum of the last five frames: the oldest slot's time leaves as the new one
    // enters.
    m_RingSum -= m_Ring[m_RingPosition];
    m_Ring[m_RingPosition] = a_FrameTime;
    m_RingSum += a_FrameTime;
    // m_Started turns true when the ring first fills, which is at the fifth counted frame, and
    // stays true until Reset.
    if (++m_RingPosition == RING_SIZE)
    {
        m_RingPosition = 0;
        m_Started = true;
    }
    if (!m_Started)
        return 0.0f;

    // Five frames divided by the ring's time in seconds. If ToSeconds gives 0.1, the rate is 50.
    const float rate = 5.0f / CKovoClock::ToSeconds(m_RingSum);
    // m_MinRate and m_MaxRate start at 0, so the first rate has to set both.
    const bool first = m_RateCount == 0.0f;
    m_LastRate = rate;
    m_RateSum += rate;
    m_RateCount += 1.0f;

    // Rounded to the nearest whole rate and clamped into the 30 buckets, so every rate of 28.5 or
    // more lands in bucket 29. 12.4 goes to bucket 12.
    const int bucket = std::clamp(static_cast<int>(rate + 0.5f), 0, NR_RATES - 1);
    ++m_FramesPerRate[bucket];
    // The bucket collects the raw frame time, not the ring average.
    m_TimePerRate[bucket] += a_FrameTime;

    if (first)
    {
        m_MinRate = rate;
        m_MaxRate = rate;
    }
    else
    {
        if (rate < m_MinRate)
            m_MinRate = rate;
        if (rate > m_MaxRate)
            m_MaxRate = rate;
    }
    return rate;
}

bool CKovoFrameRateStatistics::Report()
{
    if (!m_Started)
        return false;
    NaloTraceString("");
    NaloTrace("CKovoFrameRateStatistics::Report( \"%s\" )", m_Name.c_str());
    if (!m_Comment.empty())
        NaloTrace("    %s", m_Comment.c_str());
    NaloTrace("    total frames : %.0f", m_FrameCount);
    // The float total is cut to an int for the clock.
    const float seconds = CKovoClock::ToSeconds(static_cast<int>(m_TotalTime));
    NaloTrace("    total time   : %.2f secs.", seconds);
    if (seconds > 0.0f)
        NaloTrace("    total avg fps: %.2f fps (raw)", m_FrameCount / seconds);
    // The mean of the five-frame rates. It differs from frames over total time when frame times
    // vary.
    if (m_RateCount > 0.0f)
        NaloTrace("    total avg fps: %.2f fps (averaged twice)", m_RateSum / m_RateCount);
    NaloTrace("    min. fps     : %.2f fps", m_MinRate);
    NaloTrace("    max. fps     : %.2f fps", m_MaxRate);
    TraceHistogram();
    TraceHiccups();
    NaloTraceString("");
    return true;
}

void CKovoFrameRateStatistics::TraceHistogram()
{
    int frames = 0;
    int time = 0;
    int most = 0;
    for (int j = 0; j < NR_RATES; ++j)
    {
        frames += m_FramesPerRate[j];
        time += m_TimePerRate[j];
        most = std::max(most, m_FramesPerRate[j]);
    }
    // With every bucket empty there is nothing to draw. This also keeps frames from being 0 in the
    // divisions below.
    if (most <= 0)
        return;
    NaloTraceString("");
    NaloTraceString("    fps  perc. graph time");
    NaloTraceString("    =====================");
    // The fullest bucket gets 50 letters.
    const float frameShare = 1.0f / static_cast<float>(frames);
    // frameShare times graphScale comes to 50 / most, so a bucket holding n frames gets about 50 *
    // n / most letters. With most 200 and n 100, that is 25.
    const float graphScale = 50.0f / static_cast<float>(most) * static_cast<float>(frames);
    for (int j = 0; j < NR_RATES; ++j)
    {
        char framePercent[32];
        std::snprintf(framePercent, sizeof(framePercent), "%4.1f",
                      static_cast<float>(m_FramesPerRate[j]) * frameShare * 100.0f);
        // Left as four spaces when no time was recorded, which keeps the columns aligned.
        char timePercent[32] = "    ";
        if (time > 0)
            std::snprintf(timePercent, sizeof(timePercent), "%4.1f",
                          static_cast<float>(m_TimePerRate[j]) * (100.0f / static_cast<float>(time)));
        const int letters = static_cast<int>(
            static_cast<float>(m_FramesPerRate[j]) * frameShare * graphScale + 0.5f);
        const std::string graph(static_cast<size_t>(std::max(letters, 0)), 'X');
        NaloTrace("     %2d  %s  %s %s", j, framePercent, timePercent, graph.c_str());
    }
}

void CKovoFrameRateStatistics::TraceHiccups()
{
    float sum = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    for (size_t i = 0; i < m_Hiccups.size(); ++i)
    {
        const float seconds = CKovoClock::ToSeconds(m_Hiccups[i]);
        sum += seconds;
        // Both the minimum and the maximum start from the first hiccup, not from 0.
        if (i == 0 || seconds < minimum)
            minimum = seconds;
        if (i == 0 || seconds > maximum)
            maximum = seconds;
    }
    NaloTraceString("    HICKUPS");
    NaloTraceString("    =======");
    if (m_Hiccups.empty())
    {
        NaloTraceString("    none.");
        return;
    }
    const int count = static_cast<int>(m_Hiccups.size());
    NaloTrace("    %d hickups", count);
    NaloTrace("    %.2f seconds average", sum / static_cast<float>(count));
    NaloTrace("    %.2f seconds minimum", minimum);
    NaloTrace("    %.2f seconds maximum", maximum);
    NaloTrace("    %.2f seconds total", sum);
}
