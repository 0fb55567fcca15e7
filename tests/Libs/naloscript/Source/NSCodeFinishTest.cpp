// The peephole optimiser's rewrites and log, the dead-code pass, and code
// finishing of whole callables.
#include "BackEndFixture.h"

#include <gtest/gtest.h>

namespace
{
// Runs the back-end fixture; ConstOp wraps an int in a constant operand.
class CodeFinishTest : public BackEndTest
{
protected:
    static std::unique_ptr<CNSOperand> ConstOp(int32_t a_Value) { return Const(CNSVnt(a_Value)); }
};
}  // namespace

TEST_F(CodeFinishTest, JumpToAReturnBecomesAReturnAndTheRestIsDead)
{
    CNSCodeBlock code;
    // JP 1 leads straight to RET, so it becomes a RET. Nothing then reaches instruction 1, so it
    // is deleted, and round 2 finds nothing more.
    code.Append(std::make_unique<CNSJump>(1));
    code.Append(std::make_unique<CNSJump>(NS_IP_STOP));
    OptimizeCode(code);
    EXPECT_EQ(Listing(code), "0000  RET                 \n");
    EXPECT_EQ(LogText(), "Before optimization:\n"
                         "0000  JP 1                \n"
                         "0001  RET                 \n"
                         "Round 1\n"
                         "Jp to jp optimize success: pos 0\n"
                         "1 optimizations found\n"
                         "Found dead code instr 1\n"
                         "Delete instr 1\n"
                         "After delete:\n"
                         "0000  RET                 \n"
                         "1 dead instructions eliminated\n"
                         "Round 2\n"
                         "Total 1 optimizations found\n");
}

