// Speed of the settings work of one input of the input-bindings fuzz target,
// the heaviest settings reader: GAME.INI and the player profile made from
// nothing (key-name table, action list, the three layers of bindings, about
// 230 settings written), in one burst as the target runs it, its files in
// memory as the target keeps them. Inputs a second.
#include "KovoInputActions.h"
#include "KovoKeyName.h"

#include "NaloIniFileSystem.h"
#include "NaloReportError.h"

#include "Runtime/PlatformProfile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{
void Ignore(const char*, int, const std::string&)
{
}

void BM_InputBindingsFromNothing(benchmark::State& a_State)
{
    namespace fs = std::filesystem;
    SetNaloReportErrorAtHook(&Ignore);
    const fs::path old = fs::current_path();
    // In memory where it can be, as the fuzz targets keep their files.
    const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path folder = base / ("kovo-input-settings-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    for (auto _ : a_State)
    {
        CPlatformProfileBurst burst;
        fs::remove_all("Settings");
        fs::create_directory("Settings");
        CNaloIniFileSystem::DeleteInstance();
        LoadKeyNames();
        CKovoInputActions actions;
        for (int run = 0; run < 2; ++run)
            actions.LoadBindings();
        benchmark::DoNotOptimize(actions.GetActionCount());
        CNaloIniFileSystem::DeleteInstance();
    }
    a_State.SetItemsProcessed(a_State.iterations());
    fs::current_path(old);
    fs::remove_all(folder);
}
} // namespace

BENCHMARK(BM_InputBindingsFromNothing)->Unit(benchmark::kMillisecond);
