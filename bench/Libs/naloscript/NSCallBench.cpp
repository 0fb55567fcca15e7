// Speed of script calls: a recursive Fib(n) built with the unit builder,
// beside the same recursion in Lua 5.4 (fib.lua).
#include "BenchUnit.h"
#include "LuaTwin.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"
#include "UnitBuilder/UnitBuilder.h"

#include <Nalo-Script>

#include <benchmark/benchmark.h>

namespace
{
constexpr int32_t N = 27;

// The same recursion in C++, for the check and the call count.
int32_t Expected(int32_t a_N, int64_t& a_Calls)
{
    // Counts every call, base cases included. For n = 2 that is 3 calls (2, 1, 0). In general it
    // is 2·Fib(n+1) − 1, so N = 27 gives 2·317811 − 1 = 635621.
    ++a_Calls;
    return a_N < 2 ? a_N : Expected(a_N - 1, a_Calls) + Expected(a_N - 2, a_Calls);
}

// Fib(Int n): if n < 2 return n; return Fib(n - 1) + Fib(n - 2)
// CBench.Run(Int n, @self): Keep(Fib(n))
void BuildCallUnit(CBenchUnit& a_Unit)
{
    using namespace UnitBuilder;
    CUnitBuilder builder;
    CNSClass* cls = builder.AddClass("CBench");
    CNSNativeFunction* keep = CBenchUnit::AddKeep(builder);
    CNSFunction* fib = builder.AddFunction("Fib", NST_INT, {{"n", NST_INT}});
    CNSArgument* n = CUnitBuilder::Arg(fib, "n");
    // If n < 2 the body returns n; otherwise it returns Fib(n − 1) + Fib(n − 2). The If has no
    // else branch, so the second Return is reached only when n ≥ 2.
    builder.SetBody(fib, Body(If(Bin(NSBOP_LT, Get(n), Int(2)), Body(Return(Get(n)))),
                              Return(Bin(NSBOP_ADD, Call(fib, Args(Bin(NSBOP_SUB, Get(n), Int(1)))),
                                         Call(fib, Args(Bin(NSBOP_SUB, Get(n), Int(2))))))));
    CNSEventHandler* run = builder.AddEventHandler(cls, "Run", NST_VOID, {{"n", NST_INT}});
    // Keep is the only way Fib's result leaves the unit, and it is what unit.Kept() later reads
    // back.
    builder.SetBody(run, Body(Eval(Call(keep, Args(Call(fib, Args(Get(CUnitBuilder::Arg(run, "n")))))))));
    a_Unit.Open(builder, "CBench", "Run");
}

void SetCallCounters(benchmark::State& a_State, int64_t a_Calls)
{
    // With kIsRate the counter divides the total Fib calls by the elapsed seconds. kInvert turns
    // that into seconds per call, e.g. 635621 calls in 0.05 s reads about 79 ns.
    const double calls = static_cast<double>(a_State.iterations()) * static_cast<double>(a_Calls);
    a_State.counters["time/call"] =
        benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ScriptFib(benchmark::State& a_State)
{
    int64_t calls = 0;
    const int32_t expected = Expected(N, calls);
    CBenchUnit unit;
    BuildCallUnit(unit);
    // One untimed run checks the result before timing starts. The timed runs below do not check
    // their return value.
    if (!unit.Ok() || !unit.Run(N) || unit.Kept() != expected)
    {
        a_State.SkipWithError("the script computed a wrong result");
        return;
    }
    for (auto _ : a_State)
        unit.Run(N);
    SetCallCounters(a_State, calls);
}
BENCHMARK(ScriptFib)->Unit(benchmark::kMillisecond);

void LuaFib(benchmark::State& a_State)
{
    int64_t calls = 0;
    const int32_t expected = Expected(N, calls);
    // Lua makes 5 calls of fib(27) in one process. With Iterations(1) the counter divides that
    // per-call time by 635621, giving a time per Fib call comparable to ScriptFib's.
    if (TimeLuaTwin(a_State, "fib.lua", N, 5, expected))
        SetCallCounters(a_State, calls);
}
// Iterations(1) because each iteration starts a lua5.4 process, whose startup should not be timed.
BENCHMARK(LuaFib)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
