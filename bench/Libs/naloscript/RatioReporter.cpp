// Collects the time per iteration of each run and prints the ratios.
#include "RatioReporter.h"

#include <cstdio>

void CRatioReporter::ReportRuns(const std::vector<Run>& a_Runs)
{
    ConsoleReporter::ReportRuns(a_Runs);
    for (const Run& run : a_Runs)
    {
        if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
            continue;
        // With repetitions the fastest run counts: other load on the machine
        // only ever adds time.
        // A Lua row's time is the lua5.4 program's own CPU time per call,
        // handed over as the manual time; the script's is this process's.
        const double time =
            run.run_name.time_type == "manual_time" ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        const auto found = m_Times.find(run.run_name.function_name);
        if (found == m_Times.end() || time < found->second)
            m_Times[run.run_name.function_name] = time;
    }
}

void CRatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : m_Times)
    {
        if (name.rfind("Extra", 0) == 0)
            std::printf("extra %-20s %.3f (other work than the Lua row's; no ratio)\n", name.substr(5).c_str(), time);
        if (name.rfind("Script", 0) != 0)
            continue;
        const std::string twin = "Lua" + name.substr(6);
        const auto found = m_Times.find(twin);
        if (found == m_Times.end() || found->second <= 0)
            continue;
        std::printf("ratio %-20s script / Lua 5.4 = %.2f\n", name.substr(6).c_str(), time / found->second);
    }
    std::fflush(stdout);
}
