// Expression nodes: folding, static types, conversions, compile-time
// evaluation and code generation; the guarded simplification's reporting.
#include "NSExpression.h"

#include "NSCallable.h"
#include "NSCodeBlock.h"
#include "NSInstruction.h"
#include "NSOperators.h"
#include "NSReference.h"
#include "NSRuntimeError.h"

#include <stdexcept>

namespace
{
// Only this file can reach it. NSReportOptimizationError is its one writer and nothing here resets
// it, so it counts across the whole process.
int32_t s_OptimizationErrors = 0;

// A stack operand that carries only the type's code.
std::unique_ptr<CNSOperand> StackOf(const CNSType& a_Type)
{
    return std::make_unique<CNSStackOperand>(a_Type.GetCode());
}

// Runs a compile-time evaluation; a runtime error of the operators (integer
// division by zero, an operator without an operation for the type) is
// reported as diagnostic 1045 with its code, and the answer is then none.
template <class F>
bool TryEvaluate(const char* a_Format, CNSVnt& a_Result, F a_Evaluate)
{
    // Only CNSRuntimeError is caught, so a logic_error from NSRequireNode passes through. The
    // printf-style Report used here is not filtered by IsWarningEnabled, and its code falls in the
    // error range, so it is counted.
    try
    {
        a_Result = a_Evaluate();
        return true;
    }
    catch (const CNSRuntimeError& error)
    {
        CNSDiagnostics::Instance().Report(NSDIAG_MATH_ERROR, a_Format, error.GetCode());
        return false;
    }
}

// Two missing nodes count as equal; one missing node counts as different.
bool SameExpression(const CNSExpression* a_First, const CNSExpression* a_Second)
{
    if (!a_First || !a_Second)
        return a_First == a_Second;
    return a_First->Equals(*a_Second);
}
}  // namespace

// Nodes and the guarded simplification.

CNSNode::~CNSNode() = default;

// The counter rises on every call, but the report goes through the string overload of Report, so
// the warning filter can hide the message without changing the count.
void NSReportOptimizationError()
{
    ++s_OptimizationErrors;
    CNSDiagnostics::Instance().Report(NSDIAG_OPTIMIZATION_ERROR, "optimization error");
}

int32_t NSOptimizationErrorCount()
{
    return s_OptimizationErrors;
}

// Guards each place that dereferences a child which SimplifyNode may have left null.
void NSRequireNode(const void* a_Node)
{
    if (!a_Node)
        throw std::logic_error("Nalo-Script tree holds a part that failed to simplify");
}

// CNSExpression.

CNSVnt CNSExpression::GetConstantValue() const
{
    // Base answer for nodes with no constant value; the Simplify methods here test
    // HasConstantValue or IsConstant before asking.
    throw std::logic_error("Nalo-Script expression has no constant value");
}

// Default path: emit a push, then describe the result as the value now on top of the stack, typed
// by GetType.
std::unique_ptr<CNSOperand> CNSExpression::GenerateOperand(CNSCodeBlock& a_Code) const
{
    GeneratePush(a_Code);
    return StackOf(GetType());
}

// CNSArgumentList.

CNSArgumentList::CNSArgumentList(const CNSArgumentList& a_Other) : CNSNode(a_Other)
{
    // CopyExpression keeps null entries null, so the copy has the same length and the same gaps.
    for (const auto& expression : a_Other.m_Expressions)
        m_Expressions.push_back(CopyExpression(expression.get()));
}

CNSArgumentList::~CNSArgumentList() = default;

CNSArgumentList* CNSArgumentList::Simplify()
{
    // Each entry is replaced by its simplified form and may become null, which PushAll then
    // rejects.
    for (auto& expression : m_Expressions)
        expression = SimplifyNode(std::move(expression));
    return this;
}

// Arguments are pushed from first to last.
void CNSArgumentList::PushAll(CNSCodeBlock& a_Code) const
{
    for (const auto& expression : m_Expressions)
    {
        NSRequireNode(expression.get());
        expression->GeneratePush(a_Code);
    }
}

bool CNSArgumentList::Equals(const CNSArgumentList& a_Other) const
{
    if (m_Expressions.size() != a_Other.m_Expressions.size())
        return false;
    for (size_t i = 0; i < m_Expressions.size(); ++i)
    {
        if (!SameExpression(m_Expressions[i].get(), a_Other.m_Expressions[i].get()))
            return false;
    }
    return true;
}

// Null entries are skipped rather than rejected.
bool CNSArgumentList::HasCall() const
{
    for (const auto& expression : m_Expressions)
    {
        if (expression && expression->HasCall())
            return true;
    }
    return false;
}

