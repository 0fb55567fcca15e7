// Expression trees of the compiler back end: static types, constant folding,
// compile-time evaluation, implicit conversions and the code each expression
// generates; argument lists of calls and subscripts.
#pragma once

#include "NSItem.h"
#include "NSNode.h"
#include "NSVnt.h"

#include <memory>
#include <vector>

class CNSCodeBlock;
class CNSOperand;
class CNSReference;

class CNSExpression : public CNSNode
{
public:
    using CNSNode::CNSNode;

    CNSExpression* Simplify() override = 0;
    // Whether the expression is the given constant; no kind answers true.
    virtual bool IsValue(const CNSVnt&) const { return false; }
    virtual bool IsConstant() const = 0;
    // The value a constant expression folds to. Constant nodes have it; so do
    // (by this implementation's choice) class casts over constants and
    // references to named constants. Other kinds raise std::logic_error.
    virtual CNSVnt GetConstantValue() const;
    // Whether GetConstantValue answers: folding asks it, since an operator
    // node over constants that could not be folded is constant but has no value.
    virtual bool HasConstantValue() const { return false; }
    virtual bool HasCall() const = 0;
    // The value computed while compiling; Int 0 where nothing is known.
    virtual CNSVnt Evaluate() const { return CNSVnt(int32_t{0}); }
    virtual CNSType GetType() const = 0;
    virtual void GeneratePush(CNSCodeBlock& a_Code) const = 0;
    // The base form pushes and answers a stack operand of the static type.
    virtual std::unique_ptr<CNSOperand> GenerateOperand(CNSCodeBlock& a_Code) const;
    virtual bool Equals(const CNSExpression& a_Other) const = 0;
    virtual std::unique_ptr<CNSExpression> Copy() const = 0;
};

using CNSExpressionPtr = std::unique_ptr<CNSExpression>;

class CNSArgumentList : public CNSNode
{
public:
    explicit CNSArgumentList(int32_t a_Kind = NSN_ARGUMENT_LIST) : CNSNode(a_Kind) {}
    CNSArgumentList(const CNSArgumentList& a_Other);
    ~CNSArgumentList() override;

    CNSArgumentList* Simplify() override;
    void Add(CNSExpressionPtr a_Expression) { m_Expressions.push_back(std::move(a_Expression)); }
    // Each expression's push, first first.
    void PushAll(CNSCodeBlock& a_Code) const;
    bool Equals(const CNSArgumentList& a_Other) const;
    bool HasCall() const;

    int32_t Count() const { return static_cast<int32_t>(m_Expressions.size()); }
    CNSExpression* At(int32_t a_Index) const { return m_Expressions.at(static_cast<size_t>(a_Index)).get(); }

private:
    std::vector<CNSExpressionPtr> m_Expressions;
};

class CNSUnaryExpr : public CNSExpression
{
public:
    CNSUnaryExpr(int32_t a_Code, CNSExpressionPtr a_Operand);
    CNSUnaryExpr(const CNSUnaryExpr& a_Other);
    ~CNSUnaryExpr() override;

    CNSExpression* Simplify() override;
    bool IsConstant() const override;
    bool HasCall() const override;
    CNSVnt Evaluate() const override;
    CNSType GetType() const override;
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    bool Equals(const CNSExpression& a_Other) const override;
    CNSExpressionPtr Copy() const override;

    int32_t GetCode() const { return m_Code; }
    CNSExpression* GetOperand() const { return m_Operand.get(); }

private:
    int32_t m_Code;
    CNSExpressionPtr m_Operand;
};

class CNSBinaryExpr : public CNSExpression
{
public:
    CNSBinaryExpr(int32_t a_Code, CNSExpressionPtr a_Left, CNSExpressionPtr a_Right);
    CNSBinaryExpr(const CNSBinaryExpr& a_Other);
    ~CNSBinaryExpr() override;

    CNSExpression* Simplify() override;
    bool IsConstant() const override;
    bool HasCall() const override;
    CNSVnt Evaluate() const override;
    CNSType GetType() const override;
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    bool Equals(const CNSExpression& a_Other) const override;
    CNSExpressionPtr Copy() const override;

    int32_t GetCode() const { return m_Code; }
    CNSExpression* GetLeft() const { return m_Left.get(); }
    CNSExpression* GetRight() const { return m_Right.get(); }

private:
    int32_t m_Code;
    CNSExpressionPtr m_Left;
    CNSExpressionPtr m_Right;
};

class CNSClassCastExpr : public CNSExpression
{
public:
    CNSClassCastExpr(CNSExpressionPtr a_Operand, CNSItem* a_TargetClass);
    CNSClassCastExpr(const CNSClassCastExpr& a_Other);
    ~CNSClassCastExpr() override;

    CNSExpression* Simplify() override;
    bool IsConstant() const override;
    CNSVnt GetConstantValue() const override;
    bool HasConstantValue() const override { return m_Operand && m_Operand->HasConstantValue(); }
    bool HasCall() const override;
    CNSType GetType() const override;
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    bool Equals(const CNSExpression& a_Other) const override;
    CNSExpressionPtr Copy() const override;

private:
    CNSItem* m_TargetClass;  // a CNSClass, not owned
    CNSExpressionPtr m_Operand;
};

class CNSConstantExpr : public CNSExpression
{
public:
    // Public so that a tree builder can write literals.
    explicit CNSConstantExpr(const CNSVnt& a_Value) : CNSExpression(NSN_CONSTANT), m_Value(a_Value) {}

    CNSExpression* Simplify() override { return this; }
    bool IsConstant() const override { return true; }
    CNSVnt GetConstantValue() const override { return m_Value; }
    bool HasConstantValue() const override { return true; }
    bool HasCall() const override { return false; }
    CNSVnt Evaluate() const override { return m_Value; }
    CNSType GetType() const override { return CNSType(m_Value.GetType()); }
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    std::unique_ptr<CNSOperand> GenerateOperand(CNSCodeBlock& a_Code) const override;
    bool Equals(const CNSExpression& a_Other) const override;
    CNSExpressionPtr Copy() const override;

private:
    CNSVnt m_Value;
};

class CNSCallExpr : public CNSExpression
{
public:
    CNSCallExpr(CNSItem* a_Callable, std::unique_ptr<CNSArgumentList> a_Arguments, int32_t a_Scope);
    CNSCallExpr(const CNSCallExpr& a_Other);
    ~CNSCallExpr() override;

    CNSExpression* Simplify() override;
    bool IsConstant() const override { return false; }
    bool HasCall() const override { return true; }
    CNSType GetType() const override;
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    std::unique_ptr<CNSOperand> GenerateOperand(CNSCodeBlock& a_Code) const override;
    bool Equals(const CNSExpression& a_Other) const override;
    CNSExpressionPtr Copy() const override;

private:
    CNSItem* m_Callable;  // a callable of the unit, not owned
    std::unique_ptr<CNSArgumentList> m_Arguments;
    int32_t m_Scope;
};

class CNSReferenceExpr : public CNSExpression
{
public:
    explicit CNSReferenceExpr(std::unique_ptr<CNSReference> a_Reference);
    CNSReferenceExpr(const CNSReferenceExpr& a_Other);
    ~CNSReferenceExpr() override;

    // A reference to a named constant becomes a constant node (object files
    // hold no named constants); subscripts of an element are simplified.
    CNSExpression* Simplify() override;
    bool IsConstant() const override;
    CNSVnt GetConstantValue() const override;
    bool HasConstantValue() const override { return IsConstant(); }
    bool HasCall() const override;
    CNSVnt Evaluate() const override;
    CNSType GetType() const override;
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    bool Equals(const CNSExpression& a_Other) const override;
    CNSExpressionPtr Copy() const override;

    CNSReference* GetReference() const { return m_Reference.get(); }

private:
    std::unique_ptr<CNSReference> m_Reference;
};

// Deep copies; no node gives no node.
CNSExpressionPtr CopyExpression(const CNSExpression* a_Expression);

// Implicit conversion: Int to Double (unary 2), Int to String (3), Double to
// String (4); any other pair, or an equal type, answers the expression itself.
CNSExpressionPtr ConvertTo(CNSExpressionPtr a_Expression, const CNSType& a_Type);

// The type of the stack value the generated code produces.
CNSType BinaryResultType(int32_t a_Code, const CNSType& a_Left, const CNSType& a_Right);
CNSType UnaryResultType(int32_t a_Code, const CNSType& a_Operand);

// Raises std::logic_error for a part of a tree that failed to simplify.
void NSRequireNode(const void* a_Node);
