// Speed of the script execute loop: an event handler whose loop does integer
// and double arithmetic, a native call and a string concatenation per turn.
// The unit is built through the item API, written and loaded as a host would;
// loop.lua is the same loop for Lua 5.4.
#include "LuaTwin.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSInstruction.h"
#include "NSOperators.h"
#include "NSRuntimeUnit.h"

#include <Nalo-Script>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Executed instructions per loop turn: 14, and the string reset once in 100.
constexpr double INSTRUCTIONS_PER_TURN = 14.01;

// Written only by Keep. ScriptLoop sets both to -1 before its check run, so stale values cannot
// pass.
int32_t s_KeptA = 0;
int32_t s_KeptC = 0;

CNSVnt Abs(const CNSArgList& a_Args)
{
    return CNSVnt(static_cast<int32_t>(std::abs(a_Args[0].GetInt())));
}

// The arguments arrive in the order the handler pushes them at 18 and 19: a first, then c.
CNSVnt Keep(const CNSArgList& a_Args)
{
    s_KeptA = a_Args[0].GetInt();
    s_KeptC = a_Args[1].GetInt();
    return CNSVnt();
}

template <class T>
T* AddItem(CNSItemList& a_List, CNSItem* a_Parent, const std::string& a_Name, int32_t a_Type,
           CNSItem* a_Class = nullptr)
{
    // The item is named, parented and typed before ownership moves into a_List. The returned
    // pointer stays owned by the list and is valid as long as the list is.
    auto item = std::make_unique<T>();
    item->SetName(a_Name);
    item->SetParent(a_Parent);
    item->SetType(CNSType(a_Type, a_Class));
    return static_cast<T*>(a_List.Add(std::move(item)));
}

std::unique_ptr<CNSOperand> Const(const CNSVnt& a_Value)
{
    return std::make_unique<CNSConstOperand>(a_Value);
}
std::unique_ptr<CNSOperand> Item(CNSItem* a_Item)
{
    return std::make_unique<CNSItemOperand>(a_Item);
}

