// Statement trees of the compiler back end: statements, blocks, the clauses
// of if and select statements with their case labels, their copies, their
// simplification (an assignment may become an update) and their code.
// Forward jumps are appended with target -1 and patched once the target is known.
#pragma once

#include "NSExpression.h"
#include "NSReference.h"

#include <vector>

// Only pointers to jumps are held here, in CNSJumpList, so a forward declaration is enough.
class CNSJump;
class CNSVariable;

// Every statement kind provides three operations. Simplify returns the statement to use in this
// one's place, which may be itself. GenerateCode appends the statement's instructions to a code
// block. Copy returns an independent copy that has the same dynamic type.
class CNSStatement : public CNSNode
{
public:
    using CNSNode::CNSNode;

    // Redeclared pure with a CNSStatement* return type, so callers get a statement back rather
    // than a plain node, and every statement kind has to supply its own simplification.
    CNSStatement* Simplify() override = 0;
    virtual void GenerateCode(CNSCodeBlock& a_Code) const = 0;
    // Each kind implements this inline with make_unique over its own copy constructor, so a copy
    // made through a base pointer keeps the original's dynamic type.
    virtual std::unique_ptr<CNSStatement> Copy() const = 0;
};

using CNSStatementPtr = std::unique_ptr<CNSStatement>;

// An ordered sequence of statements that the block owns. The block is a node but not a statement,
// so Add cannot take another block; loops, clauses and ifs hold blocks through CNSBlockPtr members
// instead.
class CNSBlock : public CNSNode
{
public:
    // The kind defaults to NSN_BLOCK, but a caller may pass another node kind for the same
    // container.
    explicit CNSBlock(int32_t a_Kind = NSN_BLOCK) : CNSNode(a_Kind) {}
    // Declared because the vector of unique_ptr cannot be copied member by member, so the implicit
    // copy constructor is unusable.
    CNSBlock(const CNSBlock& a_Other);
    ~CNSBlock() override;

    CNSBlock* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const;
    // The block takes ownership of the statement, and statements keep the order in which they were
    // added.
    void Add(CNSStatementPtr a_Statement) { m_Statements.push_back(std::move(a_Statement)); }

    int32_t Count() const { return static_cast<int32_t>(m_Statements.size()); }
    // vector::at throws std::out_of_range for any index outside 0..Count()-1. A negative index
    // also throws, because -1 converts to the largest size_t.
    CNSStatement* At(int32_t a_Index) const { return m_Statements.at(static_cast<size_t>(a_Index)).get(); }

private:
    // Owning pointers, so destroying the block destroys every statement in it.
    std::vector<CNSStatementPtr> m_Statements;
};

using CNSBlockPtr = std::unique_ptr<CNSBlock>;

// Jumps appended with target -1 that all receive the same target later.
using CNSJumpList = std::vector<CNSJump*>;
// Jump lists such as the a_Exits, a_Match and a_Next parameters below collect forward jumps while
// code is generated. Each jump in a list then receives a_Position.
void PatchJumps(const CNSJumpList& a_Jumps, int32_t a_Position);

// Has no members, so the implicit copy constructor is all Copy needs. It simplifies to itself and
// appends no code.
class CNSEmptyStatement : public CNSStatement
{
public:
    CNSEmptyStatement() : CNSStatement(NSN_EMPTY) {}
    CNSStatement* Simplify() override { return this; }
    void GenerateCode(CNSCodeBlock&) const override {}
    CNSStatementPtr Copy() const override { return std::make_unique<CNSEmptyStatement>(*this); }
};

