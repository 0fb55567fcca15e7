// Statements, blocks, clauses and case labels: copies, simplification and
// code generation; variable initialisers.
#include "NSStatement.h"

#include "NSCodeBlock.h"
#include "NSDataItem.h"
#include "NSInstruction.h"
#include "NSOperators.h"

namespace
{
// An Int stack operand, used both as the result of a comparison and as the value that the
// following conditional jump tests.
std::unique_ptr<CNSOperand> IntOnStack()
{
    return std::make_unique<CNSStackOperand>(NST_INT);
}

// Deep copy through the copy constructor; a null block stays null.
CNSBlockPtr CopyBlock(const CNSBlock* a_Block)
{
    return a_Block ? std::make_unique<CNSBlock>(*a_Block) : nullptr;
}

// The same deep copy for any node held by unique_ptr, with null staying null.
template <class T>
std::unique_ptr<T> CopyNode(const std::unique_ptr<T>& a_Node)
{
    return a_Node ? std::make_unique<T>(*a_Node) : nullptr;
}

// Appends a jump and answers it, so that its target can be patched later.
template <class J>
J* AppendJump(CNSCodeBlock& a_Code, std::unique_ptr<J> a_Jump)
{
    // Taken before the move: the code block now owns the jump, and this raw pointer lets the
    // caller set its target once the destination position is known.
    J* jump = a_Jump.get();
    a_Code.Append(std::move(a_Jump));
    return jump;
}

std::unique_ptr<CNSOperand> OperandOf(CNSCodeBlock& a_Code, const CNSExpressionPtr& a_Expression)
{
    // Fails through NSRequireNode on a missing expression. Otherwise the instructions that compute
    // the operand are appended now, ahead of the instruction that will use it.
    NSRequireNode(a_Expression.get());
    return a_Expression->GenerateOperand(a_Code);
}

// A conditional jump with target -1 on the operand of the expression.
CNSJumpIf* AppendTest(CNSCodeBlock& a_Code, const CNSExpressionPtr& a_Condition, int32_t a_Sense)
{
    // In the jumps built here, sense 0 jumps when the tested value is false and sense 1 when it is
    // true. While and if pass 0 so that a false condition leaves.
    std::unique_ptr<CNSOperand> tested = OperandOf(a_Code, a_Condition);
    return AppendJump(a_Code, std::make_unique<CNSJumpIf>(-1, a_Sense, std::move(tested)));
}

// Operators whose operands may be swapped, so that x = e op x can be turned into an update of x by
// e.
bool IsCommutativeForUpdate(int32_t a_Code)
{
    return a_Code == NSBOP_ADD || a_Code == NSBOP_MUL || a_Code == NSBOP_EQ || a_Code == NSBOP_NE ||
           a_Code == NSBOP_OR || a_Code == NSBOP_AND;
}

bool RefersTo(const CNSExpression* a_Expression, const CNSReference& a_Reference)
{
    // True only for a plain reference expression equal to the given reference. Null or any other
    // expression kind gives false.
    if (!a_Expression || a_Expression->GetKind() != NSN_REFERENCE_EXPR)
        return false;
    const CNSReference* reference = static_cast<const CNSReferenceExpr*>(a_Expression)->GetReference();
    return reference && reference->Equals(a_Reference);
}
}  // namespace

// Used once the position after a construct is known: every jump collected while generating it gets
// that position as its target.
void PatchJumps(const CNSJumpList& a_Jumps, int32_t a_Position)
{
    for (CNSJump* jump : a_Jumps)
        jump->SetTarget(a_Position);
}

// Variable initialisers.

CNSInitialiser::CNSInitialiser(const CNSInitialiser& a_Other)
    : m_Expression(CopyExpression(a_Other.m_Expression).release())
{
}

// The initialiser owns a raw pointer. The copy constructor deep-copies the expression, so a copy
// does not share the original's expression.
CNSInitialiser::~CNSInitialiser()
{
    delete m_Expression;
}

void CNSInitialiser::Reset(CNSExpression* a_Expression)
{
    // Deletes the old expression before taking ownership of the new one.
    delete m_Expression;
    m_Expression = a_Expression;
}

