// The fast forms for popped texts, number texts and script calls, each held
// against the plain per-instruction loop on blocks that reach their edges.
#include "ExecReference.h"
#include "UnitBuilder.h"

#include "NSOperators.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace
{
using Fill = std::function<void(CNSValueStack&)>;

struct CBothWays
{
    std::string diff;
    CRunState fast;
};

// Runs the block through the plain loop and the fast loop from the same
// stack picture.
CBothWays RunBothWays(const CNSCodeBlock& a_Code, const Fill& a_Fill, int32_t a_Frame = 0)
{
    CNSValueStack referenceStack;
    CNSValueStack fastStack;
    a_Fill(referenceStack);
    a_Fill(fastStack);
    CNSExecContext reference(referenceStack, a_Frame);
    CNSExecContext fast(fastStack, a_Frame);
    const std::string referenceError = CatchRun([&] { RunReference(reference, a_Code); });
    const std::string fastError = CatchRun([&] { fast.Run(a_Code); });
    CBothWays result;
    result.fast = CRunState::Take(fastError, fast);
    result.diff = CRunState::Take(referenceError, reference).Diff(result.fast);
    return result;
}

std::unique_ptr<CNSCodeBlock> Block(std::vector<std::unique_ptr<CNSInstruction>> a_Instructions)
{
    auto code = std::make_unique<CNSCodeBlock>();
    for (auto& instruction : a_Instructions)
        code->Append(std::move(instruction));
    code->Append(std::make_unique<CNSJump>(NS_IP_STOP));
    return code;
}

template <class... I>
std::unique_ptr<CNSCodeBlock> Code(I&&... a_Instructions)
{
    std::vector<std::unique_ptr<CNSInstruction>> list;
    (list.push_back(std::forward<I>(a_Instructions)), ...);
    return Block(std::move(list));
}

std::unique_ptr<CNSInstruction> AppendTop(CNSItem* a_To)
{
    return std::make_unique<CNSUpdate>(Item(a_To), Stack(NST_STRING), NSBOP_ADD);
}

std::unique_ptr<CNSInstruction> PushNumberText(std::unique_ptr<CNSOperand> a_Source)
{
    return std::make_unique<CNSUnaryOp>(Stack(NST_STRING), std::move(a_Source), NSUOP_CAST_I_S);
}

class FastFormTest : public ::testing::Test
{
protected:
    CNSVariable* Global(const char* a_Name, int32_t a_Type, int32_t a_Offset)
    {
        CNSVariable* item = AddItem<CNSVariable>(m_Unit.GetGlobals(), &m_Unit, a_Name, a_Type);
        item->SetOffset(a_Offset);
        return item;
    }

    CNSRuntimeUnit m_Unit;
};
}  // namespace