// Owns the loop variable's reference, the start and limit expressions, and the body. The step is a
// fixed value (CNSVnt), not an expression, so it is known when the statement is built.
class CNSForStatement : public CNSStatement
{
public:
    CNSForStatement(CNSReferencePtr a_Reference, CNSExpressionPtr a_Start, CNSExpressionPtr a_Limit,
                    const CNSVnt& a_Step, CNSBlockPtr a_Body);
    CNSForStatement(const CNSForStatement& a_Other);
    ~CNSForStatement() override;

    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    CNSStatementPtr Copy() const override { return std::make_unique<CNSForStatement>(*this); }

private:
    CNSReferencePtr m_Reference;
    CNSExpressionPtr m_Start;
    CNSExpressionPtr m_Limit;
    // Held by value and copied with the statement, unlike the owned expression members.
    CNSVnt m_Step;
    CNSBlockPtr m_Body;
};

class CNSDoWhileStatement : public CNSStatement
{
public:
    CNSDoWhileStatement(CNSBlockPtr a_Body, CNSExpressionPtr a_Condition);
    CNSDoWhileStatement(const CNSDoWhileStatement& a_Other);
    ~CNSDoWhileStatement() override;

    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    CNSStatementPtr Copy() const override { return std::make_unique<CNSDoWhileStatement>(*this); }

private:
    CNSBlockPtr m_Body;
    CNSExpressionPtr m_Condition;
};

class CNSWhileStatement : public CNSStatement
{
public:
    CNSWhileStatement(CNSExpressionPtr a_Condition, CNSBlockPtr a_Body);
    CNSWhileStatement(const CNSWhileStatement& a_Other);
    ~CNSWhileStatement() override;

    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    CNSStatementPtr Copy() const override { return std::make_unique<CNSWhileStatement>(*this); }

    // A non-owning pointer that stays valid only while this statement owns its body.
    CNSBlock* GetBody() const { return m_Body.get(); }

private:
    CNSExpressionPtr m_Condition;
    CNSBlockPtr m_Body;
};

// Case labels: equality, range, comparison with an operator, else.
enum : int32_t
{
    NSLABEL_EQUAL = 0,
    NSLABEL_RANGE = 1,
    NSLABEL_COMPARE = 2,
    NSLABEL_ELSE = 3,
};

// One test in a case clause. Which of m_Value, m_High and m_OperatorCode matter depends on
// m_LabelKind, which takes one of the NSLABEL_ values above.
class CNSCaseLabel : public CNSNode
{
public:
    // The value is the low bound of a range and absent for else; the high
    // bound is used by a range only; the operator by a comparison only.
    CNSCaseLabel(int32_t a_LabelKind, CNSExpressionPtr a_Value, CNSExpressionPtr a_High = nullptr,
                 int32_t a_OperatorCode = 0, int32_t a_Kind = NSN_CASE_LABEL);
    CNSCaseLabel(const CNSCaseLabel& a_Other);
    ~CNSCaseLabel() override;

    // Returns itself without touching the label's expressions.
    CNSCaseLabel* Simplify() override { return this; }
    // Appends the test against the selector variable; a matching jump goes to a_Match.
    void GenerateCode(CNSCodeBlock& a_Code, CNSDataItem* a_Selector, CNSJumpList& a_Match) const;

private:
    int32_t m_LabelKind;
    // Null for an else label.
    CNSExpressionPtr m_Value;
    // Null unless the label is a range; the constructor defaults it to nullptr.
    CNSExpressionPtr m_High;
    // 0 unless the label is a comparison; the constructor defaults it to 0.
    int32_t m_OperatorCode;
};

// The labels of one case clause, kept in the order they were added.
class CNSCaseLabelList : public CNSNode
{
public:
    explicit CNSCaseLabelList(int32_t a_Kind = NSN_CASE_LABEL_LIST) : CNSNode(a_Kind) {}
    CNSCaseLabelList(const CNSCaseLabelList& a_Other);
    ~CNSCaseLabelList() override;

    CNSCaseLabelList* Simplify() override { return this; }
    // Passes the selector through to each label. The list receives a_Next, while each label
    // receives a list named a_Match.
    void GenerateCode(CNSCodeBlock& a_Code, CNSDataItem* a_Selector, CNSJumpList& a_Next) const;
    void Add(std::unique_ptr<CNSCaseLabel> a_Label) { m_Labels.push_back(std::move(a_Label)); }

private:
    std::vector<std::unique_ptr<CNSCaseLabel>> m_Labels;
};