void SetInitialiser(CNSVariable& a_Variable, CNSExpressionPtr a_Expression)
{
    // The expression is simplified before it is stored, so code generated from the initialiser
    // sees the simplified form.
    a_Variable.m_Initialiser.Reset(SimplifyNode(std::move(a_Expression)).release());
}

CNSStatementPtr CopyStatement(const CNSStatement* a_Statement)
{
    // The virtual Copy keeps the statement's own type; null stays null.
    return a_Statement ? a_Statement->Copy() : nullptr;
}

// CNSBlock.

CNSBlock::CNSBlock(const CNSBlock& a_Other) : CNSNode(a_Other)
{
    for (const auto& statement : a_Other.m_Statements)
        m_Statements.push_back(CopyStatement(statement.get()));
}

CNSBlock::~CNSBlock() = default;

CNSBlock* CNSBlock::Simplify()
{
    // SimplifyNode may hand back a different node, for example an assignment rewritten as an
    // update, so each slot is replaced by the result.
    for (auto& statement : m_Statements)
        statement = SimplifyNode(std::move(statement));
    return this;
}

void CNSBlock::GenerateCode(CNSCodeBlock& a_Code) const
{
    for (const auto& statement : m_Statements)
    {
        // Every statement appends to the same code block in order, so the positions a later
        // statement records already count the earlier statements' instructions.
        NSRequireNode(statement.get());
        statement->GenerateCode(a_Code);
    }
}

// CNSForStatement.

CNSForStatement::CNSForStatement(CNSReferencePtr a_Reference, CNSExpressionPtr a_Start, CNSExpressionPtr a_Limit,
                                 const CNSVnt& a_Step, CNSBlockPtr a_Body)
    : CNSStatement(NSN_FOR), m_Reference(std::move(a_Reference)), m_Start(std::move(a_Start)),
      m_Limit(std::move(a_Limit)), m_Step(a_Step), m_Body(std::move(a_Body))
{
}

CNSForStatement::CNSForStatement(const CNSForStatement& a_Other)
    : CNSStatement(a_Other), m_Reference(CopyReference(a_Other.m_Reference.get())),
      m_Start(CopyExpression(a_Other.m_Start.get())), m_Limit(CopyExpression(a_Other.m_Limit.get())),
      m_Step(a_Other.m_Step), m_Body(CopyBlock(a_Other.m_Body.get()))
{
}

CNSForStatement::~CNSForStatement() = default;

CNSStatement* CNSForStatement::Simplify()
{
    m_Body = SimplifyNode(std::move(m_Body));
    m_Start = SimplifyNode(std::move(m_Start));
    m_Limit = SimplifyNode(std::move(m_Limit));
    return this;
}

// Layout: the start is assigned once, before top. At top the loop pushes the counter, computes the
// limit, compares, and exits if the comparison is false. Then come the body, counter += step and a
// jump back to top. The limit is recomputed on every pass. For i = 1 to 3 step 1, the body runs
// with 1, 2 and 3; at 4 the test 4 <= 3 fails and control leaves the loop.
void CNSForStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Reference.get());
    NSRequireNode(m_Start.get());
    NSRequireNode(m_Body.get());
    m_Reference->GenerateAssign(a_Code, *m_Start);
    const int32_t top = a_Code.Count();
    m_Reference->GeneratePush(a_Code);
    // The sign of the step picks the test. A negative step counts down with counter >= limit, and
    // any other step, zero included, counts up with counter <= limit. A Word step is read as
    // signed.
    const bool down = m_Step.IsDbl() ? m_Step.GetDouble() < 0.0 : static_cast<int32_t>(m_Step.GetWord()) < 0;
    std::unique_ptr<CNSOperand> limit = OperandOf(a_Code, m_Limit);
    // The operands are (result, right, operator, left), so the counter pushed just above is the
    // left side, e.g. counter <= limit when counting up.
    a_Code.Append(std::make_unique<CNSBinaryOp>(IntOnStack(), std::move(limit), down ? NSBOP_GE : NSBOP_LE,
                                                std::make_unique<CNSStackOperand>(m_Reference->GetType().GetCode())));
    // The target stays -1 until the body and the step update are generated. It is then set to the
    // first position after the back jump.
    CNSJumpIf* exit = AppendJump(a_Code, std::make_unique<CNSJumpIf>(-1, 0, IntOnStack()));
    m_Body->GenerateCode(a_Code);
    // The step is wrapped in a constant expression so the counter advances through the reference's
    // own update code.
    const CNSConstantExpr step(m_Step);
    m_Reference->GenerateUpdate(NSBOP_ADD, a_Code, step);
    a_Code.Append(std::make_unique<CNSJump>(top));
    exit->SetTarget(a_Code.Count());
}