// CNSUnaryExpr.

CNSUnaryExpr::CNSUnaryExpr(int32_t a_Code, CNSExpressionPtr a_Operand)
    : CNSExpression(NSN_UNARY), m_Code(a_Code), m_Operand(std::move(a_Operand))
{
}

CNSUnaryExpr::CNSUnaryExpr(const CNSUnaryExpr& a_Other)
    : CNSExpression(a_Other), m_Code(a_Other.m_Code), m_Operand(CopyExpression(a_Other.m_Operand.get()))
{
}

CNSUnaryExpr::~CNSUnaryExpr() = default;

// Folds only an operand that is constant and has a value; on a math error the node is kept.
// Returns either this or a newly allocated constant node.
CNSExpression* CNSUnaryExpr::Simplify()
{
    m_Operand = SimplifyNode(std::move(m_Operand));
    if (!m_Operand || !m_Operand->IsConstant() || !m_Operand->HasConstantValue())
        return this;
    CNSVnt value;
    if (!TryEvaluate("Math error %d", value, [&] { return EvaluateUnary(m_Code, m_Operand->GetConstantValue()); }))
        return this;  // left for the run, which raises the same error if it gets there
    return new CNSConstantExpr(value);
}

bool CNSUnaryExpr::IsConstant() const
{
    return m_Operand && m_Operand->IsConstant();
}

bool CNSUnaryExpr::HasCall() const
{
    return m_Operand && m_Operand->HasCall();
}

// On a math error the diagnostic is reported and the result is the integer 0.
CNSVnt CNSUnaryExpr::Evaluate() const
{
    NSRequireNode(m_Operand.get());
    CNSVnt value;
    if (!TryEvaluate("Math error %d", value, [&] { return EvaluateUnary(m_Code, m_Operand->Evaluate()); }))
        return CNSVnt(int32_t{0});
    return value;
}

// Only NEG keeps the operand's type. Every other code is typed from the code alone, because
// UnaryResultType reads its type argument only for NEG, so an empty CNSType is enough.
CNSType CNSUnaryExpr::GetType() const
{
    if (m_Code == NSUOP_NEG)
    {
        NSRequireNode(m_Operand.get());
        return m_Operand->GetType();
    }
    return UnaryResultType(m_Code, CNSType());
}

// The operand's code is emitted first, then the unary instruction that writes its result to a
// stack slot of the result type.
void CNSUnaryExpr::GeneratePush(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Operand.get());
    const CNSType result = UnaryResultType(m_Code, m_Operand->GetType());
    std::unique_ptr<CNSOperand> source = m_Operand->GenerateOperand(a_Code);
    a_Code.Append(std::make_unique<CNSUnaryOp>(StackOf(result), std::move(source), m_Code));
}

bool CNSUnaryExpr::Equals(const CNSExpression& a_Other) const
{
    if (a_Other.GetKind() != m_Kind)
        return false;
    const auto& other = static_cast<const CNSUnaryExpr&>(a_Other);
    return m_Code == other.m_Code && SameExpression(m_Operand.get(), other.m_Operand.get());
}

CNSExpressionPtr CNSUnaryExpr::Copy() const
{
    return std::make_unique<CNSUnaryExpr>(*this);
}

// CNSBinaryExpr.

CNSBinaryExpr::CNSBinaryExpr(int32_t a_Code, CNSExpressionPtr a_Left, CNSExpressionPtr a_Right)
    : CNSExpression(NSN_BINARY), m_Code(a_Code), m_Left(std::move(a_Left)), m_Right(std::move(a_Right))
{
}

CNSBinaryExpr::CNSBinaryExpr(const CNSBinaryExpr& a_Other)
    : CNSExpression(a_Other), m_Code(a_Other.m_Code), m_Left(CopyExpression(a_Other.m_Left.get())),
      m_Right(CopyExpression(a_Other.m_Right.get()))
{
}

CNSBinaryExpr::~CNSBinaryExpr() = default;

// Folds only when both sides are constant and have values; otherwise, or on a math error, the node
// stays.
CNSExpression* CNSBinaryExpr::Simplify()
{
    m_Left = SimplifyNode(std::move(m_Left));
    m_Right = SimplifyNode(std::move(m_Right));
    if (!m_Left || !m_Right || !m_Left->IsConstant() || !m_Right->IsConstant() || !m_Left->HasConstantValue() ||
        !m_Right->HasConstantValue())
        return this;  // the identity tests never succeed and are left out
    CNSVnt value;
    const bool folded = TryEvaluate("math error %d", value, [&] {
        // The right side is read before the left, both here and in Evaluate.
        const CNSVnt right = m_Right->GetConstantValue();
        const CNSVnt left = m_Left->GetConstantValue();
        return EvaluateBinary(m_Code, left, right);
    });
    if (!folded)
        return this;  // left for the run, which raises the same error if it gets there
    return new CNSConstantExpr(value);
}