// Pairs one label list with the block it guards. Both are owned.
class CNSCaseClause : public CNSNode
{
public:
    CNSCaseClause(std::unique_ptr<CNSCaseLabelList> a_Labels, CNSBlockPtr a_Block,
                  int32_t a_Kind = NSN_CASE_CLAUSE);
    CNSCaseClause(const CNSCaseClause& a_Other);
    ~CNSCaseClause() override;

    // Simplifies the block only; labels stay as built.
    CNSCaseClause* Simplify() override;
    // a_Exits gathers jumps that are given one common target later, through PatchJumps.
    void GenerateCode(CNSCodeBlock& a_Code, CNSDataItem* a_Selector, CNSJumpList& a_Exits) const;

private:
    std::unique_ptr<CNSCaseLabelList> m_Labels;
    CNSBlockPtr m_Block;
};

class CNSCaseClauseList : public CNSNode
{
public:
    explicit CNSCaseClauseList(int32_t a_Kind = NSN_CASE_CLAUSE_LIST) : CNSNode(a_Kind) {}
    CNSCaseClauseList(const CNSCaseClauseList& a_Other);
    ~CNSCaseClauseList() override;

    CNSCaseClauseList* Simplify() override;
    // Unlike the clause it contains, this takes no jump list, so the exit jumps its clauses
    // collect must be resolved inside it.
    void GenerateCode(CNSCodeBlock& a_Code, CNSDataItem* a_Selector) const;
    void Add(std::unique_ptr<CNSCaseClause> a_Clause) { m_Clauses.push_back(std::move(a_Clause)); }

private:
    std::vector<std::unique_ptr<CNSCaseClause>> m_Clauses;
};

class CNSSelectStatement : public CNSStatement
{
public:
    // The selector variable (not owned) holds the selector's value while the labels test it.
    CNSSelectStatement(CNSDataItem* a_SelectorVariable, CNSExpressionPtr a_Selector,
                       std::unique_ptr<CNSCaseClauseList> a_Clauses);
    CNSSelectStatement(const CNSSelectStatement& a_Other);
    ~CNSSelectStatement() override;

    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    CNSStatementPtr Copy() const override { return std::make_unique<CNSSelectStatement>(*this); }

private:
    // A raw pointer that is not owned; whatever owns the data item must outlive this statement.
    CNSDataItem* m_SelectorVariable;
    CNSExpressionPtr m_Selector;
    std::unique_ptr<CNSCaseClauseList> m_Clauses;
};

// A return with an optional value.
class CNSReturnStatement : public CNSStatement
{
public:
    explicit CNSReturnStatement(CNSExpressionPtr a_Result = nullptr);
    CNSReturnStatement(const CNSReturnStatement& a_Other);
    ~CNSReturnStatement() override;

    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    CNSStatementPtr Copy() const override { return std::make_unique<CNSReturnStatement>(*this); }

private:
    // Null when the return carries no value, which is the constructor's default.
    CNSExpressionPtr m_Result;
};

class CNSIfClause : public CNSNode
{
public:
    CNSIfClause(CNSExpressionPtr a_Condition, CNSBlockPtr a_Block);
    CNSIfClause(const CNSIfClause& a_Other);
    ~CNSIfClause() override;

    CNSIfClause* Simplify() override;
    // a_Exits collects this clause's forward jumps, which share one later target.
    void GenerateCode(CNSCodeBlock& a_Code, CNSJumpList& a_Exits) const;

private:
    CNSExpressionPtr m_Condition;
    CNSBlockPtr m_Block;
};

class CNSIfClauseList : public CNSNode
{
public:
    explicit CNSIfClauseList(int32_t a_Kind = NSN_IF_CLAUSE_LIST) : CNSNode(a_Kind) {}
    CNSIfClauseList(const CNSIfClauseList& a_Other);
    ~CNSIfClauseList() override;