// CNSDoWhileStatement.

CNSDoWhileStatement::CNSDoWhileStatement(CNSBlockPtr a_Body, CNSExpressionPtr a_Condition)
    : CNSStatement(NSN_DO_WHILE), m_Body(std::move(a_Body)), m_Condition(std::move(a_Condition))
{
}

CNSDoWhileStatement::CNSDoWhileStatement(const CNSDoWhileStatement& a_Other)
    : CNSStatement(a_Other), m_Body(CopyBlock(a_Other.m_Body.get())),
      m_Condition(CopyExpression(a_Other.m_Condition.get()))
{
}

CNSDoWhileStatement::~CNSDoWhileStatement() = default;

CNSStatement* CNSDoWhileStatement::Simplify()
{
    m_Body = SimplifyNode(std::move(m_Body));
    m_Condition = SimplifyNode(std::move(m_Condition));
    return this;
}

void CNSDoWhileStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Body.get());
    // The body comes first and the test at the end, so the body runs at least once. The jump back
    // to top is taken while the condition is true.
    const int32_t top = a_Code.Count();
    m_Body->GenerateCode(a_Code);
    std::unique_ptr<CNSOperand> tested = OperandOf(a_Code, m_Condition);
    a_Code.Append(std::make_unique<CNSJumpIf>(top, 1, std::move(tested)));
}

// CNSWhileStatement.

CNSWhileStatement::CNSWhileStatement(CNSExpressionPtr a_Condition, CNSBlockPtr a_Body)
    : CNSStatement(NSN_WHILE), m_Condition(std::move(a_Condition)), m_Body(std::move(a_Body))
{
}

CNSWhileStatement::CNSWhileStatement(const CNSWhileStatement& a_Other)
    : CNSStatement(a_Other), m_Condition(CopyExpression(a_Other.m_Condition.get())),
      m_Body(CopyBlock(a_Other.m_Body.get()))
{
}

CNSWhileStatement::~CNSWhileStatement() = default;

CNSStatement* CNSWhileStatement::Simplify()
{
    m_Condition = SimplifyNode(std::move(m_Condition));
    m_Body = SimplifyNode(std::move(m_Body));
    return this;
}

void CNSWhileStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Body.get());
    // The test sits at top and runs before every pass. A false condition jumps past the
    // unconditional back jump, so a condition false from the start skips the body entirely.
    const int32_t top = a_Code.Count();
    CNSJumpIf* exit = AppendTest(a_Code, m_Condition, 0);
    m_Body->GenerateCode(a_Code);
    a_Code.Append(std::make_unique<CNSJump>(top));
    exit->SetTarget(a_Code.Count());
}

// Case labels and clauses.

CNSCaseLabel::CNSCaseLabel(int32_t a_LabelKind, CNSExpressionPtr a_Value, CNSExpressionPtr a_High,
                           int32_t a_OperatorCode, int32_t a_Kind)
    : CNSNode(a_Kind), m_LabelKind(a_LabelKind), m_Value(std::move(a_Value)), m_High(std::move(a_High)),
      m_OperatorCode(a_OperatorCode)
{
}

CNSCaseLabel::CNSCaseLabel(const CNSCaseLabel& a_Other)
    : CNSNode(a_Other), m_LabelKind(a_Other.m_LabelKind), m_Value(CopyExpression(a_Other.m_Value.get())),
      m_High(CopyExpression(a_Other.m_High.get())), m_OperatorCode(a_Other.m_OperatorCode)
{
}

CNSCaseLabel::~CNSCaseLabel() = default;

