// Speed of string building: the texts of 200,000 numbers appended to one
// String by a script built with the unit builder, beside the same in Lua 5.4
// (concat.lua).
#include "BenchUnit.h"
#include "LuaTwin.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"
#include "UnitBuilder/UnitBuilder.h"

#include <Nalo-Script>

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int32_t N = 200000;

// The length of the joined texts of i - n/2 for i = 0 .. n-1.
int32_t Expected(int32_t a_N)
{
    size_t length = 0;
    for (int32_t i = 0; i < a_N; ++i)
        length += std::to_string(i - a_N / 2).size();
    return static_cast<int32_t>(length);
}

// CBench.Build(Int n, @self):
//   s = ""; half = n DIV 2; i = 0
//   while i < n: s += i - half; i += 1
//   Keep(StrLen(s))
void BuildStringUnit(CBenchUnit& a_Unit)
{
    using namespace UnitBuilder;
    CUnitBuilder builder;
    CNSClass* cls = builder.AddClass("CBench");
    CNSNativeFunction* keep = CBenchUnit::AddKeep(builder);
    CNSEventHandler* build = builder.AddEventHandler(cls, "Build", NST_VOID, {{"n", NST_INT}});
    CNSArgument* n = CUnitBuilder::Arg(build, "n");
    CNSVariable* s = builder.AddLocal(build, "s", NST_STRING);
    CNSVariable* half = builder.AddLocal(build, "half", NST_INT);
    CNSVariable* i = builder.AddLocal(build, "i", NST_INT);
    builder.SetBody(build,
                    Body(Assign(Var(s), Str("")), Assign(Var(half), Bin(NSBOP_IDIV, Get(n), Int(2))),
                         Assign(Var(i), Int(0)),
                         While(Bin(NSBOP_LT, Get(i), Get(n)),
                               Body(Update(Var(s), NSBOP_ADD, Convert(Bin(NSBOP_SUB, Get(i), Get(half)), NST_STRING)),
                                    Update(Var(i), NSBOP_ADD, Int(1)))),
                         Eval(Call(keep, Args(Un(NSUOP_STRLEN, Get(s)))))));
    a_Unit.Open(builder, "CBench", "Build");
}

void SetAppendCounters(benchmark::State& a_State)
{
    const double appends = static_cast<double>(a_State.iterations()) * N;
    a_State.counters["time/append"] =
        benchmark::Counter(appends, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ScriptBuild(benchmark::State& a_State)
{
    CBenchUnit unit;
    BuildStringUnit(unit);
    if (!unit.Ok() || !unit.Run(N) || unit.Kept() != Expected(N))
    {
        a_State.SkipWithError("the script computed a wrong result");
        return;
    }
    for (auto _ : a_State)
        unit.Run(N);
    SetAppendCounters(a_State);
}
BENCHMARK(ScriptBuild)->Unit(benchmark::kMillisecond);

void LuaBuild(benchmark::State& a_State)
{
    if (TimeLuaTwin(a_State, "concat.lua", N, Expected(N)))
        SetAppendCounters(a_State);
}
BENCHMARK(LuaBuild)->Unit(benchmark::kMillisecond);
}  // namespace