bool CNSBinaryExpr::IsConstant() const
{
    return m_Left && m_Right && m_Left->IsConstant() && m_Right->IsConstant();
}

bool CNSBinaryExpr::HasCall() const
{
    return (m_Left && m_Left->HasCall()) || (m_Right && m_Right->HasCall());
}

CNSVnt CNSBinaryExpr::Evaluate() const
{
    NSRequireNode(m_Left.get());
    NSRequireNode(m_Right.get());
    CNSVnt value;
    const bool done = TryEvaluate("math error %d", value, [&] {
        const CNSVnt right = m_Right->Evaluate();
        const CNSVnt left = m_Left->Evaluate();
        return EvaluateBinary(m_Code, left, right);
    });
    // A failed evaluation yields the integer 0 after the diagnostic has been reported.
    return done ? value : CNSVnt(int32_t{0});
}

// Arithmetic takes the left side's type. POW is double when either side is double and int
// otherwise, so int to the power of double is double. Every other code is int.
CNSType CNSBinaryExpr::GetType() const
{
    NSRequireNode(m_Left.get());
    NSRequireNode(m_Right.get());
    switch (m_Code)
    {
    case NSBOP_ADD:
    case NSBOP_MUL:
    case NSBOP_SUB:
    case NSBOP_DIV:
    case NSBOP_MOD: return m_Left->GetType();
    case NSBOP_POW:
        return CNSType(m_Left->GetType().GetCode() == NST_DOUBLE || m_Right->GetType().GetCode() == NST_DOUBLE
                           ? NST_DOUBLE
                           : NST_INT);
    default: return CNSType(NST_INT);
    }
}

void CNSBinaryExpr::GeneratePush(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Left.get());
    NSRequireNode(m_Right.get());
    // The left side's code is emitted before the right's, so the left's pushes lie below the
    // right's on the stack; the instruction then receives right before left.
    std::unique_ptr<CNSOperand> left = m_Left->GenerateOperand(a_Code);
    std::unique_ptr<CNSOperand> right = m_Right->GenerateOperand(a_Code);
    const CNSType result = BinaryResultType(m_Code, m_Left->GetType(), m_Right->GetType());
    a_Code.Append(std::make_unique<CNSBinaryOp>(StackOf(result), std::move(right), m_Code, std::move(left)));
}

bool CNSBinaryExpr::Equals(const CNSExpression& a_Other) const
{
    if (a_Other.GetKind() != m_Kind)
        return false;
    const auto& other = static_cast<const CNSBinaryExpr&>(a_Other);
    return m_Code == other.m_Code && SameExpression(m_Left.get(), other.m_Left.get()) &&
           SameExpression(m_Right.get(), other.m_Right.get());
}

CNSExpressionPtr CNSBinaryExpr::Copy() const
{
    return std::make_unique<CNSBinaryExpr>(*this);
}

// CNSClassCastExpr.

CNSClassCastExpr::CNSClassCastExpr(CNSExpressionPtr a_Operand, CNSItem* a_TargetClass)
    : CNSExpression(NSN_CLASS_CAST), m_TargetClass(a_TargetClass), m_Operand(std::move(a_Operand))
{
}

CNSClassCastExpr::CNSClassCastExpr(const CNSClassCastExpr& a_Other)
    : CNSExpression(a_Other), m_TargetClass(a_Other.m_TargetClass),
      m_Operand(CopyExpression(a_Other.m_Operand.get()))
{
}

CNSClassCastExpr::~CNSClassCastExpr() = default;

// Never folds: even a constant operand keeps the cast node so that its class type survives, while
// GetConstantValue still reaches the operand's value.
CNSExpression* CNSClassCastExpr::Simplify()
{
    m_Operand = SimplifyNode(std::move(m_Operand));
    return this;
}

bool CNSClassCastExpr::IsConstant() const
{
    return m_Operand && m_Operand->IsConstant();
}

CNSVnt CNSClassCastExpr::GetConstantValue() const
{
    NSRequireNode(m_Operand.get());
    return m_Operand->GetConstantValue();
}

bool CNSClassCastExpr::HasCall() const
{
    return m_Operand && m_Operand->HasCall();
}

CNSType CNSClassCastExpr::GetType() const
{
    return CNSType(NST_CLASS, m_TargetClass);
}

