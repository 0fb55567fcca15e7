// Speed of string building, beside Lua 5.4. The ratio compares the same
// statement on both sides: Statement runs s = s + str(i) + ";" per turn
// (statement.lua). The extra rows AppendInPlace (s += i - half) and JoinTable
// (Lua's idiom, concat.lua) do different work and are printed without a ratio.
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

// The length of the texts "i;" for i = 0 .. n-1, as Statement sums them.
int32_t StatementLength(int32_t a_N)
{
    size_t length = 0;
    for (int32_t i = 0; i < a_N; ++i)
        length += std::to_string(i).size() + 1;
    return static_cast<int32_t>(length);
}

// CBench.Statement(Int n, @self):
//   s = ""; total = 0; i = 0
//   while i < n:
//     if i % 100 == 0: total += StrLen(s); s = ""
//     s = s + str(i) + ";"; i += 1
//   Keep(total + StrLen(s))
void BuildStatementUnit(CBenchUnit& a_Unit)
{
    using namespace UnitBuilder;
    CUnitBuilder builder;
    CNSClass* cls = builder.AddClass("CBench");
    CNSNativeFunction* keep = CBenchUnit::AddKeep(builder);
    CNSEventHandler* run = builder.AddEventHandler(cls, "Statement", NST_VOID, {{"n", NST_INT}});
    CNSArgument* n = CUnitBuilder::Arg(run, "n");
    CNSVariable* s = builder.AddLocal(run, "s", NST_STRING);
    CNSVariable* total = builder.AddLocal(run, "total", NST_INT);
    CNSVariable* i = builder.AddLocal(run, "i", NST_INT);
    builder.SetBody(
        run, Body(Assign(Var(s), Str("")), Assign(Var(total), Int(0)), Assign(Var(i), Int(0)),
                  While(Bin(NSBOP_LT, Get(i), Get(n)),
                        Body(If(Bin(NSBOP_EQ, Bin(NSBOP_MOD, Get(i), Int(100)), Int(0)),
                                Body(Update(Var(total), NSBOP_ADD, Un(NSUOP_STRLEN, Get(s))), Assign(Var(s), Str("")))),
                             Assign(Var(s), Bin(NSBOP_ADD, Bin(NSBOP_ADD, Get(s), Convert(Get(i), NST_STRING)), Str(";"))),
                             Update(Var(i), NSBOP_ADD, Int(1)))),
                  Eval(Call(keep, Args(Bin(NSBOP_ADD, Get(total), Un(NSUOP_STRLEN, Get(s))))))));
    a_Unit.Open(builder, "CBench", "Statement");
}

void SetAppendCounters(benchmark::State& a_State)
{
    const double appends = static_cast<double>(a_State.iterations()) * N;
    a_State.counters["time/append"] =
        benchmark::Counter(appends, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ScriptStatement(benchmark::State& a_State)
{
    CBenchUnit unit;
    BuildStatementUnit(unit);
    if (!unit.Ok() || !unit.Run(N) || unit.Kept() != StatementLength(N))
    {
        a_State.SkipWithError("the script computed a wrong result");
        return;
    }
    for (auto _ : a_State)
        unit.Run(N);
    SetAppendCounters(a_State);
}
BENCHMARK(ScriptStatement)->Unit(benchmark::kMillisecond);

void LuaStatement(benchmark::State& a_State)
{
    if (TimeLuaTwin(a_State, "statement.lua", N, 5, StatementLength(N)))
        SetAppendCounters(a_State);
}
BENCHMARK(LuaStatement)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void ExtraAppendInPlace(benchmark::State& a_State)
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
BENCHMARK(ExtraAppendInPlace)->Unit(benchmark::kMillisecond);

void ExtraJoinTable(benchmark::State& a_State)
{
    if (TimeLuaTwin(a_State, "concat.lua", N, 3, Expected(N)))
        SetAppendCounters(a_State);
}
BENCHMARK(ExtraJoinTable)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