class CLoopUnit
{
public:
    // Loop(Int n, @self):
    //   i = 0; a = 1; d = 1.0; s = ""
    //   while i < n: a = (a * 7 + i) MOD 1000003; d = d * 0.5 + 1.5; c = Abs(a);
    //                if i MOD 100 == 0: s = ""; s += "ab"; i += 1
    //   Keep(a, c)
    CLoopUnit()
    {
        // These names must match the native function items "Abs" and "Keep" declared at 573 and
        // 575, because OpenObjectData binds those items through this table.
        m_Table.AddFunction("Abs", Abs);
        m_Table.AddFunction("Keep", Keep);
        CNSRuntimeUnit build;
        // The runtime unit itself is the parent of every top-level item: functions and classes.
        CNSItem* root = &build;
        auto* abs = AddItem<CNSNativeFunction>(build.GetFunctions(), root, "Abs", NST_INT);
        AddItem<CNSArgument>(abs->GetArguments(), abs, "x", NST_INT);
        auto* keep = AddItem<CNSNativeFunction>(build.GetFunctions(), root, "Keep", NST_VOID);
        AddItem<CNSArgument>(keep->GetArguments(), keep, "a", NST_INT);
        AddItem<CNSArgument>(keep->GetArguments(), keep, "c", NST_INT);

        auto* cls = AddItem<CNSClass>(build.GetClasses(), root, "CBench", NST_VOID);
        auto* loop = AddItem<CNSEventHandler>(cls->GetCallables(), cls, "Loop", NST_VOID);
        auto* n = AddItem<CNSArgument>(loop->GetArguments(), loop, "n", NST_INT);
        AddItem<CNSArgument>(loop->GetArguments(), loop, "@self", NST_CLASS, cls);
        auto* i = AddItem<CNSVariable>(loop->GetLocals(), loop, "i", NST_INT);
        auto* a = AddItem<CNSVariable>(loop->GetLocals(), loop, "a", NST_INT);
        auto* c = AddItem<CNSVariable>(loop->GetLocals(), loop, "c", NST_INT);
        // k holds i MOD 100 for the jump test at 13.
        auto* k = AddItem<CNSVariable>(loop->GetLocals(), loop, "k", NST_INT);
        auto* d = AddItem<CNSVariable>(loop->GetLocals(), loop, "d", NST_DOUBLE);
        auto* s = AddItem<CNSVariable>(loop->GetLocals(), loop, "s", NST_STRING);

        CNSCodeBlock& code = loop->GetCode();
        // emit takes ownership of a raw new'd instruction. The trailing numbers are positions in
        // the code block, and the jump targets 18, 15 and 4 refer to them, so inserting or
        // removing an instruction shifts every target after it.
        auto emit = [&code](CNSInstruction* a_Instruction) {
            code.Append(std::unique_ptr<CNSInstruction>(a_Instruction));
        };
        auto binop = [&](CNSItem* a_To, CNSItem* a_Left, int32_t a_Op, std::unique_ptr<CNSOperand> a_Right) {
            // CNSBinaryOp takes the target, then the right operand, the operator and the left
            // operand, so this computes a_To = a_Left op a_Right.
            emit(new CNSBinaryOp(Item(a_To), std::move(a_Right), a_Op, Item(a_Left)));
        };
        emit(new CNSMove(Item(i), Const(CNSVnt(int32_t{0}))));                          // 0
        emit(new CNSMove(Item(a), Const(CNSVnt(int32_t{1}))));                          // 1
        emit(new CNSMove(Item(d), Const(CNSVnt(1.0))));                                 // 2
        emit(new CNSMove(Item(s), Const(CNSVnt(""))));                                  // 3
        // Loop test: when i < n is false (the 0 flag), jump to 18 to leave the loop; otherwise
        // fall through into the body.
        emit(new CNSJumpCompare(18, 0, Item(n), NSBOP_LT, Item(i)));                    // 4 JPZ 18 i < n
        // Steps 5 to 7 compute a = (a·7 + i) MOD 1000003: i = 0 gives 7, i = 1 gives 50, i = 2
        // gives 352. Keeping a below 1000003 keeps a·7 + i well inside int32.
        binop(a, a, NSBOP_MUL, Const(CNSVnt(int32_t{7})));                              // 5
        binop(a, a, NSBOP_ADD, Item(i));                                                // 6
        binop(a, a, NSBOP_MOD, Const(CNSVnt(int32_t{1000003})));                        // 7
        // d goes 1, 2, 2.5, 2.75 and approaches 3. It is never passed to Keep, so it only adds
        // double arithmetic to each turn.
        binop(d, d, NSBOP_MUL, Const(CNSVnt(0.5)));                                     // 8
        binop(d, d, NSBOP_ADD, Const(CNSVnt(1.5)));                                     // 9
        // Pushes a as Abs's one argument; the call operand at 11 consumes it and stores the result
        // in c.
        emit(new CNSMove(std::make_unique<CNSStackOperand>(NST_INT), Item(a)));         // 10 PUSH a
        emit(new CNSMove(Item(c), std::make_unique<CNSCallOperand>(abs)));              // 11 c = Abs(a)
        binop(k, i, NSBOP_MOD, Const(CNSVnt(int32_t{100})));                            // 12
        // When k is nonzero, jumps over the reset at 14. So s is cleared only when i MOD 100 == 0,
        // on the first turn and every hundredth after.
        emit(new CNSJumpIf(15, 1, Item(k)));                                            // 13 JPNZ 15 k
        emit(new CNSMove(Item(s), Const(CNSVnt(""))));                                  // 14
        // Runs every turn, so s grows by two characters a turn and never exceeds 200 before the
        // next reset.
        emit(new CNSUpdate(Item(s), Const(CNSVnt("ab")), NSBOP_ADD));                   // 15
        emit(new CNSUpdate(Item(i), Const(CNSVnt(int32_t{1})), NSBOP_ADD));             // 16
        // Back to the loop test at 4; i was increased at 16.
        emit(new CNSJump(4));                                                           // 17
        emit(new CNSMove(std::make_unique<CNSStackOperand>(NST_INT), Item(a)));         // 18
        emit(new CNSMove(std::make_unique<CNSStackOperand>(NST_INT), Item(c)));         // 19
        // Keep returns nothing, so its result goes to a sink operand, which discards it.
        emit(new CNSMove(std::make_unique<CNSSinkOperand>(), std::make_unique<CNSCallOperand>(keep)));  // 20
        // Ends the handler.
        emit(new CNSJump(NS_IP_STOP));                                                  // 21

        // Layout is called before WriteObjectFile so the object file is written from the laid-out
        // items.
        build.Layout();
        m_Bytes = build.WriteObjectFile();
        m_Unit.OpenObjectData(m_Bytes.data(), m_Bytes.size(), m_Table);
        m_Loop = m_Unit.FindEventHandler("CBench", "Loop");
    }