    CNSIfClauseList* Simplify() override;
    // Takes the caller's exit list instead of patching it itself, so CNSIfStatement can add the
    // jumps around its else block before patching.
    void GenerateCode(CNSCodeBlock& a_Code, CNSJumpList& a_Exits) const;
    void Add(std::unique_ptr<CNSIfClause> a_Clause) { m_Clauses.push_back(std::move(a_Clause)); }

private:
    std::vector<std::unique_ptr<CNSIfClause>> m_Clauses;
};

// The condition and block pairs, plus an else block that is null when absent.
class CNSIfStatement : public CNSStatement
{
public:
    CNSIfStatement(std::unique_ptr<CNSIfClauseList> a_Clauses, CNSBlockPtr a_Else = nullptr);
    CNSIfStatement(const CNSIfStatement& a_Other);
    ~CNSIfStatement() override;

    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    CNSStatementPtr Copy() const override { return std::make_unique<CNSIfStatement>(*this); }

private:
    std::unique_ptr<CNSIfClauseList> m_Clauses;
    CNSBlockPtr m_Else;
};

class CNSAssignStatement : public CNSStatement
{
public:
    CNSAssignStatement(CNSReferencePtr a_Reference, CNSExpressionPtr a_Expression);
    // Lets a derived statement pass its own node kind; the other constructor presumably uses a
    // fixed one.
    CNSAssignStatement(int32_t a_Kind, CNSReferencePtr a_Reference, CNSExpressionPtr a_Expression);
    CNSAssignStatement(const CNSAssignStatement& a_Other);
    ~CNSAssignStatement() override;

    // x = x op e and (for the commutative operators) x = e op x become updates.
    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    CNSStatementPtr Copy() const override { return std::make_unique<CNSAssignStatement>(*this); }

    // Non-owning views of the target and the value, valid only while the statement lives.
    CNSReference* GetReference() const { return m_Reference.get(); }
    CNSExpression* GetExpression() const { return m_Expression.get(); }

protected:
    // Protected so CNSUpdateStatement can reach the reference and expression it inherits.
    CNSReferencePtr m_Reference;
    CNSExpressionPtr m_Expression;
};

// The form x op= e: an assignment that also carries the operator that combines the old value with
// the expression.
class CNSUpdateStatement : public CNSAssignStatement
{
public:
    CNSUpdateStatement(CNSReferencePtr a_Reference, CNSExpressionPtr a_Expression, int32_t a_OperatorCode);

    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    // The implicit copy constructor calls CNSAssignStatement's copy constructor, so the reference
    // and the expression are copied through that constructor.
    CNSStatementPtr Copy() const override { return std::make_unique<CNSUpdateStatement>(*this); }

    int32_t GetOperatorCode() const { return m_OperatorCode; }
    void SetOperatorCode(int32_t a_Code) { m_OperatorCode = a_Code; }

private:
    // Changed after construction through SetOperatorCode, with no check against the set of
    // operators.
    int32_t m_OperatorCode;
};

// A single owned expression used as a statement.
class CNSExpressionStatement : public CNSStatement
{
public:
    explicit CNSExpressionStatement(CNSExpressionPtr a_Expression);
    CNSExpressionStatement(const CNSExpressionStatement& a_Other);
    ~CNSExpressionStatement() override;

    CNSStatement* Simplify() override;
    void GenerateCode(CNSCodeBlock& a_Code) const override;
    CNSStatementPtr Copy() const override { return std::make_unique<CNSExpressionStatement>(*this); }

    CNSExpression* GetExpression() const { return m_Expression.get(); }

private:
    CNSExpressionPtr m_Expression;
};

CNSStatementPtr CopyStatement(const CNSStatement* a_Statement);

// Stores the simplified expression as the variable's initialiser (replacing one it had).
void SetInitialiser(CNSVariable& a_Variable, CNSExpressionPtr a_Expression);
