// Runs the benchmarks' Lua twins with the lua5.4 program.
#include "LuaTwin.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

bool RunLuaProgram(const std::string& a_FileName, int64_t a_Argument, int32_t a_Runs, int64_t& a_Result,
                   double& a_SecondsPerCall, std::string& a_Error)
{
    // The child inherits the caller's affinity, so a pinned run stays pinned.
    const std::string command = std::string(NS_LUA_PROGRAM) + " " + NS_BENCH_DIR + "/" + a_FileName + " " +
                                std::to_string(a_Argument) + " " + std::to_string(a_Runs) + " 2>&1";
    // popen runs the command through the shell, and the trailing 2>&1 sends Lua's error text into
    // the same pipe, so a failure's message ends up in output.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        a_Error = "cannot start " + command;
        return false;
    }
    std::string output;
    char buffer[512];
    // Reads in chunks of at most 511 characters and appends them, so lines of any length are kept
    // whole.
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pclose(pipe);
    // Text printed before the first "result " is skipped. Both fields must parse: "result 196418,
    // 0.0123 s per call" gives 196418 and 0.0123.
    const size_t at = output.find("result ");
    long long result = 0;
    double seconds = 0.0;
    if (status != 0 || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "result %lld, %lf s per call", &result, &seconds) != 2)
    {
        // Only the first 200 characters of the output go into the reason.
        a_Error = command + ": " + output.substr(0, 200);
        return false;
    }
    a_Result = result;
    a_SecondsPerCall = seconds;
    return true;
}

bool TimeLuaTwin(benchmark::State& a_State, const std::string& a_FileName, int64_t a_Argument, int32_t a_Runs,
                 int64_t a_Expected)
{
    for (auto _ : a_State)
    {
        int64_t result = 0;
        double seconds = 0.0;
        std::string error;
        if (!RunLuaProgram(a_FileName, a_Argument, a_Runs, result, seconds, error) || result != a_Expected)
        {
            // An empty error means the program ran but printed a result other than a_Expected.
            a_State.SkipWithError(error.empty() ? "Lua computed a wrong result" : error.c_str());
            return false;
        }
        // Under UseManualTime the reported time is Lua's own time per call, not the time spent
        // starting the process.
        a_State.SetIterationTime(seconds);
    }
    return true;
}