// Each label appends its comparisons against the selector item and adds the jumps that signal a
// match to a_Match. A label that does not match falls through to the next label's code.
void CNSCaseLabel::GenerateCode(CNSCodeBlock& a_Code, CNSDataItem* a_Selector, CNSJumpList& a_Match) const
{
    // Compares the selector (left) with a bound (right) into an Int on the stack.
    auto compare = [&](int32_t a_OperatorCode, const CNSExpressionPtr& a_Bound) {
        std::unique_ptr<CNSOperand> right = OperandOf(a_Code, a_Bound);
        a_Code.Append(std::make_unique<CNSBinaryOp>(IntOnStack(), std::move(right), a_OperatorCode,
                                                    std::make_unique<CNSItemOperand>(a_Selector)));
        return AppendJump(a_Code, std::make_unique<CNSJumpIf>(-1, 1, IntOnStack()));
    };
    switch (m_LabelKind)
    {
    case NSLABEL_EQUAL: a_Match.push_back(compare(NSBOP_EQ, m_Value)); break;
    case NSLABEL_RANGE:
    {
        // A range label tests selector < low first, and that jump skips the high test to reach the
        // next label. With range 3 to 5: selector 2 jumps past, 4 fails the first test and matches
        // on 4 <= 5, and 6 falls through.
        CNSJumpIf* below = compare(NSBOP_LT, m_Value);
        a_Match.push_back(compare(NSBOP_LE, m_High));
        below->SetTarget(a_Code.Count());
        break;
    }
    // A compare label uses its own operator with the selector on the left, so NSBOP_GE with value
    // 10 matches a selector of 12.
    case NSLABEL_COMPARE: a_Match.push_back(compare(m_OperatorCode, m_Value)); break;
    // An else label matches unconditionally.
    case NSLABEL_ELSE: a_Match.push_back(AppendJump(a_Code, std::make_unique<CNSJump>(-1))); break;
    default: throw std::logic_error("Nalo-Script case label of unknown kind");
    }
}

CNSCaseLabelList::CNSCaseLabelList(const CNSCaseLabelList& a_Other) : CNSNode(a_Other)
{
    for (const auto& label : a_Other.m_Labels)
        m_Labels.push_back(CopyNode(label));
}

CNSCaseLabelList::~CNSCaseLabelList() = default;

// Labels are tried in order. If none matched, a jump appended to a_Next leads to the next clause.
// All match jumps are patched to the position just after that jump, where the clause's block
// begins.
void CNSCaseLabelList::GenerateCode(CNSCodeBlock& a_Code, CNSDataItem* a_Selector, CNSJumpList& a_Next) const
{
    CNSJumpList match;
    for (const auto& label : m_Labels)
        label->GenerateCode(a_Code, a_Selector, match);
    a_Next.push_back(AppendJump(a_Code, std::make_unique<CNSJump>(-1)));
    PatchJumps(match, a_Code.Count());
}

// A null label list becomes an empty one. With no labels only the jump to the next clause is
// emitted, so that clause's block is never entered.
CNSCaseClause::CNSCaseClause(std::unique_ptr<CNSCaseLabelList> a_Labels, CNSBlockPtr a_Block, int32_t a_Kind)
    : CNSNode(a_Kind), m_Labels(a_Labels ? std::move(a_Labels) : std::make_unique<CNSCaseLabelList>()),
      m_Block(std::move(a_Block))
{
}

CNSCaseClause::CNSCaseClause(const CNSCaseClause& a_Other)
    : CNSNode(a_Other), m_Labels(std::make_unique<CNSCaseLabelList>(*a_Other.m_Labels)),
      m_Block(CopyBlock(a_Other.m_Block.get()))
{
}

CNSCaseClause::~CNSCaseClause() = default;

CNSCaseClause* CNSCaseClause::Simplify()
{
    m_Block = SimplifyNode(std::move(m_Block));
    return this;
}

