// Speed of script calls: a recursive Fib(n) built with the unit builder,
// beside the same recursion in Lua 5.4 (fib.lua).
#include "LuaTwin.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"
#include "UnitBuilder/UnitBuilder.h"

#include <Nalo-Script>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32_t N = 27;

int32_t s_Kept = 0;

CNSVnt Keep(const CNSArgList& a_Args)
{
    s_Kept = a_Args[0].GetInt();
    return CNSVnt();
}

// The same recursion in C++, for the check and the call count.
int32_t Expected(int32_t a_N, int64_t& a_Calls)
{
    ++a_Calls;
    return a_N < 2 ? a_N : Expected(a_N - 1, a_Calls) + Expected(a_N - 2, a_Calls);
}

class CCallUnit
{
public:
    // Fib(Int n): if n < 2 return n; return Fib(n - 1) + Fib(n - 2)
    // CBench.Run(Int n, @self): Keep(Fib(n))
    CCallUnit()
    {
        using namespace UnitBuilder;
        m_Table.AddFunction("Keep", Keep);
        CUnitBuilder builder;
        CNSClass* cls = builder.AddClass("CBench");
        CNSNativeFunction* keep = builder.AddNativeFunction("Keep", NST_VOID, {{"value", NST_INT}});
        CNSFunction* fib = builder.AddFunction("Fib", NST_INT, {{"n", NST_INT}});
        CNSArgument* n = CUnitBuilder::Arg(fib, "n");
        builder.SetBody(fib, Body(If(Bin(NSBOP_LT, Get(n), Int(2)), Body(Return(Get(n)))),
                                  Return(Bin(NSBOP_ADD, Call(fib, Args(Bin(NSBOP_SUB, Get(n), Int(1)))),
                                             Call(fib, Args(Bin(NSBOP_SUB, Get(n), Int(2))))))));
        CNSEventHandler* run = builder.AddEventHandler(cls, "Run", NST_VOID, {{"n", NST_INT}});
        builder.SetBody(run, Body(Eval(Call(keep, Args(Call(fib, Args(Get(CUnitBuilder::Arg(run, "n")))))))));
        m_Ok = builder.Finish();
        m_Bytes = builder.ObjectFile();
        m_Unit.OpenObjectData(m_Bytes.data(), m_Bytes.size(), m_Table);
        m_Run = m_Unit.FindEventHandler("CBench", "Run");
    }

    bool Ok() const { return m_Ok && m_Run; }
    bool Run(int32_t a_N) { return m_Unit.CallEventHandler(NSHandle{1}, m_Run, CNSArgList(CNSVnt(a_N))); }

private:
    CNSLinkTable m_Table;
    std::vector<uint8_t> m_Bytes;
    CNSUnit m_Unit;
    CNSEventHandler* m_Run = nullptr;
    bool m_Ok = false;
};

void SetCallCounters(benchmark::State& a_State, int64_t a_Calls)
{
    const double calls = static_cast<double>(a_State.iterations()) * static_cast<double>(a_Calls);
    a_State.counters["time/call"] =
        benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ScriptFib(benchmark::State& a_State)
{
    int64_t calls = 0;
    const int32_t expected = Expected(N, calls);
    CCallUnit unit;
    s_Kept = -1;
    if (!unit.Ok() || !unit.Run(N) || s_Kept != expected)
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
    CLuaTwin lua("fib.lua");
    if (lua.Call(N) != expected || !lua.Ok())
    {
        a_State.SkipWithError(lua.Ok() ? "Lua computed a wrong result" : lua.Error().c_str());
        return;
    }
    for (auto _ : a_State)
        lua.Call(N);
    SetCallCounters(a_State, calls);
}
BENCHMARK(LuaFib)->Unit(benchmark::kMillisecond);
}  // namespace
