// Statement trees: the code layout of each statement, the rewrite of
// assignments into updates, copies, and the loss of a part to error 1000.
#include "BackEndFixture.h"

#include <gtest/gtest.h>

namespace
{
// Builds statements against the back-end fixture and reads back the instructions they generate,
// either as listing text or as individual instructions.
class StatementTest : public BackEndTest
{
protected:
    // A code block that already holds one instruction, so positions start at 1.
    CNSCodeBlock& Code()
    {
        // The seed instruction is added only when the block is empty, so repeated calls to Code()
        // append successive statements to the same block after it.
        if (m_Code->Count() == 0)
            m_Code->Append(std::make_unique<CNSMove>(std::make_unique<CNSSinkOperand>(),
                                                    std::make_unique<CNSConstOperand>(CNSVnt(int32_t{0}))));
        return *m_Code;
    }
    std::string Generated() const
    {
        std::string listing = Listing(*m_Code);
        // Drops everything up to and including the first newline, which is the seed's "0000" line,
        // so the statement's own code starts at 0001.
        return listing.substr(listing.find('\n') + 1);
    }
    CNSReferencePtr RefX() const { return std::make_unique<CNSDataReference>(m_X); }
    CNSStatementPtr Assign(CNSReferencePtr a_Place, CNSExpressionPtr a_Value)
    {
        return std::make_unique<CNSAssignStatement>(std::move(a_Place), std::move(a_Value));
    }

    // Sub-tests replace this block with a new one, so each starts empty and gets seeded again.
    std::unique_ptr<CNSCodeBlock> m_Code = std::make_unique<CNSCodeBlock>();
};
}  // namespace

TEST_F(StatementTest, LoopLayouts)
{
    // While with an empty body: the condition is pushed, JPZ 4 leaves to one past the last
    // instruction, and JP 1 goes back to the test.
    CNSWhileStatement(RefE(m_X), BlockOf()).GenerateCode(Code());
    EXPECT_EQ(Generated(), "0001  PUSH                x\n"
                           "0002  JPZ 4               (STACK, Int)\n"
                           "0003  JP 1                \n");

    m_Code = std::make_unique<CNSCodeBlock>();
    // Do-while with an empty body is just the test, and JPNZ jumps back to it; no exit jump is
    // needed because the loop falls through when the test fails.
    CNSDoWhileStatement(BlockOf(), RefE(m_X)).GenerateCode(Code());
    EXPECT_EQ(Generated(), "0001  PUSH                x\n"
                           "0002  JPNZ 1              (STACK, Int)\n");

    m_Code = std::make_unique<CNSCodeBlock>();
    // For x = 1 to y step 2: JPZ 8 leaves to one past the closing JP 2, which goes back to re-push
    // x.
    CNSForStatement(RefX(), IntC(1), RefE(m_Y), CNSVnt(int32_t{2}), BlockOf()).GenerateCode(Code());
    // The loop variable is pushed before the limit; the body's code comes
    // between the test and the step.
    EXPECT_EQ(Generated(), "0001  MOV                 x, 1\n"
                           "0002  PUSH                x\n"
                           "0003  PUSH                y\n"
                           "0004  BINOP               (STACK, Int)=(STACK, Int)<= (STACK, Int)\n"
                           "0005  JPZ 8               (STACK, Int)\n"
                           "0006  UPDATE              x+= 2\n"
                           "0007  JP 2                \n");
}

TEST_F(StatementTest, ForComparesBySignOfTheStep)
{
    // The step's sign picks the loop test: a negative step counts down with >=, while a zero or
    // positive step uses <=, for Int and Double steps alike.
    const struct
    {
        CNSVnt step;
        const char* op;
    } cases[] = {{CNSVnt(int32_t{-1}), ">="}, {CNSVnt(int32_t{1}), "<="}, {CNSVnt(int32_t{0}), "<="},
                 {CNSVnt(-0.5), ">="}, {CNSVnt(0.5), "<="}};
    for (const auto& c : cases)
    {
        CNSCodeBlock code;
        // Into an unseeded block the constant limit 5 goes straight into the BINOP instead of
        // being pushed, so the instructions are MOV x, PUSH x and then the BINOP at index 2.
        CNSForStatement(RefX(), IntC(1), IntC(5), c.step, BlockOf()).GenerateCode(code);
        std::string mnemonic, operands;
        code.At(2)->Print(mnemonic, operands);
        EXPECT_EQ(operands, std::string("(STACK, Int)=(STACK, Int)") + c.op + " 5") << c.step.FormatForListing();
    }
}