// Emits only the operand's push; the cast changes the static type and adds no instruction.
void CNSClassCastExpr::GeneratePush(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Operand.get());
    m_Operand->GeneratePush(a_Code);
}

bool CNSClassCastExpr::Equals(const CNSExpression& a_Other) const
{
    if (a_Other.GetKind() != m_Kind)
        return false;
    const auto& other = static_cast<const CNSClassCastExpr&>(a_Other);
    return m_TargetClass == other.m_TargetClass && SameExpression(m_Operand.get(), other.m_Operand.get());
}

CNSExpressionPtr CNSClassCastExpr::Copy() const
{
    return std::make_unique<CNSClassCastExpr>(*this);
}

// CNSConstantExpr.

void CNSConstantExpr::GeneratePush(CNSCodeBlock& a_Code) const
{
    // One move from the constant into a new stack slot of the value's type.
    a_Code.Append(std::make_unique<CNSMove>(std::make_unique<CNSStackOperand>(m_Value.GetType()),
                                            std::make_unique<CNSConstOperand>(m_Value)));
}

// Emits no code: the constant becomes an inline operand.
std::unique_ptr<CNSOperand> CNSConstantExpr::GenerateOperand(CNSCodeBlock&) const
{
    return std::make_unique<CNSConstOperand>(m_Value);
}

bool CNSConstantExpr::Equals(const CNSExpression& a_Other) const
{
    return a_Other.GetKind() == m_Kind && m_Value.Equals(static_cast<const CNSConstantExpr&>(a_Other).m_Value);
}

CNSExpressionPtr CNSConstantExpr::Copy() const
{
    return std::make_unique<CNSConstantExpr>(*this);
}

// CNSCallExpr.

CNSCallExpr::CNSCallExpr(CNSItem* a_Callable, std::unique_ptr<CNSArgumentList> a_Arguments, int32_t a_Scope)
    : CNSExpression(NSN_CALL), m_Callable(a_Callable),
      m_Arguments(a_Arguments ? std::move(a_Arguments) : std::make_unique<CNSArgumentList>()), m_Scope(a_Scope)
{
}

// Copies the argument list deeply and shares the callable pointer; m_Arguments is never null,
// because the constructor makes an empty list when none is given.
CNSCallExpr::CNSCallExpr(const CNSCallExpr& a_Other)
    : CNSExpression(a_Other), m_Callable(a_Other.m_Callable),
      m_Arguments(std::make_unique<CNSArgumentList>(*a_Other.m_Arguments)), m_Scope(a_Other.m_Scope)
{
}

CNSCallExpr::~CNSCallExpr() = default;

// A call is never folded; only its arguments are simplified.
CNSExpression* CNSCallExpr::Simplify()
{
    m_Arguments->Simplify();
    return this;
}

CNSType CNSCallExpr::GetType() const
{
    return m_Callable->GetType();
}

// Arguments go on the stack first, then a move stores the call's result in a stack slot of the
// callable's type. This path passes scope 0, while GenerateOperand passes m_Scope.
void CNSCallExpr::GeneratePush(CNSCodeBlock& a_Code) const
{
    m_Arguments->PushAll(a_Code);
    a_Code.Append(std::make_unique<CNSMove>(StackOf(m_Callable->GetType()),
                                            std::make_unique<CNSCallOperand>(m_Callable, 0)));
}

// Pushes the arguments now and returns the call itself as the operand, so the caller's instruction
// performs the call.
std::unique_ptr<CNSOperand> CNSCallExpr::GenerateOperand(CNSCodeBlock& a_Code) const
{
    m_Arguments->PushAll(a_Code);
    return std::make_unique<CNSCallOperand>(m_Callable, m_Scope);
}

bool CNSCallExpr::Equals(const CNSExpression& a_Other) const
{
    if (a_Other.GetKind() != m_Kind)
        return false;
    const auto& other = static_cast<const CNSCallExpr&>(a_Other);
    // Callables are compared by identity, not by name.
    return m_Callable == other.m_Callable && m_Arguments->Equals(*other.m_Arguments) && m_Scope == other.m_Scope;
}

CNSExpressionPtr CNSCallExpr::Copy() const
{
    return std::make_unique<CNSCallExpr>(*this);
}

// CNSReferenceExpr.

CNSReferenceExpr::CNSReferenceExpr(CNSReferencePtr a_Reference)
    : CNSExpression(NSN_REFERENCE_EXPR), m_Reference(std::move(a_Reference))
{
}

