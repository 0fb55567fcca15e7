// Short constructors for the script compiler's trees.
#include "UnitBuilder/Trees.h"

#include "NSCallable.h"
#include "NSDataItem.h"
#include "NSOperators.h"

namespace UnitBuilder
{
namespace
{
// Moves each expression into a new list in the vector's order, which leaves the vector's elements
// empty.
std::unique_ptr<CNSArgumentList> ListFrom(std::vector<Expr> a_Expressions)
{
    auto list = std::make_unique<CNSArgumentList>();
    for (Expr& expression : a_Expressions)
        list->Add(std::move(expression));
    return list;
}

// Converts each argument to the type its callable declares for it.
std::unique_ptr<CNSArgumentList> Arguments(CNSCallable* a_Callable, std::vector<Expr> a_Arguments)
{
    const CNSItemList& declared = a_Callable->GetArguments();
    for (size_t i = 0; i < a_Arguments.size(); ++i)
    {
        if (static_cast<int32_t>(i) < declared.Count())
            a_Arguments[i] = ConvertTo(std::move(a_Arguments[i]), declared.At(static_cast<int32_t>(i))->GetType());
    }
    return ListFrom(std::move(a_Arguments));
}
}  // namespace

Expr Int(int32_t a_Value)
{
    return std::make_unique<CNSConstantExpr>(CNSVnt(a_Value));
}

Expr Dbl(double a_Value)
{
    return std::make_unique<CNSConstantExpr>(CNSVnt(a_Value));
}

Expr Str(const std::string& a_Text)
{
    return std::make_unique<CNSConstantExpr>(CNSVnt(a_Text));
}

Expr Value(const CNSVnt& a_Value)
{
    return std::make_unique<CNSConstantExpr>(a_Value);
}

Ref Var(CNSDataItem* a_Item)
{
    return std::make_unique<CNSDataReference>(a_Item);
}

// Each subscript is converted to Int, so Elem(a, Args(Dbl(1.0))) indexes with an Int.
Ref Elem(CNSDataItem* a_Array, std::vector<Expr> a_Subscripts)
{
    for (Expr& subscript : a_Subscripts)
        subscript = ConvertTo(std::move(subscript), CNSType(NST_INT));
    return std::make_unique<CNSElementReference>(a_Array, ListFrom(std::move(a_Subscripts)));
}

// Without subscripts the member is a plain data reference, otherwise an element reference. These
// subscripts are passed on as given, with no conversion to Int.
Ref Member(Expr a_Object, CNSDataItem* a_Member, std::vector<Expr> a_Subscripts)
{
    std::unique_ptr<CNSDataReference> member;
    if (a_Subscripts.empty())
        member = std::make_unique<CNSDataReference>(a_Member);
    else
        member = std::make_unique<CNSElementReference>(a_Member, ListFrom(std::move(a_Subscripts)));
    return std::make_unique<CNSMemberReference>(std::move(a_Object), std::move(member));
}

Expr Get(Ref a_Place)
{
    return std::make_unique<CNSReferenceExpr>(std::move(a_Place));
}

Expr Get(CNSDataItem* a_Item)
{
    return Get(Var(a_Item));
}

// Only differing types are converted. Int with Double makes both Double, and Double with String
// makes both String, because String is tested first. Int with Int stays untouched. A pair with
// neither String nor Double, such as Int with a class type, keeps its types.
Expr Bin(int32_t a_Code, Expr a_Left, Expr a_Right)
{
    const int32_t left = a_Left->GetType().GetCode();
    const int32_t right = a_Right->GetType().GetCode();
    if (left != right)
    {
        int32_t common = NST_VOID;
        if (left == NST_STRING || right == NST_STRING)
            common = NST_STRING;
        else if (left == NST_DOUBLE || right == NST_DOUBLE)
            common = NST_DOUBLE;
        if (common != NST_VOID)
        {
            a_Left = ConvertTo(std::move(a_Left), CNSType(common));
            a_Right = ConvertTo(std::move(a_Right), CNSType(common));
        }
    }
    return std::make_unique<CNSBinaryExpr>(a_Code, std::move(a_Left), std::move(a_Right));
}

Expr Un(int32_t a_Code, Expr a_Operand)
{
    return std::make_unique<CNSUnaryExpr>(a_Code, std::move(a_Operand));
}

Expr Cast(Expr a_Object, CNSItem* a_Class)
{
    return std::make_unique<CNSClassCastExpr>(std::move(a_Object), a_Class);
}

Expr Convert(Expr a_Expression, int32_t a_Type)
{
    return ConvertTo(std::move(a_Expression), CNSType(a_Type));
}

Expr Call(CNSCallable* a_Callable, std::vector<Expr> a_Arguments)
{
    return std::make_unique<CNSCallExpr>(a_Callable, Arguments(a_Callable, std::move(a_Arguments)), 1);
}

// The object is added after the converted arguments, so it takes the last position, where
// AddEventHandler puts "@self". It is not converted itself.
Expr CallMethod(CNSCallable* a_Method, Expr a_Object, std::vector<Expr> a_Arguments)
{
    std::unique_ptr<CNSArgumentList> list = Arguments(a_Method, std::move(a_Arguments));
    list->Add(std::move(a_Object));
    return std::make_unique<CNSCallExpr>(a_Method, std::move(list), 1);
}

// The value takes the place's type, so assigning Int(2) to a Double variable gets a conversion to
// Double first.
Stmt Assign(Ref a_Place, Expr a_Value)
{
    Expr value = ConvertTo(std::move(a_Value), a_Place->GetType());
    return std::make_unique<CNSAssignStatement>(std::move(a_Place), std::move(value));
}

// The value is converted to the place's type, whatever the operator code is.
Stmt Update(Ref a_Place, int32_t a_Code, Expr a_Value)
{
    Expr value = ConvertTo(std::move(a_Value), a_Place->GetType());
    return std::make_unique<CNSUpdateStatement>(std::move(a_Place), std::move(value), a_Code);
}

Stmt Eval(Expr a_Expression)
{
    return std::make_unique<CNSExpressionStatement>(std::move(a_Expression));
}

Stmt Return(Expr a_Result)
{
    return std::make_unique<CNSReturnStatement>(std::move(a_Result));
}

// One clause passed to IfChain; a_Else may be null for no else branch.
Stmt If(Expr a_Condition, Block a_Then, Block a_Else)
{
    std::vector<std::pair<Expr, Block>> clauses;
    clauses.emplace_back(std::move(a_Condition), std::move(a_Then));
    return IfChain(std::move(clauses), std::move(a_Else));
}

// Clauses keep their order, which is the order they are tested in.
Stmt IfChain(std::vector<std::pair<Expr, Block>> a_Clauses, Block a_Else)
{
    auto list = std::make_unique<CNSIfClauseList>();
    for (auto& clause : a_Clauses)
        list->Add(std::make_unique<CNSIfClause>(std::move(clause.first), std::move(clause.second)));
    return std::make_unique<CNSIfStatement>(std::move(list), std::move(a_Else));
}

Stmt While(Expr a_Condition, Block a_Body)
{
    return std::make_unique<CNSWhileStatement>(std::move(a_Condition), std::move(a_Body));
}

Stmt DoWhile(Block a_Body, Expr a_Condition)
{
    return std::make_unique<CNSDoWhileStatement>(std::move(a_Body), std::move(a_Condition));
}

// Start and limit take the place's type. For a Double place, a step of CNSVnt(int32_t{2}) becomes
// 2.0. For an Int place, any step is kept as given.
Stmt For(Ref a_Place, Expr a_Start, Expr a_Limit, const CNSVnt& a_Step, Block a_Body)
{
    const CNSType type = a_Place->GetType();
    Expr start = ConvertTo(std::move(a_Start), type);
    Expr limit = ConvertTo(std::move(a_Limit), type);
    // The step is added to the place, so it takes the place's type.
    const CNSVnt step = type.GetCode() == NST_DOUBLE && a_Step.IsInt() ? CNSVnt(static_cast<double>(a_Step.GetInt()))
                                                                        : a_Step;
    return std::make_unique<CNSForStatement>(std::move(a_Place), std::move(start), std::move(limit), step,
                                             std::move(a_Body));
}

Stmt Empty()
{
    return std::make_unique<CNSEmptyStatement>();
}

Label Is(Expr a_Value)
{
    return std::make_unique<CNSCaseLabel>(NSLABEL_EQUAL, std::move(a_Value));
}

Label Range(Expr a_Low, Expr a_High)
{
    return std::make_unique<CNSCaseLabel>(NSLABEL_RANGE, std::move(a_Low), std::move(a_High));
}

// A comparison label holds the operator code and one value. Its second value is null.
Label Compare(int32_t a_Code, Expr a_Value)
{
    return std::make_unique<CNSCaseLabel>(NSLABEL_COMPARE, std::move(a_Value), nullptr, a_Code);
}

Label Otherwise()
{
    return std::make_unique<CNSCaseLabel>(NSLABEL_ELSE, nullptr);
}

Case CaseOf(std::vector<Label> a_Labels, Block a_Body)
{
    auto labels = std::make_unique<CNSCaseLabelList>();
    for (Label& label : a_Labels)
        labels->Add(std::move(label));
    return std::make_unique<CNSCaseClause>(std::move(labels), std::move(a_Body));
}
}  // namespace UnitBuilder
