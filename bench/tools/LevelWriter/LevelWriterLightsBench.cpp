// Compiles a level of one large hall with N small lights spread over it;
// each face is reached by a few lights only, whatever N is.
#include "LevelWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
std::string HallWithLights(int a_Lights)
{
    std::string text = "texture stone checker 140 140 135 115 115 110\n"
                       "room 0 0 0 8192 256 8192\n"
                       "start 128 40 128 0\n";
    for (int i = 0; i < a_Lights; ++i) {
        // A light every few units along a spiral-free row-by-row walk.
        const int x = 16 + (i * 37) % 8160;
        const int z = 16 + (i * 53 / 8160 * 61 + i * 13) % 8160;
        text += "light " + std::to_string(x) + " 128 " + std::to_string(z) + " 255 240 220 96\n";
    }
    return text;
}

void CompileHall(benchmark::State& a_State)
{
    const std::string text = HallWithLights(static_cast<int>(a_State.range(0)));
    std::vector<uint8_t> bytes;
    std::string error;
    for (auto _ : a_State) {
        if (!LevelWriter::CompileLevel(text, ".", bytes, error)) {
            a_State.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    a_State.SetComplexityN(a_State.range(0));
}
} // namespace

BENCHMARK(CompileHall)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();
