// Speed of typed settings on one settings file of 20 sections of 40 keys,
// as a step of the program meets them (inside a burst): settings found in
// the file, and settings missing from it, which write their default. The
// file lies in memory where it can. Settings a second.
#include "NaloIniFileSystem.h"
#include "NaloSetting.h"

#include "Runtime/PlatformProfile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int SECTIONS = 20;
constexpr int KEYS = 40;

// A folder of this process holding the settings file, removed at the end.
class SettingsFolder
{
public:
    SettingsFolder()
    {
        const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        m_Folder = base / ("kovo-nalo-settings-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_File = (m_Folder / "Bench.ini").string();
    }
    ~SettingsFolder()
    {
        CNaloIniFileSystem::DeleteInstance();
        fs::remove_all(m_Folder);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    void WriteFile() const
    {
        std::ofstream out(m_File, std::ios::binary);
        for (int s = 0; s < SECTIONS; ++s)
        {
            out << "[Section" << s << "]\r\n";
            for (int k = 0; k < KEYS; ++k)
                out << "SettingNumber" << k << " = " << (s * KEYS + k) << "\r\n";
        }
    }
    const std::string& File() const { return m_File; }

private:
    fs::path m_Folder;
    std::string m_File;
};

std::vector<std::pair<std::string, std::string>> Names(const char* a_KeyPrefix)
{
    std::vector<std::pair<std::string, std::string>> names;
    for (int s = 0; s < SECTIONS; ++s)
        for (int k = 0; k < KEYS; ++k)
            names.emplace_back(a_KeyPrefix + std::to_string(k), "section" + std::to_string(s));
    return names;
}

void BM_SettingsFound(benchmark::State& a_State)
{
    SettingsFolder folder;
    folder.WriteFile();
    const auto names = Names("settingnumber");
    for (auto _ : a_State)
    {
        CPlatformProfileBurst burst;
        for (const auto& [key, section] : names)
        {
            CNaloSetting setting(key, section, 0, folder.File());
            benchmark::DoNotOptimize(setting.GetInt());
        }
    }
    a_State.SetItemsProcessed(a_State.iterations() * static_cast<int64_t>(names.size()));
}

// Each pass starts from the file as it was, so every setting writes again.
void BM_SettingsMissingWriteTheirDefault(benchmark::State& a_State)
{
    SettingsFolder folder;
    const auto names = Names("Missing");
    for (auto _ : a_State)
    {
        a_State.PauseTiming();
        CNaloIniFileSystem::DeleteInstance();
        folder.WriteFile();
        a_State.ResumeTiming();
        CPlatformProfileBurst burst;
        for (const auto& [key, section] : names)
        {
            CNaloSetting setting(key, section, 1.5f, folder.File());
            benchmark::DoNotOptimize(setting.GetFloat());
        }
    }
    a_State.SetItemsProcessed(a_State.iterations() * static_cast<int64_t>(names.size()));
}
} // namespace

BENCHMARK(BM_SettingsFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsMissingWriteTheirDefault)->Unit(benchmark::kMicrosecond);
