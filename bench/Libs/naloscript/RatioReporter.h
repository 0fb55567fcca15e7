// Prints the console report and then, for each pair of benchmarks named
// "Script<Name>" and "Lua<Name>" (the same statements on both sides), the
// script's time over Lua's from this run (the fastest of each with
// --benchmark_repetitions); rows named "Extra<Name>" do other work and are
// listed with their times alone, in the rows' unit. On a shared machine run
// pinned, with "--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true",
// so that other load falls on both alike.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the report is read from logs as often as from a terminal.
    CRatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& a_Runs) override;
    void Finalize() override;

private:
    std::map<std::string, double> m_Times;  // the least CPU time per iteration, by name
};