// Layout: labels, block, then a jump to the end of the whole select. The next-clause jumps land
// right after that jump, at the next clause's labels, so control never falls from one block into
// the next.
void CNSCaseClause::GenerateCode(CNSCodeBlock& a_Code, CNSDataItem* a_Selector, CNSJumpList& a_Exits) const
{
    NSRequireNode(m_Block.get());
    CNSJumpList next;
    m_Labels->GenerateCode(a_Code, a_Selector, next);
    m_Block->GenerateCode(a_Code);
    a_Exits.push_back(AppendJump(a_Code, std::make_unique<CNSJump>(-1)));
    PatchJumps(next, a_Code.Count());
}

CNSCaseClauseList::CNSCaseClauseList(const CNSCaseClauseList& a_Other) : CNSNode(a_Other)
{
    for (const auto& clause : a_Other.m_Clauses)
        m_Clauses.push_back(CopyNode(clause));
}

CNSCaseClauseList::~CNSCaseClauseList() = default;

CNSCaseClauseList* CNSCaseClauseList::Simplify()
{
    for (auto& clause : m_Clauses)
        clause = SimplifyNode(std::move(clause));
    return this;
}

// Every clause's closing jump is patched to the position after the last clause.
void CNSCaseClauseList::GenerateCode(CNSCodeBlock& a_Code, CNSDataItem* a_Selector) const
{
    CNSJumpList exits;
    for (const auto& clause : m_Clauses)
    {
        NSRequireNode(clause.get());
        clause->GenerateCode(a_Code, a_Selector, exits);
    }
    PatchJumps(exits, a_Code.Count());
}

// CNSSelectStatement.

CNSSelectStatement::CNSSelectStatement(CNSDataItem* a_SelectorVariable, CNSExpressionPtr a_Selector,
                                       std::unique_ptr<CNSCaseClauseList> a_Clauses)
    : CNSStatement(NSN_SELECT), m_SelectorVariable(a_SelectorVariable), m_Selector(std::move(a_Selector)),
      m_Clauses(a_Clauses ? std::move(a_Clauses) : std::make_unique<CNSCaseClauseList>())
{
}

CNSSelectStatement::CNSSelectStatement(const CNSSelectStatement& a_Other)
    : CNSStatement(a_Other), m_SelectorVariable(a_Other.m_SelectorVariable),
      m_Selector(CopyExpression(a_Other.m_Selector.get())),
      m_Clauses(std::make_unique<CNSCaseClauseList>(*a_Other.m_Clauses))
{
}

CNSSelectStatement::~CNSSelectStatement() = default;

CNSStatement* CNSSelectStatement::Simplify()
{
    m_Clauses = SimplifyNode(std::move(m_Clauses));
    m_Selector = SimplifyNode(std::move(m_Selector));
    return this;
}

// The selector is evaluated once and stored in the selector variable. Each label then compares
// against that item, so the selector expression's side effects happen only once.
void CNSSelectStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Clauses.get());
    std::unique_ptr<CNSOperand> selector = OperandOf(a_Code, m_Selector);
    a_Code.Append(std::make_unique<CNSMove>(std::make_unique<CNSItemOperand>(m_SelectorVariable), std::move(selector)));
    m_Clauses->GenerateCode(a_Code, m_SelectorVariable);
}

// CNSReturnStatement.

CNSReturnStatement::CNSReturnStatement(CNSExpressionPtr a_Result)
    : CNSStatement(NSN_RETURN), m_Result(std::move(a_Result))
{
}

CNSReturnStatement::CNSReturnStatement(const CNSReturnStatement& a_Other)
    : CNSStatement(a_Other), m_Result(CopyExpression(a_Other.m_Result.get()))
{
}

CNSReturnStatement::~CNSReturnStatement() = default;

CNSStatement* CNSReturnStatement::Simplify()
{
    m_Result = SimplifyNode(std::move(m_Result));
    return this;
}

// The result, if any, is moved to register 0 before an unconditional jump to NS_IP_STOP. A return
// without a result emits only the jump.
void CNSReturnStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    if (m_Result)
    {
        std::unique_ptr<CNSOperand> result = m_Result->GenerateOperand(a_Code);
        a_Code.Append(std::make_unique<CNSMove>(std::make_unique<CNSRegisterOperand>(0), std::move(result)));
    }
    a_Code.Append(std::make_unique<CNSJump>(NS_IP_STOP));
}

// If clauses and the if statement.

