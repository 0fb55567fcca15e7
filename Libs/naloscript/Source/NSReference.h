// References of the compiler back end: the storage places that expressions
// read and statements assign or update (data items, array elements, members
// of an object), with the code that pushes, stores and updates them.
#pragma once

#include "NSExpression.h"

class CNSDataItem;

class CNSReference : public CNSNode
{
public:
    using CNSNode::CNSNode;

    CNSReference* Simplify() override { return this; }
    virtual void MarkReferenced() = 0;
    virtual void MarkAssigned() = 0;
    virtual void GenerateAssign(CNSCodeBlock& a_Code, const CNSExpression& a_Expression) const = 0;
    virtual void GenerateUpdate(int32_t a_OperatorCode, CNSCodeBlock& a_Code,
                                const CNSExpression& a_Expression) const = 0;
    virtual void GeneratePush(CNSCodeBlock& a_Code) const = 0;
    virtual CNSType GetType() const = 0;
    virtual bool IsConstant() const = 0;
    virtual CNSVnt Evaluate() const = 0;
    virtual void GenerateSubscripts(CNSCodeBlock&) const {}
    virtual bool Equals(const CNSReference& a_Other) const = 0;
    // Whether reaching the place calls a callable (subscripts, object expression).
    virtual bool HasCall() const { return false; }
    virtual std::unique_ptr<CNSReference> Copy() const = 0;

    // Kept and copied with the reference; the back end does not read them.
    uint8_t m_FirstFlag = 0;
    uint8_t m_SecondFlag = 0;
};

using CNSReferencePtr = std::unique_ptr<CNSReference>;

class CNSDataReference : public CNSReference
{
public:
    explicit CNSDataReference(CNSDataItem* a_Item) : CNSReference(NSN_DATA_REFERENCE), m_Item(a_Item) {}

    void MarkReferenced() override;
    void MarkAssigned() override;
    void GenerateAssign(CNSCodeBlock& a_Code, const CNSExpression& a_Expression) const override;
    void GenerateUpdate(int32_t a_OperatorCode, CNSCodeBlock& a_Code,
                        const CNSExpression& a_Expression) const override;
    // A named constant is pushed as its value: object files hold no constants.
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    CNSType GetType() const override;
    bool IsConstant() const override;
    // The named constant's value (Int 0 for any other item).
    CNSVnt Evaluate() const override;
    bool Equals(const CNSReference& a_Other) const override;
    CNSReferencePtr Copy() const override;

    CNSDataItem* GetItem() const { return m_Item; }
    CNSDataItem* GetTargetItem() const { return m_Item; }

protected:
    CNSDataReference(int32_t a_Kind, CNSDataItem* a_Item) : CNSReference(a_Kind), m_Item(a_Item) {}

    CNSDataItem* m_Item;  // not owned
};

// An element of an array item: the subscripts are pushed first, then the
// data reference's own code runs (the item pops them).
class CNSElementReference : public CNSDataReference
{
public:
    CNSElementReference(CNSDataItem* a_Item, std::unique_ptr<CNSArgumentList> a_Subscripts);
    CNSElementReference(const CNSElementReference& a_Other);
    ~CNSElementReference() override;

    CNSReference* Simplify() override;
    void GenerateAssign(CNSCodeBlock& a_Code, const CNSExpression& a_Expression) const override;
    void GenerateUpdate(int32_t a_OperatorCode, CNSCodeBlock& a_Code,
                        const CNSExpression& a_Expression) const override;
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    bool IsConstant() const override { return false; }
    void GenerateSubscripts(CNSCodeBlock& a_Code) const override;
    bool Equals(const CNSReference& a_Other) const override;
    bool HasCall() const override;
    CNSReferencePtr Copy() const override;

    CNSArgumentList* GetSubscripts() const { return m_Subscripts.get(); }

private:
    std::unique_ptr<CNSArgumentList> m_Subscripts;
};

// A member of the object an expression yields: subscripts (for a member
// array), the object handle, then the member item pops both.
class CNSMemberReference : public CNSReference
{
public:
    CNSMemberReference(CNSExpressionPtr a_Object, std::unique_ptr<CNSDataReference> a_Member);
    CNSMemberReference(const CNSMemberReference& a_Other);
    ~CNSMemberReference() override;

    void MarkReferenced() override;
    void MarkAssigned() override;
    void GenerateAssign(CNSCodeBlock& a_Code, const CNSExpression& a_Expression) const override;
    void GenerateUpdate(int32_t a_OperatorCode, CNSCodeBlock& a_Code,
                        const CNSExpression& a_Expression) const override;
    void GeneratePush(CNSCodeBlock& a_Code) const override;
    CNSType GetType() const override;
    bool IsConstant() const override { return false; }
    // Not supported: raises std::logic_error.
    CNSVnt Evaluate() const override;
    bool Equals(const CNSReference& a_Other) const override;
    bool HasCall() const override;
    CNSReferencePtr Copy() const override;

    CNSExpression* GetObject() const { return m_Object.get(); }
    CNSDataReference* GetMember() const { return m_Member.get(); }

private:
    CNSExpressionPtr m_Object;
    std::unique_ptr<CNSDataReference> m_Member;
};

CNSReferencePtr CopyReference(const CNSReference* a_Reference);