TEST_F(StatementTest, ReturnIfAndExpressionStatements)
{
    // A return with a value stores it in [R0] before RET; without a value it is a bare RET. An
    // expression statement pushes the call's arguments and sends the result to (SINK).
    CNSReturnStatement(IntC(5)).GenerateCode(Code());
    CNSReturnStatement().GenerateCode(Code());
    CNSExpressionStatement(CallE(1, IntC(2))).GenerateCode(Code());
    EXPECT_EQ(Generated(), "0001  MOV                 [R0], 5\n"
                           "0002  RET                 \n"
                           "0003  RET                 \n"
                           "0004  PUSH                2\n"
                           "0005  MOV                 (SINK), CALL f\n");

    CNSCodeBlock empty;
    // An If with no clauses and no else generates no instructions at all.
    CNSIfStatement(std::make_unique<CNSIfClauseList>(), nullptr).GenerateCode(empty);
    EXPECT_EQ(empty.Count(), 0);

    // Two clauses and an else: each failed test leads to the next clause,
    // each clause's end to the end of the statement.
    m_Code = std::make_unique<CNSCodeBlock>();
    // Each JP 10 targets one past the else branch's last instruction, instruction 9.
    auto clauses = std::make_unique<CNSIfClauseList>();
    clauses->Add(std::make_unique<CNSIfClause>(RefE(m_X), BlockOf(Assign(RefX(), IntC(1)))));
    clauses->Add(std::make_unique<CNSIfClause>(RefE(m_Y), BlockOf(Assign(RefX(), IntC(2)))));
    CNSIfStatement(std::move(clauses), BlockOf(Assign(RefX(), IntC(3)))).GenerateCode(Code());
    EXPECT_EQ(Generated(), "0001  PUSH                x\n"
                           "0002  JPZ 5               (STACK, Int)\n"
                           "0003  MOV                 x, 1\n"
                           "0004  JP 10               \n"
                           "0005  PUSH                y\n"
                           "0006  JPZ 9               (STACK, Int)\n"
                           "0007  MOV                 x, 2\n"
                           "0008  JP 10               \n"
                           "0009  MOV                 x, 3\n")
        << Generated();
}

TEST_F(StatementTest, SelectLabels)
{
    // The selector local receives the value once, so every label compares sel instead of
    // evaluating y again.
    CNSVariable* selector = AddItem<CNSVariable>(m_F->GetLocals(), m_F, "sel", NST_INT);
    auto labels = std::make_unique<CNSCaseLabelList>();
    // The range 3 to 5 takes two tests: sel < 3 jumps to the next label at 7, and otherwise sel <=
    // 5 jumps into the body at 10. The else clause's label becomes the unconditional JP 14 into
    // its body.
    labels->Add(std::make_unique<CNSCaseLabel>(NSLABEL_RANGE, IntC(3), IntC(5)));
    labels->Add(std::make_unique<CNSCaseLabel>(NSLABEL_COMPARE, IntC(9), nullptr, NSBOP_GT));
    auto elseLabels = std::make_unique<CNSCaseLabelList>();
    elseLabels->Add(std::make_unique<CNSCaseLabel>(NSLABEL_ELSE, nullptr));
    auto clauses = std::make_unique<CNSCaseClauseList>();
    clauses->Add(std::make_unique<CNSCaseClause>(std::move(labels), BlockOf(Assign(RefX(), IntC(1)))));
    clauses->Add(std::make_unique<CNSCaseClause>(std::move(elseLabels), BlockOf(Assign(RefX(), IntC(2)))));
    CNSSelectStatement(selector, RefE(m_Y), std::move(clauses)).GenerateCode(Code());
    // No label matched: on to the next clause; the else label matches at once.
    EXPECT_EQ(Generated(), "0001  PUSH                y\n"
                           "0002  MOV                 sel, (STACK, Int)\n"
                           "0003  BINOP               (STACK, Int)=sel< 3\n"
                           "0004  JPNZ 7              (STACK, Int)\n"
                           "0005  BINOP               (STACK, Int)=sel<= 5\n"
                           "0006  JPNZ 10             (STACK, Int)\n"
                           "0007  BINOP               (STACK, Int)=sel> 9\n"
                           "0008  JPNZ 10             (STACK, Int)\n"
                           "0009  JP 12               \n"
                           "0010  MOV                 x, 1\n"
                           "0011  JP 16               \n"
                           "0012  JP 14               \n"
                           "0013  JP 16               \n"
                           "0014  MOV                 x, 2\n"
                           "0015  JP 16               \n")
        << Generated();
}