CNSIfClause::CNSIfClause(CNSExpressionPtr a_Condition, CNSBlockPtr a_Block)
    : CNSNode(NSN_IF_CLAUSE), m_Condition(std::move(a_Condition)), m_Block(std::move(a_Block))
{
}

CNSIfClause::CNSIfClause(const CNSIfClause& a_Other)
    : CNSNode(a_Other), m_Condition(CopyExpression(a_Other.m_Condition.get())),
      m_Block(CopyBlock(a_Other.m_Block.get()))
{
}

CNSIfClause::~CNSIfClause() = default;

CNSIfClause* CNSIfClause::Simplify()
{
    m_Condition = SimplifyNode(std::move(m_Condition));
    m_Block = SimplifyNode(std::move(m_Block));
    return this;
}

// A false condition jumps past this clause's block and exit jump, to the next clause's test or the
// else block. After the block, the exit jump goes to the end of the whole if.
void CNSIfClause::GenerateCode(CNSCodeBlock& a_Code, CNSJumpList& a_Exits) const
{
    NSRequireNode(m_Block.get());
    CNSJumpIf* next = AppendTest(a_Code, m_Condition, 0);
    m_Block->GenerateCode(a_Code);
    a_Exits.push_back(AppendJump(a_Code, std::make_unique<CNSJump>(-1)));
    next->SetTarget(a_Code.Count());
}

CNSIfClauseList::CNSIfClauseList(const CNSIfClauseList& a_Other) : CNSNode(a_Other)
{
    for (const auto& clause : a_Other.m_Clauses)
        m_Clauses.push_back(CopyNode(clause));
}

CNSIfClauseList::~CNSIfClauseList() = default;

CNSIfClauseList* CNSIfClauseList::Simplify()
{
    for (auto& clause : m_Clauses)
        clause = SimplifyNode(std::move(clause));
    return this;
}

void CNSIfClauseList::GenerateCode(CNSCodeBlock& a_Code, CNSJumpList& a_Exits) const
{
    for (const auto& clause : m_Clauses)
    {
        NSRequireNode(clause.get());
        clause->GenerateCode(a_Code, a_Exits);
    }
}

// A null clause list becomes an empty one, leaving only the else block, which then always runs.
CNSIfStatement::CNSIfStatement(std::unique_ptr<CNSIfClauseList> a_Clauses, CNSBlockPtr a_Else)
    : CNSStatement(NSN_IF), m_Clauses(a_Clauses ? std::move(a_Clauses) : std::make_unique<CNSIfClauseList>()),
      m_Else(std::move(a_Else))
{
}

CNSIfStatement::CNSIfStatement(const CNSIfStatement& a_Other)
    : CNSStatement(a_Other), m_Clauses(std::make_unique<CNSIfClauseList>(*a_Other.m_Clauses)),
      m_Else(CopyBlock(a_Other.m_Else.get()))
{
}

CNSIfStatement::~CNSIfStatement() = default;

CNSStatement* CNSIfStatement::Simplify()
{
    m_Clauses = SimplifyNode(std::move(m_Clauses));
    m_Else = SimplifyNode(std::move(m_Else));
    return this;
}

// For if a / elseif b / else: a false a jumps to b's test, a false b jumps to the else block, and
// both clauses' exit jumps are patched to the position after the else.
void CNSIfStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Clauses.get());
    CNSJumpList exits;
    m_Clauses->GenerateCode(a_Code, exits);
    if (m_Else)
        m_Else->GenerateCode(a_Code);
    PatchJumps(exits, a_Code.Count());
}

// Assignment and update.

CNSAssignStatement::CNSAssignStatement(CNSReferencePtr a_Reference, CNSExpressionPtr a_Expression)
    : CNSAssignStatement(NSN_ASSIGN, std::move(a_Reference), std::move(a_Expression))
{
}

// Shared with CNSUpdateStatement, which passes NSN_UPDATE as the kind.
CNSAssignStatement::CNSAssignStatement(int32_t a_Kind, CNSReferencePtr a_Reference, CNSExpressionPtr a_Expression)
    : CNSStatement(a_Kind), m_Reference(std::move(a_Reference)), m_Expression(std::move(a_Expression))
{
}