CNSReferenceExpr::CNSReferenceExpr(const CNSReferenceExpr& a_Other)
    : CNSExpression(a_Other), m_Reference(CopyReference(a_Other.m_Reference.get()))
{
}

CNSReferenceExpr::~CNSReferenceExpr() = default;

CNSExpression* CNSReferenceExpr::Simplify()
{
    m_Reference = SimplifyNode(std::move(m_Reference));
    // A constant reference is folded to its evaluated value; no TryEvaluate guard wraps this
    // evaluation.
    if (m_Reference && m_Reference->IsConstant())
        return new CNSConstantExpr(m_Reference->Evaluate());
    return this;
}

bool CNSReferenceExpr::IsConstant() const
{
    return m_Reference && m_Reference->IsConstant();
}

CNSVnt CNSReferenceExpr::GetConstantValue() const
{
    // A non-constant reference falls back to the base version, which throws.
    if (!IsConstant())
        return CNSExpression::GetConstantValue();
    return m_Reference->Evaluate();
}

bool CNSReferenceExpr::HasCall() const
{
    return m_Reference && m_Reference->HasCall();
}

CNSVnt CNSReferenceExpr::Evaluate() const
{
    NSRequireNode(m_Reference.get());
    return m_Reference->Evaluate();
}

CNSType CNSReferenceExpr::GetType() const
{
    NSRequireNode(m_Reference.get());
    return m_Reference->GetType();
}

void CNSReferenceExpr::GeneratePush(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Reference.get());
    m_Reference->GeneratePush(a_Code);
}

bool CNSReferenceExpr::Equals(const CNSExpression& a_Other) const
{
    if (a_Other.GetKind() != m_Kind)
        return false;
    const auto& other = static_cast<const CNSReferenceExpr&>(a_Other);
    // Two null references are equal; one null reference makes them differ.
    if (!m_Reference || !other.m_Reference)
        return m_Reference == other.m_Reference;
    return m_Reference->Equals(*other.m_Reference);
}

CNSExpressionPtr CNSReferenceExpr::Copy() const
{
    return std::make_unique<CNSReferenceExpr>(*this);
}

// Free functions.

CNSExpressionPtr CopyExpression(const CNSExpression* a_Expression)
{
    // A null expression copies to null.
    return a_Expression ? a_Expression->Copy() : nullptr;
}

// A matching type is returned as is. Int to double, double to string and int to string are wrapped
// in a cast node; any other pair, such as string to int, comes back unchanged with no conversion.
CNSExpressionPtr ConvertTo(CNSExpressionPtr a_Expression, const CNSType& a_Type)
{
    NSRequireNode(a_Expression.get());
    const CNSType source = a_Expression->GetType();
    if (source == a_Type)
        return a_Expression;
    if (a_Type.GetCode() == NST_DOUBLE && source.GetCode() == NST_INT)
        return std::make_unique<CNSUnaryExpr>(NSUOP_CAST_I_D, std::move(a_Expression));
    if (a_Type.GetCode() == NST_STRING && source.GetCode() == NST_DOUBLE)
        return std::make_unique<CNSUnaryExpr>(NSUOP_CAST_D_S, std::move(a_Expression));
    if (a_Type.GetCode() == NST_STRING && source.GetCode() == NST_INT)
        return std::make_unique<CNSUnaryExpr>(NSUOP_CAST_I_S, std::move(a_Expression));
    return a_Expression;
}

// Codes from GE through AND produce int; every other code takes the left type, and the right type
// is never read.
CNSType BinaryResultType(int32_t a_Code, const CNSType& a_Left, const CNSType&)
{
    if (a_Code >= NSBOP_GE && a_Code <= NSBOP_AND)
        return CNSType(NST_INT);
    return a_Left;
}

// Maps each unary code to its result type. Only NEG depends on the operand; the casts and the
// string functions have fixed types, and SIN through LOG give double.
CNSType UnaryResultType(int32_t a_Code, const CNSType& a_Operand)
{
    switch (a_Code)
    {
    case NSUOP_NEG: return a_Operand;
    case NSUOP_CAST_I_D:
    case NSUOP_CAST_S_D: return CNSType(NST_DOUBLE);
    case NSUOP_CAST_I_S:
    case NSUOP_CAST_D_S:
    case NSUOP_STRLWR:
    case NSUOP_STRUPR:
    case NSUOP_CHR: return CNSType(NST_STRING);
    default:
        if (a_Code >= NSUOP_SIN && a_Code <= NSUOP_LOG)
            return CNSType(NST_DOUBLE);
        return CNSType(NST_INT);  // 1, 5, 6, 8, 21, 24 and codes outside the table
    }
}