// Each case builds a fresh block, optimises it and compares the listing. The expected log line is
// searched only in the text written after logStart, so lines from earlier cases do not count.
TEST_F(CodeFinishTest, RulesByTable)
{
    struct Case
    {
        const char* name;
        std::function<void(CNSCodeBlock&)> build;
        const char* listing;
        const char* logged;  // a line the rewrite logs, or empty
    };
    const std::vector<Case> cases = {
        {"never-taken conditional jump on a constant is deleted",
         [](CNSCodeBlock& c) {
             // The jump is taken when the condition equals the second argument (0 lists as JPZ).
             // Here 0 never equals 1, so the jump is deleted.
             c.Append(std::make_unique<CNSJumpIf>(2, 1, ConstOp(0)));
             c.Append(std::make_unique<CNSMove>(R0(), ConstOp(1)));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  MOV                 [R0], 1\n0001  RET                 \n", "Jpcond const optimize success: pos 0\n"},
        {"always-taken conditional jump on a constant becomes a jump",
         [](CNSCodeBlock& c) {
             // The jump is always taken, so it becomes JP 2. That jump leads to RET and becomes
             // RET, and the MOV after it becomes dead.
             c.Append(std::make_unique<CNSJumpIf>(2, 0, ConstOp(0)));
             c.Append(std::make_unique<CNSMove>(R0(), ConstOp(1)));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  RET                 \n", "Replace instr 0\n"},
        {"push of an item and a move from the stack merge",
         [&](CNSCodeBlock& c) {
             // The push of x and the pop into R0 merge into a single MOV R0, x.
             c.Append(std::make_unique<CNSMove>(Stack(), Item(m_X)));
             c.Append(std::make_unique<CNSMove>(R0(), Stack()));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  MOV                 [R0], x\n0001  RET                 \n", "2 instructions merged pos 0 (loc 1)\n"},
        {"push into the left operand when the right one leaves the stack alone",
         [&](CNSCodeBlock& c) {
             c.Append(std::make_unique<CNSMove>(Stack(), Item(m_X)));
             // The constructor takes (destination, right, operator, left), so this computes x - 3
             // once the pushed x is folded into the left operand and the popped result into y.
             c.Append(std::make_unique<CNSBinaryOp>(Stack(), ConstOp(3), NSBOP_SUB, Stack()));
             c.Append(std::make_unique<CNSMove>(Item(m_Y), Stack()));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  BINOP               y=x- 3\n0001  RET                 \n", "2 instructions merged pos 0 (loc 3)\n"},
        {"operation and test become one compare-and-jump; jump over jump inverts",
         [&](CNSCodeBlock& c) {
             // Compares x < 10 into the stack, then JPZ 3 jumps over JP 4. The comparison merges
             // into the jump, the jump-over-jump is inverted to JPNZ 4, and since 4 is a return it
             // becomes RET NZ.
             c.Append(std::make_unique<CNSBinaryOp>(Stack(), ConstOp(10), NSBOP_LT, Item(m_X)));
             c.Append(std::make_unique<CNSJumpIf>(3, 0, Stack()));
             c.Append(std::make_unique<CNSJump>(4));
             c.Append(std::make_unique<CNSMove>(Item(m_Y), ConstOp(1)));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         // The inverted jump leads to a return and becomes a conditional return.
         "0000  RET NZ              x< 10\n0001  MOV                 y, 1\n0002  RET                 \n",
         "Jpcond over jp optimize success: pos 0\n"},
        {"conditional jump and jump to the same place",
         [&](CNSCodeBlock& c) {
             // Both jumps go to 2 and reading x changes nothing, so the test is dropped. The path
             // leads to RET, leaving a single RET.
             c.Append(std::make_unique<CNSJumpIf>(2, 0, Item(m_X)));
             c.Append(std::make_unique<CNSJump>(2));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  RET                 \n", "Jpcond & jp to same address optimize success: pos 0\n"},
        {"a jump to itself stays",
         [](CNSCodeBlock& c) {
             // JP 0 targets itself, so retargeting has nowhere to go and it stays; only the
             // unreachable RET after it is removed.
             c.Append(std::make_unique<CNSJump>(0));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  JP 0                \n", "Found dead code instr 1\n"},
        {"a cycle of jumps stays (no endless retargeting)",
         [](CNSCodeBlock& c) {
             // The jumps 0→2→1→3→2 form a cycle with no exit, and the listing must come out
             // unchanged.
             c.Append(std::make_unique<CNSJump>(2));
             c.Append(std::make_unique<CNSJump>(3));
             c.Append(std::make_unique<CNSJump>(1));
             c.Append(std::make_unique<CNSJump>(2));
         },
         "0000  JP 2                \n0001  JP 3                \n0002  JP 1                \n0003  JP 2                \n", ""},
        {"a test that calls is kept although it jumps to the next instruction",
         [&](CNSCodeBlock& c) {
             // The condition calls f, so deleting this jump to the next instruction would also
             // drop the call.
             c.Append(std::make_unique<CNSJumpIf>(1, 0, Call(m_F)));
             c.Append(std::make_unique<CNSMove>(R0(), ConstOp(1)));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  JPZ 1               CALL f\n0001  MOV                 [R0], 1\n0002  RET                 \n", ""},
        {"a test that pops is kept although both jumps go to the same place",
         [&](CNSCodeBlock& c) {
             // NOT x is pushed and the conditional jump pops it. The pair is inverted, and the
             // resulting jump to the next instruction stays because removing it would leave the
             // value on the stack.
             c.Append(std::make_unique<CNSUnaryOp>(Stack(), Item(m_X), NSUOP_NOT));
             c.Append(std::make_unique<CNSJumpIf>(3, 0, Stack()));
             c.Append(std::make_unique<CNSJump>(3));
             c.Append(std::make_unique<CNSMove>(R0(), ConstOp(1)));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  UNOP                (STACK, Int)=NOT x\n0001  JPNZ 2              (STACK, Int)\n"
         "0002  MOV                 [R0], 1\n0003  RET                 \n",
         ""},
        {"an argument is not merged into the left operand past a call that pops it",
         [&](CNSCodeBlock& c) {
             c.Append(std::make_unique<CNSMove>(Stack(), ConstOp(1)));
             c.Append(std::make_unique<CNSMove>(Stack(), ConstOp(2)));
             // The call to f may pop a pushed argument, so folding a push into the left operand
             // past it would change the value read; both pushes stay.
             c.Append(std::make_unique<CNSBinaryOp>(R0(), Call(m_F), NSBOP_SUB, Stack()));
             c.Append(std::make_unique<CNSJump>(NS_IP_STOP));
         },
         "0000  PUSH                1\n0001  PUSH                2\n0002  BINOP               [R0]=(STACK, Int)- CALL f\n"
         "0003  RET                 \n",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t logStart = LogText().size();
        CNSCodeBlock code;
        c.build(code);
        OptimizeCode(code);
        EXPECT_EQ(Listing(code), c.listing);
        // Only cases with a non-empty logged line check the log.
        if (*c.logged)
        {
            EXPECT_NE(LogText().find(c.logged, logStart), std::string::npos);
        }
    }
}

TEST_F(CodeFinishTest, FinishedLoopListingAndLog)
{
    // Builds while (i < 10) i += 1; return i; over a local i of m_F.
    CNSVariable* i = AddItem<CNSVariable>(m_F->GetLocals(), m_F, "i", NST_INT);
    auto body = std::make_unique<CNSBlock>();
    body->Add(std::make_unique<CNSWhileStatement>(
        BinE(NSBOP_LT, RefE(i), IntC(10)),
        BlockOf(std::make_unique<CNSUpdateStatement>(std::make_unique<CNSDataReference>(i), IntC(1), NSBOP_ADD))));
    body->Add(std::make_unique<CNSReturnStatement>(RefE(i)));
    // Before optimisation, PUSH i, BINOP and JPZ 5 form the loop test, and a default MOV R0, 0
    // with RET follows the return. The three test instructions merge into JPZ on i < 10, and the
    // return's PUSH and MOV merge into MOV R0, i. The unreachable default pair is removed, and the
    // jump target is renumbered from 5 to 3.
    ASSERT_TRUE(FinishCode(*m_F, std::move(body)));
    EXPECT_EQ(Listing(m_F->GetCode()), "0000  JPZ 3               i< 10\n"
                                       "0001  UPDATE              i+= 1\n"
                                       "0002  JP 0                \n"
                                       "0003  MOV                 [R0], i\n"
                                       "0004  RET                 \n");
    const std::string log = LogText();
    EXPECT_NE(log.find("Before optimization:\n"
                       "0000  PUSH                i\n"
                       "0001  BINOP               (STACK, Int)=(STACK, Int)< 10\n"
                       "0002  JPZ 5               (STACK, Int)\n"
                       "0003  UPDATE              i+= 1\n"
                       "0004  JP 0                \n"
                       "0005  PUSH                i\n"
                       "0006  MOV                 [R0], (STACK, Int)\n"
                       "0007  RET                 \n"
                       "0008  MOV                 [R0], 0\n"
                       "0009  RET                 \n"
                       "Round 1\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("JpBinop merge found pos 0\n"), std::string::npos);
    EXPECT_NE(log.find("3 optimizations found\n"), std::string::npos);
    EXPECT_NE(log.find("2 dead instructions eliminated\nRound 2\nTotal 5 optimizations found\n"), std::string::npos);
}

TEST_F(CodeFinishTest, InitialisersDefaultResultAndRefusals)
{
    CNSFunction* g = AddItem<CNSFunction>(m_Unit.GetFunctions(), &m_Unit, "g", NST_DOUBLE);
    CNSVariable* v = AddItem<CNSVariable>(g->GetLocals(), g, "v", NST_DOUBLE);
    // The initialiser 1.25 * 2.0 is folded to 2.5 and runs before the empty body. A double
    // function with no return gets the default result 0.0.
    SetInitialiser(*v, BinE(NSBOP_MUL, DblC(1.25), DblC(2.0)));
    ASSERT_TRUE(FinishCode(*g, BlockOf()));
    EXPECT_EQ(Listing(g->GetCode()), "0000  MOV                 v, 2.500000\n"
                                     "0001  MOV                 [R0], 0.000000\n"
                                     "0002  RET                 \n");
    // A second FinishCode on a function that already has code throws std::logic_error.
    EXPECT_THROW(FinishCode(*g, BlockOf()), std::logic_error);

    // A body that lost a part to error 1000 gets no code.
    CNSFunction* h = AddItem<CNSFunction>(m_Unit.GetFunctions(), &m_Unit, "h", NST_VOID);
    // Applying STRLEN to an Int constant is what raises the error here. FinishCode returns false
    // and exactly one diagnostic is recorded.
    EXPECT_FALSE(FinishCode(*h, BlockOf(std::make_unique<CNSExpressionStatement>(UnE(NSUOP_STRLEN, IntC(5))))));
    EXPECT_EQ(h->GetCode().Count(), 0);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].m_Code, 1000);
}

TEST_F(CodeFinishTest, DeadCodeFollowsBothWaysOfAConditionalJump)
{
    CNSCodeBlock code;
    // Instruction 2 is unreachable because 1 returns and nothing jumps to 2. Instruction 5 follows
    // the final return. The taken branch reaches 3, which moves to 2 once the dead instruction is
    // gone, so the jump target is renumbered.
    code.Append(std::make_unique<CNSJumpIf>(3, 0, Item(m_X)));    // 0
    code.Append(std::make_unique<CNSJump>(NS_IP_STOP));           // 1
    code.Append(std::make_unique<CNSMove>(R0(), ConstOp(1)));     // 2 dead
    code.Append(std::make_unique<CNSMove>(R0(), ConstOp(2)));     // 3
    code.Append(std::make_unique<CNSJump>(NS_IP_STOP));           // 4
    code.Append(std::make_unique<CNSMove>(R0(), ConstOp(3)));     // 5 dead
    EXPECT_EQ(RemoveDeadCode(code), 2);
    EXPECT_EQ(Listing(code), "0000  JPZ 2               x\n"
                             "0001  RET                 \n"
                             "0002  MOV                 [R0], 2\n"
                             "0003  RET                 \n");
    // A jump that leads out of the block is a fault of the code, not of the pass.
    CNSCodeBlock bad;
    // JP -1 points outside the block, and both passes throw std::out_of_range when they follow it.
    bad.Append(std::make_unique<CNSJump>(-1));
    EXPECT_THROW(RemoveDeadCode(bad), std::out_of_range);
    EXPECT_THROW(OptimizeCode(bad), std::out_of_range);
}