CNSAssignStatement::CNSAssignStatement(const CNSAssignStatement& a_Other)
    : CNSStatement(a_Other), m_Reference(CopyReference(a_Other.m_Reference.get())),
      m_Expression(CopyExpression(a_Other.m_Expression.get()))
{
}

CNSAssignStatement::~CNSAssignStatement() = default;

CNSStatement* CNSAssignStatement::Simplify()
{
    // The reference is simplified too, so that folded subscripts compare equal on both sides.
    m_Reference = SimplifyNode(std::move(m_Reference));
    m_Expression = SimplifyNode(std::move(m_Expression));
    // Only a binary expression can be rewritten as an update; any other shape stays an assignment.
    if (!m_Reference || !m_Expression || m_Expression->GetKind() != NSN_BINARY)
        return this;
    // A place reached through a call is computed once by an update: keep the assignment.
    if (m_Reference->HasCall())
        return this;
    const auto& binary = static_cast<const CNSBinaryExpr&>(*m_Expression);
    // x = x op e becomes an update of x by e for any operator, so a = a - 1 becomes a
    // subtract-update by 1. The parts are copied because this statement still owns its own.
    if (RefersTo(binary.GetLeft(), *m_Reference))
    {
        return new CNSUpdateStatement(CopyReference(m_Reference.get()), CopyExpression(binary.GetRight()),
                                      binary.GetCode());
    }
    // x = e op x needs an operator whose operands may be swapped. a = 2 * a becomes a
    // multiply-update by 2, but a = 1 - a stays an assignment.
    if (RefersTo(binary.GetRight(), *m_Reference) && IsCommutativeForUpdate(binary.GetCode()))
    {
        // String "+" concatenates in operand order.
        if (binary.GetCode() == NSBOP_ADD && binary.GetType().GetCode() == NST_STRING)
            return this;
        return new CNSUpdateStatement(CopyReference(m_Reference.get()), CopyExpression(binary.GetLeft()),
                                      binary.GetCode());
    }
    return this;
}

void CNSAssignStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Reference.get());
    NSRequireNode(m_Expression.get());
    m_Reference->GenerateAssign(a_Code, *m_Expression);
}

CNSUpdateStatement::CNSUpdateStatement(CNSReferencePtr a_Reference, CNSExpressionPtr a_Expression,
                                       int32_t a_OperatorCode)
    : CNSAssignStatement(NSN_UPDATE, std::move(a_Reference), std::move(a_Expression)),
      m_OperatorCode(a_OperatorCode)
{
}

// An update is already in its final form, so only its parts are simplified and no further
// rewriting happens.
CNSStatement* CNSUpdateStatement::Simplify()
{
    m_Reference = SimplifyNode(std::move(m_Reference));
    m_Expression = SimplifyNode(std::move(m_Expression));
    return this;
}

void CNSUpdateStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Reference.get());
    NSRequireNode(m_Expression.get());
    m_Reference->GenerateUpdate(m_OperatorCode, a_Code, *m_Expression);
}

// CNSExpressionStatement.

CNSExpressionStatement::CNSExpressionStatement(CNSExpressionPtr a_Expression)
    : CNSStatement(NSN_EXPRESSION_STATEMENT), m_Expression(std::move(a_Expression))
{
}

CNSExpressionStatement::CNSExpressionStatement(const CNSExpressionStatement& a_Other)
    : CNSStatement(a_Other), m_Expression(CopyExpression(a_Other.m_Expression.get()))
{
}

CNSExpressionStatement::~CNSExpressionStatement() = default;

CNSStatement* CNSExpressionStatement::Simplify()
{
    m_Expression = SimplifyNode(std::move(m_Expression));
    return this;
}

void CNSExpressionStatement::GenerateCode(CNSCodeBlock& a_Code) const
{
    std::unique_ptr<CNSOperand> value = OperandOf(a_Code, m_Expression);
    // The value is moved into a sink operand, which discards it, so an expression evaluated for
    // its effect leaves nothing behind.
    a_Code.Append(std::make_unique<CNSMove>(std::make_unique<CNSSinkOperand>(), std::move(value)));
}
