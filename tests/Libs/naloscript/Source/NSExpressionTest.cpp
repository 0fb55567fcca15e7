// Expression trees: constant folding and its diagnostics, static types,
// implicit conversions, compile-time evaluation and generated code.
#include "BackEndFixture.h"

#include <gtest/gtest.h>

namespace
{
using ExpressionTest = BackEndTest;
}  // namespace

// Each case is simplified on its own: diagnostics are reset first so the report count covers that
// case only.
TEST_F(ExpressionTest, FoldingByTable)
{
    struct Case
    {
        const char* name;
        CNSExpressionPtr tree;
        bool folds;
        CNSVnt value;     // when it folds
        int32_t reports;  // diagnostics reported
    };
    // A class cast with no class over a constant still folds, and comparing it with 5 gives Int 1.
    CNSExpressionPtr classCast = std::make_unique<CNSClassCastExpr>(
        std::make_unique<CNSConstantExpr>(CNSVnt(int32_t{5})), nullptr);
    std::vector<Case> cases;
    cases.push_back({"2 + 3", BinE(NSBOP_ADD, IntC(2), IntC(3)), true, CNSVnt(int32_t{5}), 0});
    cases.push_back({"10 - 3", BinE(NSBOP_SUB, IntC(10), IntC(3)), true, CNSVnt(int32_t{7}), 0});
    cases.push_back({"NEG 5", UnE(NSUOP_NEG, IntC(5)), true, CNSVnt(int32_t{-5}), 0});
    // Folds from the leaves up: 2 * 3 = 6, NEG 4 = -4, 6 + -4 = 2.
    cases.push_back({"nested from the leaves", BinE(NSBOP_ADD, BinE(NSBOP_MUL, IntC(2), IntC(3)), UnE(NSUOP_NEG, IntC(4))),
                     true, CNSVnt(int32_t{2}), 0});
    // The Int 2 is converted to 2.0, and 7.0 / 2.0 = 3.5.
    cases.push_back({"Double over converted Int", BinE(NSBOP_DIV, DblC(7.0), UnE(NSUOP_CAST_I_D, IntC(2))), true,
                     CNSVnt(3.5), 0});
    cases.push_back({"String concatenation", BinE(NSBOP_ADD, StrC("a"), StrC("b")), true, CNSVnt("ab"), 0});
    // The named constant holds 6, so 6 * 7 = 42.
    cases.push_back({"named constant", BinE(NSBOP_MUL, RefE(m_K), IntC(7)), true, CNSVnt(int32_t{42}), 0});
    cases.push_back({"cast over a constant", BinE(NSBOP_EQ, std::move(classCast), IntC(5)), true,
                     CNSVnt(int32_t{1}), 0});
    // Only all-constant subtrees fold; identities with a variable stay as they are.
    cases.push_back({"x * 1 stays", BinE(NSBOP_MUL, RefE(m_X), IntC(1)), false, CNSVnt(), 0});
    cases.push_back({"x + 0 stays", BinE(NSBOP_ADD, RefE(m_X), IntC(0)), false, CNSVnt(), 0});
    cases.push_back({"a call stays", BinE(NSBOP_ADD, CallE(1), IntC(0)), false, CNSVnt(), 0});
    // A failing fold keeps the node and reports once; a parent over it does not report again.
    cases.push_back({"1 / 0 stays and is reported", BinE(NSBOP_DIV, IntC(1), IntC(0)), false, CNSVnt(), 1});
    cases.push_back({"7 MOD 0 stays and is reported", BinE(NSBOP_MOD, IntC(7), IntC(0)), false, CNSVnt(), 1});
    cases.push_back({"NEG (1 DIV 0) is reported once", UnE(NSUOP_NEG, BinE(NSBOP_IDIV, IntC(1), IntC(0))), false,
                     CNSVnt(), 1});
    cases.push_back({"unknown unary code", UnE(99, IntC(1)), false, CNSVnt(), 1});

    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNSDiagnostics::Instance().Reset(false);
        // SimplifyNode takes the tree and returns the node that replaces it, which may be null.
        CNSExpressionPtr result = SimplifyNode(std::move(c.tree));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetKind() == NSN_CONSTANT, c.folds);
        if (c.folds)
        {
            EXPECT_TRUE(result->GetConstantValue().Equals(c.value)) << result->GetConstantValue().FormatForListing();
        }
        EXPECT_EQ(static_cast<int32_t>(Reported().size()), c.reports);
    }
}