    bool Run(int32_t a_Turns)
    {
        return m_Unit.CallEventHandler(NSHandle{1}, m_Loop, CNSArgList(CNSVnt(a_Turns)));
    }

private:
    CNSLinkTable m_Table;
    std::vector<uint8_t> m_Bytes;
    CNSUnit m_Unit;
    CNSEventHandler* m_Loop = nullptr;
};

// The same loop in C++, to check what the script computed.
void Expected(int32_t a_Turns, int32_t& a_A, int32_t& a_C)
{
    // a starts at 1 and only non-negative terms are added, so a is never negative and Abs(a)
    // equals a; that is why c's expected value is a.
    int32_t a = 1;
    for (int32_t i = 0; i < a_Turns; ++i)
        a = (a * 7 + i) % 1000003;
    a_A = a;
    a_C = a;
}

void ScriptLoop(benchmark::State& a_State)
{
    // Taken from Arg(10000) at registration.
    const auto turns = static_cast<int32_t>(a_State.range(0));
    CLoopUnit unit;
    int32_t a = 0;
    int32_t c = 0;
    Expected(turns, a, c);
    s_KeptA = s_KeptC = -1;
    if (!unit.Run(turns) || s_KeptA != a || s_KeptC != c)
    {
        a_State.SkipWithError("the script computed a wrong result");
        return;
    }
    for (auto _ : a_State)
        unit.Run(turns);
    // loops is the total number of turns run. instr/s scales it by INSTRUCTIONS_PER_TURN, and
    // time/loop inverts the rate to give seconds per turn.
    const double loops = static_cast<double>(a_State.iterations()) * turns;
    a_State.counters["instr/s"] = benchmark::Counter(loops * INSTRUCTIONS_PER_TURN, benchmark::Counter::kIsRate);
    a_State.counters["loops/s"] = benchmark::Counter(loops, benchmark::Counter::kIsRate);
    a_State.counters["time/loop"] =
        benchmark::Counter(loops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScriptLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

void LuaLoop(benchmark::State& a_State)
{
    const auto turns = static_cast<int32_t>(a_State.range(0));
    int32_t a = 0;
    int32_t c = 0;
    Expected(turns, a, c);
    // Only a is compared with Lua's result. Lua runs 1000 calls of 10000 turns, and with
    // Iterations(1) time/loop is one call's time divided by 10000.
    if (!TimeLuaTwin(a_State, "loop.lua", turns, 1000, a))
        return;
    const double loops = static_cast<double>(a_State.iterations()) * turns;
    a_State.counters["time/loop"] =
        benchmark::Counter(loops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Iterations(1) because each iteration starts a lua5.4 process, whose startup should not be timed.
BENCHMARK(LuaLoop)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace
