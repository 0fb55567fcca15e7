// Short constructors for the script compiler's trees: literals, places,
// operators with the implicit conversions a compiler would add, calls,
// statements, blocks and select cases.
#pragma once

#include "NSStatement.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CNSCallable;
class CNSDataItem;
class CNSItem;

namespace UnitBuilder
{
using Expr = CNSExpressionPtr;
using Ref = CNSReferencePtr;
using Stmt = CNSStatementPtr;
using Block = CNSBlockPtr;
using Label = std::unique_ptr<CNSCaseLabel>;
using Case = std::unique_ptr<CNSCaseClause>;

// Collects move-only arguments into a vector: List(Int(1), Str("a")).
template <class T, class... A>
std::vector<T> ListOf(A&&... a_Items)
{
    std::vector<T> list;
    (list.push_back(std::forward<A>(a_Items)), ...);
    return list;
}
template <class... A>
std::vector<Expr> Args(A&&... a_Items)
{
    return ListOf<Expr>(std::forward<A>(a_Items)...);
}

// Literals.
Expr Int(int32_t a_Value);
Expr Dbl(double a_Value);
Expr Str(const std::string& a_Text);
Expr Value(const CNSVnt& a_Value);

// Places and their values.
Ref Var(CNSDataItem* a_Item);
Ref Elem(CNSDataItem* a_Array, std::vector<Expr> a_Subscripts);
Ref Member(Expr a_Object, CNSDataItem* a_Member, std::vector<Expr> a_Subscripts = {});
Expr Get(Ref a_Place);
Expr Get(CNSDataItem* a_Item);

// Operators. Bin makes both operands one type first: Int with Double gives
// Double; a String with a number gives String (for "+" and comparisons).
Expr Bin(int32_t a_Code, Expr a_Left, Expr a_Right);
Expr Un(int32_t a_Code, Expr a_Operand);
Expr Cast(Expr a_Object, CNSItem* a_Class);
Expr Convert(Expr a_Expression, int32_t a_Type);

// Calls; each argument is converted to the declared argument's type. A
// method or event handler gets the object after the arguments.
Expr Call(CNSCallable* a_Callable, std::vector<Expr> a_Arguments = {});
Expr CallMethod(CNSCallable* a_Method, Expr a_Object, std::vector<Expr> a_Arguments = {});

// Statements. Assign converts the value to the place's type.
Stmt Assign(Ref a_Place, Expr a_Value);
Stmt Update(Ref a_Place, int32_t a_Code, Expr a_Value);
Stmt Eval(Expr a_Expression);
Stmt Return(Expr a_Result = nullptr);
Stmt If(Expr a_Condition, Block a_Then, Block a_Else = nullptr);
// if / else if ... / else.
Stmt IfChain(std::vector<std::pair<Expr, Block>> a_Clauses, Block a_Else = nullptr);
Stmt While(Expr a_Condition, Block a_Body);
Stmt DoWhile(Block a_Body, Expr a_Condition);
// for place = start to limit step; an Int step of a Double place becomes Double.
Stmt For(Ref a_Place, Expr a_Start, Expr a_Limit, const CNSVnt& a_Step, Block a_Body);
Stmt Empty();

template <class... S>
Block Body(S&&... a_Statements)
{
    auto block = std::make_unique<CNSBlock>();
    (block->Add(std::forward<S>(a_Statements)), ...);
    return block;
}

// Case labels and clauses of a select statement (CUnitBuilder::Select).
Label Is(Expr a_Value);
Label Range(Expr a_Low, Expr a_High);
Label Compare(int32_t a_Code, Expr a_Value);
Label Otherwise();
Case CaseOf(std::vector<Label> a_Labels, Block a_Body);
template <class... L>
std::vector<Label> Labels(L&&... a_Labels)
{
    return ListOf<Label>(std::forward<L>(a_Labels)...);
}
template <class... C>
std::vector<Case> Cases(C&&... a_Cases)
{
    return ListOf<Case>(std::forward<C>(a_Cases)...);
}
}  // namespace UnitBuilder