// s += (popped text) in place: the same texts, ids and counts as popping the
// text and making the joined one anew, in every case of who owns what.
TEST_F(FastFormTest, AppendingAPoppedTextMatchesThePlainLoop)
{
    CNSVariable* s = Global("s", NST_STRING, 0);
    CNSVariable* alias = Global("alias", NST_STRING, 4);  // a copy of s's id
    CNSVariable* n = Global("n", NST_INT, 8);
    CNSVariable* top = Global("top", NST_STRING, 12);    // the slot that is popped
    CNSVariable* klass = Global("klass", NST_CLASS, 8);
    auto picture = [](CNSValueStack& a_Stack) {
        a_Stack.PushText("ab");
        a_Stack.PushWord(a_Stack.GetWord(0));
        a_Stack.PushWord(static_cast<uint32_t>(-7));
    };
    auto with = [picture](std::function<void(CNSValueStack&)> a_Top) {
        return [picture, a_Top](CNSValueStack& a_Stack) {
            picture(a_Stack);
            a_Top(a_Stack);
        };
    };
    struct Case
    {
        const char* name;
        Fill fill;
        std::unique_ptr<CNSCodeBlock> code;
        const char* expected;  // s afterwards, or null where the run fails
    };
    std::vector<Case> cases;
    cases.push_back({"owned text", with([](CNSValueStack& a) { a.PushText("12"); }), Code(AppendTop(s)), "ab12"});
    cases.push_back({"its own id", with([](CNSValueStack& a) { a.PushWord(a.GetWord(0)); }), Code(AppendTop(s)),
                     "abab"});
    cases.push_back({"no text", with([](CNSValueStack& a) { a.PushWord(0); }), Code(AppendTop(s)), "ab"});
    cases.push_back({"a freed id", with([](CNSValueStack& a) { a.PushWord(77); }), Code(AppendTop(s)), "ab"});
    cases.push_back({"into a copied id", with([](CNSValueStack& a) { a.PushText("x"); }), Code(AppendTop(alias)),
                     "ab"});
    cases.push_back({"into the popped slot", with([](CNSValueStack& a) { a.PushText("x"); }), Code(AppendTop(top)),
                     nullptr});
    cases.push_back({"empty stack", [](CNSValueStack&) {}, Code(AppendTop(s)), nullptr});
    cases.push_back({"number texts", picture,
                     Code(PushNumberText(Item(n)), AppendTop(s), PushNumberText(Const(CNSVnt(INT_MIN))), AppendTop(s),
                          std::make_unique<CNSMove>(Stack(), Const(CNSVnt(int32_t{40}))),
                          PushNumberText(Stack(NST_INT)), AppendTop(s), PushNumberText(Const(CNSVnt())),
                          AppendTop(s), PushNumberText(Item(klass)), AppendTop(s)),
                     "ab-7-2147483648400-7"});
    cases.push_back({"number text of a missing value", [](CNSValueStack& a) { a.PushText(""); },
                     Code(PushNumberText(Stack(NST_INT)), AppendTop(s)), nullptr});
    cases.push_back({"number text onto a full stack",
                     [](CNSValueStack& a) {
                         a.PushText("ab");
                         while (a.GetTop() < CNSValueStack::MAX_CAPACITY)
                             a.PushWord(0);
                     },
                     Code(PushNumberText(Item(n))), nullptr});
    for (Case& c : cases)
    {
        const CBothWays run = RunBothWays(*c.code, c.fill);
        EXPECT_EQ(run.diff, "") << c.name;
        if (c.expected)
        {
            EXPECT_EQ(run.fast.error, "") << c.name;
            EXPECT_EQ(run.fast.TextAt(0), c.expected) << c.name;
        }
        else
        {
            EXPECT_NE(run.fast.error, "") << c.name;
        }
    }
    EXPECT_EQ(cases[0].code->At(0)->m_Fast.op, CNSFastForm::APPEND_STACK_TEXT);
    EXPECT_EQ(cases[7].code->At(0)->m_Fast.op, CNSFastForm::INT_TO_TEXT);
}

