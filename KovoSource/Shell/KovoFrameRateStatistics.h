// Frame times of a stretch of play and their report in the trace: totals,
// averages, lowest and highest rate, a histogram of rates and the hiccups
// (frames longer than 200 ms).
#pragma once

#include "NaloObject.h"

#include <string>
#include <vector>

class CKovoFrameRateStatistics : public CNaloObject
{
public:
    static constexpr int NR_RATES = 30;
    static constexpr int RING_SIZE = 5;
    static constexpr int HICCUP_TIME = 200;

    explicit CKovoFrameRateStatistics(const std::string& a_Name);
    ~CKovoFrameRateStatistics() override;

    // Starts a new stretch under a_Name; the comment stays.
    void Reset(const std::string& a_Name);
    // Adds one frame (ms); returns the rate over the last five frames, or 0
    // when the frame was ignored (below 1 ms) or fewer than five were added.
    float AddFrameTime(int a_FrameTime);
    void SetComment(const std::string& a_Comment) { m_Comment = a_Comment; }

    const std::string& GetName() const { return m_Name; }
    bool IsStarted() const { return m_Started; }
    float GetLastRate() const { return m_LastRate; }
    float GetMinRate() const { return m_MinRate; }
    float GetMaxRate() const { return m_MaxRate; }
    float GetFrameCount() const { return m_FrameCount; }
    const std::vector<int>& GetHiccups() const { return m_Hiccups; }
    int GetFramesPerRate(int a_Rate) const { return m_FramesPerRate[a_Rate]; }

    // Writes the report when rates exist; returns whether it did.
    bool Report();

private:
    void TraceHistogram();
    void TraceHiccups();

    int m_FramesPerRate[NR_RATES];
    int m_TimePerRate[NR_RATES];
    int m_Ring[RING_SIZE];
    int m_RingSum;
    std::vector<int> m_Hiccups;
    int m_RingPosition;
    bool m_Started;
    std::string m_Name;
    std::string m_Comment;
    float m_LastRate;
    float m_MinRate;
    float m_MaxRate;
    float m_FrameCount;
    float m_TotalTime;
    float m_RateSum;
    float m_RateCount;
};