TEST_F(StatementTest, AssignmentsBecomeUpdates)
{
    // Each call builds a new a[i + 0] tree, so the rewrite must recognise two separate but equal
    // subscripts as the same place.
    auto a = [&](int32_t a_Index) {
        auto subscripts = std::make_unique<CNSArgumentList>();
        subscripts->Add(BinE(NSBOP_ADD, IntC(a_Index), IntC(0)));
        return std::make_unique<CNSElementReference>(m_A, std::move(subscripts));
    };
    auto aWithCall = [&]() {
        auto subscripts = std::make_unique<CNSArgumentList>();
        subscripts->Add(CallE(1));
        return std::make_unique<CNSElementReference>(m_A, std::move(subscripts));
    };
    // place = place op e becomes an update when the place is the left operand, or the right one
    // for ADD and AND on Ints (1 + x, y AND x). SUB and LT stay assignments, as does s = t + s,
    // because joining strings depends on order. 2 * 3 folds to a constant first. a[1+0] matches
    // itself but not a[2], and subscripts with calls are not merged.
    const struct
    {
        const char* name;
        std::function<CNSStatementPtr()> make;
        int32_t kind;
        int32_t code;  // of the update
    } cases[] = {
        {"x = x - 2", [&] { return Assign(RefX(), BinE(NSBOP_SUB, RefE(m_X), IntC(2))); }, NSN_UPDATE, NSBOP_SUB},
        {"x = 2 - x", [&] { return Assign(RefX(), BinE(NSBOP_SUB, IntC(2), RefE(m_X))); }, NSN_ASSIGN, 0},
        {"x = 1 + x", [&] { return Assign(RefX(), BinE(NSBOP_ADD, IntC(1), RefE(m_X))); }, NSN_UPDATE, NSBOP_ADD},
        {"x = y AND x", [&] { return Assign(RefX(), BinE(NSBOP_AND, RefE(m_Y), RefE(m_X))); }, NSN_UPDATE, NSBOP_AND},
        {"x = y < x", [&] { return Assign(RefX(), BinE(NSBOP_LT, RefE(m_Y), RefE(m_X))); }, NSN_ASSIGN, 0},
        {"s = t + s", [&] {
             return Assign(std::make_unique<CNSDataReference>(m_S), BinE(NSBOP_ADD, RefE(m_T), RefE(m_S)));
         }, NSN_ASSIGN, 0},
        {"s = s + t", [&] {
             return Assign(std::make_unique<CNSDataReference>(m_S), BinE(NSBOP_ADD, RefE(m_S), RefE(m_T)));
         }, NSN_UPDATE, NSBOP_ADD},
        {"x = y", [&] { return Assign(RefX(), RefE(m_Y)); }, NSN_ASSIGN, 0},
        {"x = 2 * 3 folds first", [&] { return Assign(RefX(), BinE(NSBOP_MUL, IntC(2), IntC(3))); }, NSN_ASSIGN, 0},
        {"a[1+0] = a[1+0] * 3", [&] {
             return Assign(a(1), BinE(NSBOP_MUL, std::make_unique<CNSReferenceExpr>(a(1)), IntC(3)));
         }, NSN_UPDATE, NSBOP_MUL},
        {"a[1] = a[2] * 3", [&] {
             return Assign(a(1), BinE(NSBOP_MUL, std::make_unique<CNSReferenceExpr>(a(2)), IntC(3)));
         }, NSN_ASSIGN, 0},
        {"a[f()] = a[f()] + 1 keeps both calls", [&] {
             return Assign(aWithCall(), BinE(NSBOP_ADD, std::make_unique<CNSReferenceExpr>(aWithCall()), IntC(1)));
         }, NSN_ASSIGN, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SimplifyNode may return a node of another kind, so each row checks the kind and, for
        // updates, the operator code.
        CNSStatementPtr result = SimplifyNode(c.make());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetKind(), c.kind);
        if (c.kind == NSN_UPDATE)
        {
            EXPECT_EQ(static_cast<CNSUpdateStatement&>(*result).GetOperatorCode(), c.code);
        }
    }
    // None of the rows reports an error.
    EXPECT_TRUE(Reported().empty());

    // The update generates one instruction with the other operand.
    CNSCodeBlock code;
    // The update keeps only the other operand, 2, and generates a single instruction.
    SimplifyNode(Assign(RefX(), BinE(NSBOP_SUB, RefE(m_X), IntC(2))))->GenerateCode(code);
    EXPECT_EQ(Listing(code), "0000  UPDATE              x-= 2\n");
}