// Calls of script functions from a move or a binary operation run the
// callee's frame directly; results, errors and the stack stay as through the
// call operand.
TEST_F(FastFormTest, ScriptCallsMatchThePlainLoop)
{
    auto function = [this](const char* a_Name, int32_t a_Type, bool a_Argument) {
        CNSFunction* f = AddItem<CNSFunction>(m_Unit.GetFunctions(), &m_Unit, a_Name, a_Type);
        if (a_Argument)
            AddItem<CNSArgument>(f->GetArguments(), f, "n", NST_INT);
        return f;
    };
    // Fib(n) as the compiler writes it.
    CNSFunction* fib = function("Fib", NST_INT, true);
    CNSItem* n = fib->GetArguments().At(0);
    Emit(fib, std::make_unique<CNSJumpCompare>(3, 0, Const(CNSVnt(int32_t{2})), NSBOP_LT, Item(n)));
    Move(fib, R0(), Item(n));
    Ret(fib);
    Emit(fib, std::make_unique<CNSBinaryOp>(Stack(), Const(CNSVnt(int32_t{1})), NSBOP_SUB, Item(n)));
    Emit(fib, std::make_unique<CNSBinaryOp>(Stack(), Const(CNSVnt(int32_t{2})), NSBOP_SUB, Item(n)));
    Emit(fib, std::make_unique<CNSBinaryOp>(R0(), Call(fib), NSBOP_ADD, Call(fib)));
    Ret(fib);
    CNSFunction* text = function("Text", NST_STRING, false);
    Move(text, R0(), Const(CNSVnt("t")));
    Ret(text);
    CNSFunction* half = function("Half", NST_DOUBLE, false);
    Move(half, R0(), Const(CNSVnt(1.5)));
    Ret(half);
    CNSFunction* nothing = function("Nothing", NST_VOID, false);
    Ret(nothing);
    CNSFunction* div = function("Div", NST_INT, true);
    Emit(div, std::make_unique<CNSBinaryOp>(R0(), Item(div->GetArguments().At(0)), NSBOP_IDIV,
                                            Const(CNSVnt(int32_t{10}))));
    Ret(div);
    CNSFunction* deep = function("Deep", NST_INT, true);
    Emit(deep, std::make_unique<CNSMove>(Stack(), Item(deep->GetArguments().At(0))));
    Move(deep, R0(), Call(deep));
    Ret(deep);
    // Outer(n) = Div(n) + 1 runs Div a frame further down.
    CNSFunction* outer = function("Outer", NST_INT, true);
    Emit(outer, std::make_unique<CNSMove>(Stack(), Item(outer->GetArguments().At(0))));
    Emit(outer, std::make_unique<CNSBinaryOp>(R0(), Const(CNSVnt(int32_t{1})), NSBOP_ADD, Call(div)));
    Ret(outer);
    for (CNSFunction* f : {fib, text, half, nothing, div, deep, outer})
        f->Layout();

    auto push = [](int32_t a_Value) { return std::make_unique<CNSMove>(Stack(), Const(CNSVnt(a_Value))); };
    auto into = [](std::unique_ptr<CNSOperand> a_To, CNSItem* a_Callable) {
        return std::make_unique<CNSMove>(std::move(a_To), Call(a_Callable));
    };
    auto both = [](std::unique_ptr<CNSOperand> a_To, CNSItem* a_Left, CNSItem* a_Right) {
        return std::make_unique<CNSBinaryOp>(std::move(a_To), Call(a_Right), NSBOP_ADD, Call(a_Left));
    };
    CNSVariable* sum = Global("sum", NST_INT, 0);
    const Fill oneSlot = [](CNSValueStack& a_Stack) { a_Stack.PushWord(0); };
    struct Case
    {
        const char* name;
        std::unique_ptr<CNSCodeBlock> code;
        const char* r0;  // DescribeValue of R0, or null where the run fails
    };
    std::vector<Case> cases;
    cases.push_back({"recursion", Code(push(15), into(R0(), fib)), "2:610"});
    cases.push_back({"onto the stack", Code(push(10), into(Stack(), fib), std::make_unique<CNSMove>(R0(), Stack())),
                     "2:55"});
    cases.push_back({"texts", Code(both(R0(), text, text)), "3:\"tt\""});
    cases.push_back({"doubles", Code(both(R0(), half, half)), "1:4613937818241073152"});
    cases.push_back({"into a slot, right first", Code(push(1), push(5), both(Item(sum), div, div)), "0:0"});
    cases.push_back({"void results", Code(both(R0(), nothing, nothing)), nullptr});
    cases.push_back({"error in the callee", Code(push(0), into(R0(), div)), nullptr});
    cases.push_back({"too deep", Code(push(1), into(Stack(), deep)), nullptr});
    cases.push_back({"into a constant", Code(into(Const(CNSVnt(int32_t{1})), half)), nullptr});
    // One side a script call, the other a slot or a constant, either way round.
    cases.push_back({"slot plus call",
                     Code(push(10), std::make_unique<CNSBinaryOp>(R0(), Call(fib), NSBOP_ADD, Item(sum))), "2:55"});
    cases.push_back({"call minus constant",
                     Code(push(10), std::make_unique<CNSBinaryOp>(R0(), Const(CNSVnt(int32_t{3})), NSBOP_SUB, Call(fib))),
                     "2:52"});
    // An Int result joined with a Double one: the Int operation on the raw word.
    cases.push_back({"int plus double", Code(push(10), both(R0(), fib, half)), "2:55"});
    // The caller's register, a text here, outlives the frames run meanwhile.
    cases.push_back({"register kept over calls",
                     Code(std::make_unique<CNSMove>(R0(), Const(CNSVnt("keep"))), push(10), into(Stack(), fib)),
                     "3:\"keep\""});
    // An error two frames down leaves the context as the caller's at the call:
    // its register, the pointer after the call, the stack as far as it got.
    cases.push_back({"error two frames down",
                     Code(std::make_unique<CNSMove>(R0(), Const(CNSVnt("keep"))), push(0), into(Stack(), outer)),
                     nullptr});
    for (Case& c : cases)
    {
        const CBothWays run = RunBothWays(*c.code, oneSlot, 4);
        EXPECT_EQ(run.diff, "") << c.name;
        if (c.r0)
        {
            EXPECT_EQ(run.fast.r0, c.r0) << c.name << " " << run.fast.error;
        }
        else
        {
            EXPECT_NE(run.fast.error, "") << c.name;
        }
    }
    // Div(5) + Div(1): the right call pops the argument pushed last.
    EXPECT_EQ(RunBothWays(*cases[4].code, oneSlot, 4).fast.words.at(0), 12u);
    EXPECT_EQ(cases[0].code->At(1)->m_Fast.op, CNSFastForm::CALL);
    EXPECT_EQ(fib->GetCode().At(5)->m_Fast.op, CNSFastForm::CALL);
    const CBothWays deepError = RunBothWays(*cases[13].code, oneSlot, 4);
    EXPECT_EQ(deepError.fast.r0, "3:\"keep\"");
    EXPECT_EQ(deepError.fast.ip, 3);
    EXPECT_EQ(deepError.fast.error.rfind("runtime 3013", 0), 0u) << deepError.fast.error;
    // After the errors the nesting count is back at 0: a full-depth run works.
    EXPECT_EQ(RunBothWays(*cases[0].code, oneSlot, 4).fast.error, "");
}
