// A benchmark's Lua 5.4 twin: a .lua file beside the benchmarks, run by the
// `lua5.4` program itself (`lua5.4 FILE.lua N RUNS`), which times its calls
// with os.clock and prints "result R, T s per call". The program is timed,
// not an embedded interpreter: Debian's shared library runs Lua about a
// quarter slower than the program, which would flatter the ratio.
#pragma once

#include <cstdint>
#include <string>

namespace benchmark
{
class State;
}

// Runs the file with the program; false, with the reason, when it cannot.
bool RunLuaProgram(const std::string& a_FileName, int64_t a_Argument, int32_t a_Runs, int64_t& a_Result,
                   double& a_SecondsPerCall, std::string& a_Error);

// The body of a Lua row (registered with Iterations(1) and UseManualTime):
// one run of the program making a_Runs calls, the time of one call as the
// iteration's; false (the benchmark skipped with the reason) when it cannot
// run or does not give a_Expected.
bool TimeLuaTwin(benchmark::State& a_State, const std::string& a_FileName, int64_t a_Argument, int32_t a_Runs,
                 int64_t a_Expected);
