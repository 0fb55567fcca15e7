// The first start's extra time: kovo run to its first frames of play and
// quit, on fresh data (the settings files as kovo_demodata leaves them, so
// the run fills in every missing setting) against warm data (after a run).
// The copy of the data folder is outside the timing.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

fs::path Work()
{
    static const fs::path work = [] {
        const fs::path folder = fs::temp_directory_path() / ("kovo-first-start-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "fresh");
        fs::copy(KOVO_DATA_DIR, folder / "fresh", fs::copy_options::recursive);
        const std::string command = std::string(KOVO_DEMODATA) + " " + (folder / "fresh").string() + " >/dev/null";
        if (std::system(command.c_str()) != 0)
            std::abort();
        std::ofstream(folder / "quit.keys") << "game 2 F12\n";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("kovo-first-start-" + std::to_string(::getpid())), ec);
        });
        return folder;
    }();
    return work;
}

bool RunKovo(const fs::path& a_Data)
{
    const std::string command = std::string(KOVO_PROGRAM) + " --data " + a_Data.string() + " --keys " +
                                (Work() / "quit.keys").string() + " --step 20 -game >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void Start(benchmark::State& a_State, bool a_Fresh)
{
    const fs::path data = Work() / "run";
    fs::remove_all(data);
    fs::copy(Work() / "fresh", data, fs::copy_options::recursive);
    if (!a_Fresh && !RunKovo(data))
    {
        a_State.SkipWithError("kovo failed");
        return;
    }
    ::sync();
    for (auto _ : a_State)
    {
        if (a_Fresh)
        {
            a_State.PauseTiming();
            fs::remove_all(data);
            fs::copy(Work() / "fresh", data, fs::copy_options::recursive);
            // The copy's files and folders reach the disk here: else the
            // run's first sync waits for the journal to take them too.
            ::sync();
            a_State.ResumeTiming();
        }
        if (!RunKovo(data))
        {
            a_State.SkipWithError("kovo failed");
            return;
        }
    }
}

void BM_KovoFreshStart(benchmark::State& a_State)
{
    Start(a_State, true);
}
void BM_KovoWarmStart(benchmark::State& a_State)
{
    Start(a_State, false);
}
} // namespace

// The difference of the two means is the first start's extra time.
BENCHMARK(BM_KovoFreshStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KovoWarmStart)->Unit(benchmark::kMillisecond)->UseRealTime();
