// A fixture for the sound system: a temporary data folder with settings
// files and WAVs from the WAV writer, each case run in its own child process
// (the sound system, its global settings and the quality choice live for a
// whole run), failed checks and error reports caught, and the null sink's
// mixed samples measured.
#pragma once

#include "KovoSoundSystem.h"

#include "AssertTestSupport.h"
#include "UtilityTestSupport.h"

#include "NaloFileSystem.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Runtime/PlatformProfile.h"
#include "Sound/PlatformSound.h"
#include "WavWriter/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace soundtest
{
// The level of every test sound: a constant, so the mixed peak is the gain.
constexpr int c_Level = 20000;

inline std::vector<std::string> g_Traces;
inline void CollectTrace(const char* a_Text)
{
    g_Traces.emplace_back(a_Text != nullptr ? a_Text : "");
}

inline int CountTraces(const std::string& a_Part)
{
    return static_cast<int>(std::count_if(g_Traces.begin(), g_Traces.end(), [&](const std::string& t) {
        return t.find(a_Part) != std::string::npos;
    }));
}

inline bool HasReport(const std::string& a_Part)
{
    for (const std::string& report : kovotest::g_Reports)
        if (report.find(a_Part) != std::string::npos)
            return true;
    return false;
}

// The gain the engine gives a logarithmic volume at a logarithmic master
// volume: master - 1 + volume, each step of 0.01 one decibel down.
inline double EngineGain(double a_MasterLog, double a_Log)
{
    const double volume = std::max(0.0, a_MasterLog - 1.0 + a_Log);
    return std::pow(10.0, -(1.0 - volume) * 100.0 / 20.0);
}

struct Peak
{
    int Left = 0;
    int Right = 0;
};

// Mixes a_Frames frames of the null sink and returns the loudest sample per side.
inline Peak Mix(DWORD a_Frames = 2000)
{
    Peak peak;
    LPDIRECTSOUND device = PlatformSoundCurrentDevice();
    if (device == nullptr)
    {
        ADD_FAILURE() << "no sound device";
        return peak;
    }
    std::vector<int16_t> out(2 * static_cast<size_t>(a_Frames));
    EXPECT_EQ(PlatformSoundMix(device, a_Frames, out.data()), DS_OK);
    for (DWORD f = 0; f < a_Frames; ++f)
    {
        peak.Left = std::max(peak.Left, std::abs(static_cast<int>(out[2 * f])));
        peak.Right = std::max(peak.Right, std::abs(static_cast<int>(out[2 * f + 1])));
    }
    return peak;
}
} // namespace soundtest

class SoundTest : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(m_Folder / "Settings");
        std::filesystem::create_directories(m_Folder / "Sounds");
    }

    // One second of the constant test level, mono 16-bit at the sink's rate.
    void WriteWav(const std::string& a_RelativePath, int a_Level = soundtest::c_Level) const
    {
        ASSERT_TRUE(WavWriter::WriteFile((m_Folder / a_RelativePath).string(),
                                         WavWriter::ConstantLevel(1, PLATFORM_SOUND_NULL_RATE, 16,
                                                                  PLATFORM_SOUND_NULL_RATE, a_Level)));
    }

    void Write(const std::string& a_RelativePath, const std::string& a_Text) const
    {
        kovotest::WriteFile(m_Folder / a_RelativePath, a_Text);
    }

    std::string Read(const std::string& a_RelativePath) const
    {
        return kovotest::ReadFile(m_Folder / a_RelativePath);
    }

    // A value of a settings file in the data folder ("<missing>" when absent).
    std::string Profile(const std::string& a_RelativePath, const char* a_Section, const char* a_Key) const
    {
        char buffer[512];
        GetPrivateProfileStringA(a_Section, a_Key, "<missing>", buffer, sizeof(buffer),
                                 (m_Folder / a_RelativePath).string().c_str());
        return buffer;
    }

    // Runs a_Body in a fresh process in the data folder, as one start of the
    // program: resource paths below ".", failed checks thrown with their
    // expression, reports and traces collected.
    void Run(const std::function<void()>& a_Body)
    {
        ASSERT_EQ(kovotest::RunInChild(m_Folder,
                                       [&] {
                                           CNaloFileSystem::Instance()->SetBaseFolder(".");
                                           SetNaloAssertHandler(&kovotest::RecordingHandler);
                                           SetNaloReportErrorAtHook(&kovotest::CollectReport);
                                           AddTraceSink(&soundtest::CollectTrace);
                                           a_Body();
                                       }),
                  0);
    }
};
