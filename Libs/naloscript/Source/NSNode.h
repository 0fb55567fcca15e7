// The common root of the compiler back end's trees (statements, clauses,
// expressions, references, argument lists) and the guarded simplification.
#pragma once

#include "NSDiagnostics.h"

#include <cstdint>
#include <memory>

// Node kind codes. Statements 0-3 and 6-11, the if-clause 4, expressions
// 12-17, references 26-28. The kinds of blocks, clause lists, case clauses,
// labels and argument lists are chosen by whoever constructs them; the
// constructors default to the codes 30-36.
enum : int32_t
{
    NSN_EMPTY = 0,
    NSN_FOR = 1,
    NSN_DO_WHILE = 2,
    NSN_SELECT = 3,
    NSN_IF_CLAUSE = 4,
    NSN_RETURN = 6,
    NSN_IF = 7,
    NSN_WHILE = 8,
    NSN_ASSIGN = 9,
    NSN_EXPRESSION_STATEMENT = 10,
    NSN_UPDATE = 11,
    NSN_UNARY = 12,
    NSN_BINARY = 13,
    NSN_CLASS_CAST = 14,
    NSN_CONSTANT = 15,
    NSN_CALL = 16,
    NSN_REFERENCE_EXPR = 17,
    NSN_DATA_REFERENCE = 26,
    NSN_MEMBER_REFERENCE = 27,
    NSN_ELEMENT_REFERENCE = 28,
    NSN_BLOCK = 30,
    NSN_IF_CLAUSE_LIST = 31,
    NSN_CASE_CLAUSE = 32,
    NSN_CASE_CLAUSE_LIST = 33,
    NSN_CASE_LABEL_LIST = 34,
    NSN_CASE_LABEL = 35,
    NSN_ARGUMENT_LIST = 36,
};

// Diagnostic codes of the back end.
enum : int32_t
{
    NSDIAG_OPTIMIZATION_ERROR = 1000,  // "optimization error"
    NSDIAG_MATH_ERROR = 1045,          // "Math error %d" / "math error %d"
};

class CNSNode
{
public:
    explicit CNSNode(int32_t a_Kind) : m_Kind(a_Kind) {}
    virtual ~CNSNode();
    CNSNode(const CNSNode&) = default;
    CNSNode& operator=(const CNSNode&) = delete;

    // Answers the node itself or a new node that replaces it; the caller
    // (SimplifyNode) destroys the old one.
    virtual CNSNode* Simplify() = 0;

    int32_t GetKind() const { return m_Kind; }

protected:
    int32_t m_Kind;
};

// Reports error 1000 "optimization error" and counts it.
void NSReportOptimizationError();
// How many times error 1000 was reported in this process; code finishing
// compares it to know whether a tree lost a part.
int32_t NSOptimizationErrorCount();

// The guarded simplification: the node's replacement (the old node is
// destroyed), or no node after an exception, reported as error 1000. A fatal
// diagnostic (the error limit) is not swallowed.
template <class T>
std::unique_ptr<T> SimplifyNode(std::unique_ptr<T> a_Node)
{
    if (!a_Node)
        return nullptr;
    T* result = nullptr;
    try
    {
        result = a_Node->Simplify();
    }
    catch (const CFatalErrorThrow&)
    {
        throw;
    }
    catch (...)
    {
        a_Node.reset();
        NSReportOptimizationError();
        return nullptr;
    }
    if (result == a_Node.get())
        return a_Node;
    a_Node.reset();
    return std::unique_ptr<T>(result);
}
