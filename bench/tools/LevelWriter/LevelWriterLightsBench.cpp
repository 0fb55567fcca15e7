// Compiles a level of one large hall with N small lights spread over it
// (each face is reached by a few lights only, whatever N is), and a level of
// N lit rooms joined by corridors (the faces, their shared corners and the
// cells grow with N).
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

// Rooms of 256 units on a grid of 32 columns, each joined to the one
// before it in its row by a corridor, each with a light of its own.
std::string LitRooms(int a_Rooms)
{
    std::string text = "texture stone checker 140 140 135 115 115 110\n"
                       "start 128 40 128 0\n";
    for (int i = 0; i < a_Rooms; ++i) {
        const int x = (i % 32) * 300;
        const int z = (i / 32) * 300;
        text += "room " + std::to_string(x) + " 0 " + std::to_string(z) + " " + std::to_string(x + 256) + " 256 " +
                std::to_string(z + 256) + "\n";
        if (i % 32 != 0)
            text += "corridor " + std::to_string(x - 44) + " 0 " + std::to_string(z + 100) + " " +
                    std::to_string(x) + " 128 " + std::to_string(z + 156) + "\n";
        text += "light " + std::to_string(x + 128) + " 128 " + std::to_string(z + 128) + " 255 240 220 200\n";
    }
    return text;
}

void Compile(benchmark::State& a_State, const std::string& a_Text)
{
    std::vector<uint8_t> bytes;
    std::string error;
    for (auto _ : a_State) {
        if (!LevelWriter::CompileLevel(a_Text, ".", bytes, error)) {
            a_State.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    a_State.SetComplexityN(a_State.range(0));
}

void CompileHall(benchmark::State& a_State)
{
    Compile(a_State, HallWithLights(static_cast<int>(a_State.range(0))));
}

void CompileLitRooms(benchmark::State& a_State)
{
    Compile(a_State, LitRooms(static_cast<int>(a_State.range(0))));
}
} // namespace

BENCHMARK(CompileHall)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();
// Up to 1,000 rooms: more would pass the 256 distinct coordinates an axis takes.
BENCHMARK(CompileLitRooms)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)->Complexity();