TEST_F(ExpressionTest, FoldingFailuresAreDiagnostics)
{
    // A failing fold reports C1045 carrying the runtime error code 3013 and counts as one error.
    CNSExpressionPtr division = SimplifyNode(BinE(NSBOP_DIV, IntC(1), IntC(0)));
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].m_Code, 1045);
    EXPECT_EQ(Reported()[0].m_Message, "math error 3013");
    EXPECT_EQ(CNSDiagnostics::Instance().GetErrorCount(), 1);
    EXPECT_NE(LogText().find("Error C1045:math error 3013\n"), std::string::npos) << LogText();

    CNSDiagnostics::Instance().Reset(false);
    // An unknown unary code reports code 3014.
    SimplifyNode(UnE(99, IntC(1)));
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].m_Message, "Math error 3014");

    // A String operation on an Int is no arithmetic failure: the node is
    // lost with error 1000.
    CNSDiagnostics::Instance().Reset(false);
    const int32_t before = NSOptimizationErrorCount();
    // STRLEN on an Int drops the node, reports 1000 and raises the optimization error count by
    // one.
    EXPECT_EQ(SimplifyNode(UnE(NSUOP_STRLEN, IntC(5))), nullptr);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].m_Code, 1000);
    EXPECT_EQ(Reported()[0].m_Message, "optimization error");
    EXPECT_EQ(NSOptimizationErrorCount(), before + 1);
    // A parent keeps the lost child and does not fold.
    CNSExpressionPtr parent = SimplifyNode(BinE(NSBOP_ADD, UnE(NSUOP_STRLEN, IntC(5)), IntC(1)));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetKind(), NSN_BINARY);
    EXPECT_FALSE(parent->IsConstant());
    CNSCodeBlock code;
    // Code generation refuses a tree that holds a dropped child.
    EXPECT_THROW(parent->GeneratePush(code), std::logic_error);

    // A null tree comes back null.
    EXPECT_EQ(SimplifyNode(CNSExpressionPtr()), nullptr);
}

TEST_F(ExpressionTest, StaticTypesAndConversions)
{
    // POW is Int only when both sides are Int; IDIV is Int even on Doubles; MOD keeps Double;
    // comparisons give Int.
    EXPECT_EQ(BinE(NSBOP_POW, IntC(2), DblC(1.0))->GetType().GetCode(), NST_DOUBLE);
    EXPECT_EQ(BinE(NSBOP_POW, IntC(2), IntC(3))->GetType().GetCode(), NST_INT);
    EXPECT_EQ(BinE(NSBOP_IDIV, DblC(2), DblC(3))->GetType().GetCode(), NST_INT);
    EXPECT_EQ(BinE(NSBOP_MOD, DblC(2), DblC(3))->GetType().GetCode(), NST_DOUBLE);
    EXPECT_EQ(BinE(NSBOP_LT, StrC("a"), StrC("b"))->GetType().GetCode(), NST_INT);
    EXPECT_EQ(BinE(NSBOP_SUB, DblC(2), IntC(3))->GetType().GetCode(), NST_DOUBLE);
    EXPECT_EQ(UnE(NSUOP_NEG, DblC(2))->GetType().GetCode(), NST_DOUBLE);
    EXPECT_EQ(UnE(NSUOP_SIN, IntC(2))->GetType().GetCode(), NST_DOUBLE);
    EXPECT_EQ(UnE(NSUOP_CHR, IntC(65))->GetType().GetCode(), NST_STRING);
    EXPECT_EQ(UnE(NSUOP_ASCII, StrC("A"))->GetType().GetCode(), NST_INT);
    // Code generation types "DIV" on Doubles by its left operand.
    EXPECT_EQ(BinaryResultType(NSBOP_IDIV, CNSType(NST_DOUBLE), CNSType(NST_DOUBLE)).GetCode(), NST_DOUBLE);
    EXPECT_EQ(BinaryResultType(NSBOP_EQ, CNSType(NST_STRING), CNSType(NST_STRING)).GetCode(), NST_INT);
    EXPECT_EQ(UnaryResultType(NSUOP_CAST_S_D, CNSType(NST_STRING)).GetCode(), NST_DOUBLE);

    struct Conversion
    {
        CNSExpressionPtr from;
        int32_t to;
        int32_t unaryCode;  // -1: returned unchanged
    };
    std::vector<Conversion> conversions;
    // Int to Double or String and Double to String are wrapped in a cast; Double or String to Int
    // and a same-type target come back unchanged.
    conversions.push_back({IntC(1), NST_DOUBLE, NSUOP_CAST_I_D});
    conversions.push_back({IntC(1), NST_STRING, NSUOP_CAST_I_S});
    conversions.push_back({DblC(1), NST_STRING, NSUOP_CAST_D_S});
    conversions.push_back({DblC(1), NST_INT, -1});
    conversions.push_back({StrC("1"), NST_INT, -1});
    conversions.push_back({IntC(1), NST_INT, -1});
    for (Conversion& c : conversions)
    {
        const CNSExpression* original = c.from.get();
        CNSExpressionPtr converted = ConvertTo(std::move(c.from), CNSType(c.to));
        if (c.unaryCode < 0)
        {
            EXPECT_EQ(converted.get(), original);
            continue;
        }
        ASSERT_EQ(converted->GetKind(), NSN_UNARY);
        EXPECT_EQ(static_cast<CNSUnaryExpr&>(*converted).GetCode(), c.unaryCode);
        // The cast owns the original node, not a copy.
        EXPECT_EQ(static_cast<CNSUnaryExpr&>(*converted).GetOperand(), original);
    }
}