TEST_F(StatementTest, CopiesAreDeepAndLostPartsStopCodeGeneration)
{
    // CopyStatement must copy the body and its statements deeply, not share them.
    CNSWhileStatement original(RefE(m_X), BlockOf(Assign(RefX(), IntC(1))));
    CNSStatementPtr copy = CopyStatement(&original);
    ASSERT_EQ(copy->GetKind(), NSN_WHILE);
    CNSBlock* copiedBody = static_cast<CNSWhileStatement&>(*copy).GetBody();
    EXPECT_NE(copiedBody, original.GetBody());
    EXPECT_NE(copiedBody->At(0), original.GetBody()->At(0));
    // Adding to the original's body after the copy leaves the copy's body with one statement.
    original.GetBody()->Add(Assign(RefX(), IntC(2)));
    EXPECT_EQ(copiedBody->Count(), 1);
    CNSCodeBlock first, second;
    copy->GenerateCode(first);
    CNSWhileStatement(RefE(m_X), BlockOf(Assign(RefX(), IntC(1)))).GenerateCode(second);
    // The copy generates exactly the code of a newly built, identical statement.
    EXPECT_EQ(Listing(first), Listing(second));

    // A fold that throws inside an expression statement: error 1000 once,
    // the statement stays without its expression and generates nothing.
    CNSStatementPtr statement =
        SimplifyNode<CNSStatement>(std::make_unique<CNSExpressionStatement>(UnE(NSUOP_STRLEN, IntC(5))));
    // STRLEN on an Int throws std::logic_error while folding; that is reported once as error 1000
    // and the expression is dropped.
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(static_cast<CNSExpressionStatement&>(*statement).GetExpression(), nullptr);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].m_Code, 1000);
    CNSCodeBlock code;
    // Generating code for the statement without its expression throws std::logic_error and appends
    // nothing.
    EXPECT_THROW(statement->GenerateCode(code), std::logic_error);
    EXPECT_EQ(code.Count(), 0);
}

TEST_F(StatementTest, InitialisersAreSimplifiedAndCopiedWithTheVariable)
{
    CNSVariable* local = AddItem<CNSVariable>(m_F->GetLocals(), m_F, "v", NST_INT);
    // 40 + 2 is folded to a constant when the initialiser is set, not later.
    SetInitialiser(*local, BinE(NSBOP_ADD, IntC(40), IntC(2)));
    ASSERT_NE(local->m_Initialiser.Get(), nullptr);
    EXPECT_EQ(local->m_Initialiser.Get()->GetKind(), NSN_CONSTANT);
    // Clone copies the initialiser deeply: the clone's expression is a different object that
    // compares equal.
    std::unique_ptr<CNSItem> clone = local->Clone();
    const CNSExpression* copied = static_cast<CNSVariable&>(*clone).m_Initialiser.Get();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, local->m_Initialiser.Get());
    EXPECT_TRUE(copied->Equals(*local->m_Initialiser.Get()));
}