TEST_F(ExpressionTest, GeneratedCode)
{
    CNSCodeBlock code;
    // Both operands are pushed, then one BINOP pops them; the listing types the stack result Int,
    // like the left operand x.
    BinE(NSBOP_SUB, RefE(m_X), RefE(m_D))->GeneratePush(code);
    EXPECT_EQ(Listing(code), "0000  PUSH                x\n"
                             "0001  PUSH                d\n"
                             "0002  BINOP               (STACK, Int)=(STACK, Int)- (STACK, Double)\n");

    // The constant's operand needs no instruction; its push is one move.
    CNSCodeBlock constant;
    EXPECT_EQ(IntC(4)->GenerateOperand(constant)->Print(), "4");
    EXPECT_EQ(constant.Count(), 0);
    IntC(4)->GeneratePush(constant);
    EXPECT_EQ(Listing(constant), "0000  PUSH                4\n");

    // A call pushes its arguments; the push form calls with scope 0, the
    // operand form with the node's scope.
    CNSCodeBlock call;
    // The argument 3 is pushed before the call; the operand form for a call without arguments adds
    // no instruction, so the listing has two lines.
    CallE(1, IntC(3))->GeneratePush(call);
    std::unique_ptr<CNSOperand> operand = CallE(1)->GenerateOperand(call);
    EXPECT_EQ(Listing(call), "0000  PUSH                3\n"
                             "0001  PUSH                CALL ::f\n");
    EXPECT_EQ(operand->Print(), "CALL f");

    // Unary code types its stack result; an element pushes its subscripts first.
    CNSCodeBlock unary;
    UnE(NSUOP_CAST_I_S, RefE(m_X))->GeneratePush(unary);
    auto subscripts = std::make_unique<CNSArgumentList>();
    subscripts->Add(IntC(2));
    // The element's subscript 2 is pushed before the array read.
    std::make_unique<CNSReferenceExpr>(std::make_unique<CNSElementReference>(m_A, std::move(subscripts)))
        ->GeneratePush(unary);
    EXPECT_EQ(Listing(unary), "0000  PUSH                x\n"
                              "0001  UNOP                (STACK, String)=CAST I->S (STACK, Int)\n"
                              "0002  PUSH                2\n"
                              "0003  PUSH                a[]\n");
}

TEST_F(ExpressionTest, CompileTimeEvaluationAndEquality)
{
    // At compile time a call evaluates to 0 and a named constant to its value.
    EXPECT_EQ(CallE(1)->Evaluate().GetInt(), 0);
    EXPECT_EQ(RefE(m_K)->Evaluate().GetInt(), 6);
    EXPECT_EQ(BinE(NSBOP_SUB, IntC(10), UnE(NSUOP_NEG, IntC(3)))->Evaluate().GetInt(), 13);
    EXPECT_TRUE(Reported().empty());
    // Division by zero evaluates to 0 and reports the same math error as folding.
    EXPECT_EQ(BinE(NSBOP_DIV, IntC(1), IntC(0))->Evaluate().GetInt(), 0);
    ASSERT_EQ(Reported().size(), 1u);
    EXPECT_EQ(Reported()[0].m_Message, "math error 3013");

    EXPECT_TRUE(BinE(NSBOP_ADD, RefE(m_X), IntC(1))->Equals(*BinE(NSBOP_ADD, RefE(m_X), IntC(1))));
    EXPECT_FALSE(BinE(NSBOP_ADD, RefE(m_X), IntC(1))->Equals(*BinE(NSBOP_ADD, RefE(m_Y), IntC(1))));
    EXPECT_FALSE(BinE(NSBOP_ADD, RefE(m_X), IntC(1))->Equals(*BinE(NSBOP_SUB, RefE(m_X), IntC(1))));
    // Equality also compares type: Int 1 is not Double 1.0, and calls with different scopes
    // differ.
    EXPECT_FALSE(IntC(1)->Equals(*DblC(1.0)));
    EXPECT_FALSE(CallE(1)->Equals(*CallE(0)));
    EXPECT_FALSE(IntC(0)->IsValue(CNSVnt(int32_t{0})));

    // Copies are deep and equal.
    CNSExpressionPtr tree = BinE(NSBOP_MUL, CallE(1, RefE(m_X)), UnE(NSUOP_NEG, RefE(m_Y)));
    // The copy is deep: equal to the tree, its children are new nodes, and the nested call is
    // still found by HasCall.
    CNSExpressionPtr copy = CopyExpression(tree.get());
    EXPECT_TRUE(copy->Equals(*tree));
    EXPECT_NE(static_cast<CNSBinaryExpr&>(*copy).GetLeft(), static_cast<CNSBinaryExpr&>(*tree).GetLeft());
    EXPECT_TRUE(copy->HasCall());
    EXPECT_EQ(CopyExpression(nullptr), nullptr);
}
