// References: data items, array elements and members of objects, with the
// code that pushes, stores and updates them.
#include "NSReference.h"

#include "NSCodeBlock.h"
#include "NSDataItem.h"
#include "NSInstruction.h"

#include <stdexcept>

namespace
{
// The operand points at the item and does not own it.
std::unique_ptr<CNSOperand> ItemOf(CNSDataItem* a_Item)
{
    return std::make_unique<CNSItemOperand>(a_Item);
}
}  // namespace

// CNSDataReference.

void CNSDataReference::MarkReferenced()
{
    // The flag is set on the shared item, so every reference to the same item sees it.
    m_Item->m_Referenced = true;
}

void CNSDataReference::MarkAssigned()
{
    m_Item->m_Assigned = true;
}

void CNSDataReference::GenerateAssign(CNSCodeBlock& a_Code, const CNSExpression& a_Expression) const
{
    // Rejected before any code is generated, so the block is left unchanged.
    if (m_Item->IsConstant())
        throw std::logic_error("Nalo-Script named constant " + m_Item->GetName() + " cannot be assigned");
    // The value's code is appended first, so it runs before the move that stores into the item.
    std::unique_ptr<CNSOperand> value = a_Expression.GenerateOperand(a_Code);
    a_Code.Append(std::make_unique<CNSMove>(ItemOf(m_Item), std::move(value)));
}

void CNSDataReference::GenerateUpdate(int32_t a_OperatorCode, CNSCodeBlock& a_Code,
                                      const CNSExpression& a_Expression) const
{
    if (m_Item->IsConstant())
        throw std::logic_error("Nalo-Script named constant " + m_Item->GetName() + " cannot be assigned");
    std::unique_ptr<CNSOperand> value = a_Expression.GenerateOperand(a_Code);
    // Same as assignment, but the update instruction also carries the operator that combines the
    // old value with the new one.
    a_Code.Append(std::make_unique<CNSUpdate>(ItemOf(m_Item), std::move(value), a_OperatorCode));
}

void CNSDataReference::GeneratePush(CNSCodeBlock& a_Code) const
{
    const int32_t type = m_Item->GetType().GetCode();
    if (m_Item->IsConstant())
    {
        // The stack slot takes the item's type code; the value comes from Evaluate, not from
        // storage.
        a_Code.Append(std::make_unique<CNSMove>(std::make_unique<CNSStackOperand>(type),
                                                std::make_unique<CNSConstOperand>(Evaluate())));
        return;
    }
    a_Code.Append(std::make_unique<CNSMove>(std::make_unique<CNSStackOperand>(type), ItemOf(m_Item)));
}

CNSType CNSDataReference::GetType() const
{
    return m_Item->GetType();
}

bool CNSDataReference::IsConstant() const
{
    return m_Item->IsConstant();
}

CNSVnt CNSDataReference::Evaluate() const
{
    // Only an NSK_CONST item holds a value; a constant of any other kind falls through to Int 0.
    if (m_Item->IsConstant() && m_Item->GetKind() == NSK_CONST)
        return static_cast<const CNSConst*>(m_Item)->m_Value;
    return CNSVnt(int32_t{0});
}

bool CNSDataReference::Equals(const CNSReference& a_Other) const
{
    // The kind is compared first, so the cast only runs on a matching kind. Items compare by
    // pointer identity, not by name.
    return a_Other.GetKind() == m_Kind && static_cast<const CNSDataReference&>(a_Other).m_Item == m_Item;
}

CNSReferencePtr CNSDataReference::Copy() const
{
    // The copy shares the same non-owned item pointer.
    return std::make_unique<CNSDataReference>(*this);
}

// CNSElementReference.

CNSElementReference::CNSElementReference(CNSDataItem* a_Item, std::unique_ptr<CNSArgumentList> a_Subscripts)
    : CNSDataReference(NSN_ELEMENT_REFERENCE, a_Item),
      m_Subscripts(a_Subscripts ? std::move(a_Subscripts) : std::make_unique<CNSArgumentList>())
{
}

// The subscript list is copied deeply, so the copy and the original never share one. The
// constructor above replaces a null list with an empty one, so this dereference always has a list.
CNSElementReference::CNSElementReference(const CNSElementReference& a_Other)
    : CNSDataReference(a_Other), m_Subscripts(std::make_unique<CNSArgumentList>(*a_Other.m_Subscripts))
{
}

CNSElementReference::~CNSElementReference() = default;

CNSReference* CNSElementReference::Simplify()
{
    // Only the subscript expressions are simplified; the reference itself is never replaced.
    m_Subscripts->Simplify();
    return this;
}

void CNSElementReference::GenerateAssign(CNSCodeBlock& a_Code, const CNSExpression& a_Expression) const
{
    // The subscripts must be on the stack before the base class emits the value and the store,
    // because the item pops them.
    GenerateSubscripts(a_Code);
    CNSDataReference::GenerateAssign(a_Code, a_Expression);
}

void CNSElementReference::GenerateUpdate(int32_t a_OperatorCode, CNSCodeBlock& a_Code,
                                         const CNSExpression& a_Expression) const
{
    GenerateSubscripts(a_Code);
    CNSDataReference::GenerateUpdate(a_OperatorCode, a_Code, a_Expression);
}

void CNSElementReference::GeneratePush(CNSCodeBlock& a_Code) const
{
    GenerateSubscripts(a_Code);
    CNSDataReference::GeneratePush(a_Code);
}

void CNSElementReference::GenerateSubscripts(CNSCodeBlock& a_Code) const
{
    m_Subscripts->PushAll(a_Code);
}

bool CNSElementReference::Equals(const CNSReference& a_Other) const
{
    // The base check matches kind and item first, which makes the cast safe.
    return CNSDataReference::Equals(a_Other) &&
           m_Subscripts->Equals(*static_cast<const CNSElementReference&>(a_Other).m_Subscripts);
}

bool CNSElementReference::HasCall() const
{
    return m_Subscripts->HasCall();
}

CNSReferencePtr CNSElementReference::Copy() const
{
    return std::make_unique<CNSElementReference>(*this);
}

// CNSMemberReference.

CNSMemberReference::CNSMemberReference(CNSExpressionPtr a_Object, std::unique_ptr<CNSDataReference> a_Member)
    : CNSReference(NSN_MEMBER_REFERENCE), m_Object(std::move(a_Object)), m_Member(std::move(a_Member))
{
}

CNSMemberReference::CNSMemberReference(const CNSMemberReference& a_Other)
    : CNSReference(a_Other), m_Object(CopyExpression(a_Other.m_Object.get()))
{
    // CopyReference returns the base type. The member's own Copy keeps its dynamic type, so the
    // cast back to a data reference holds.
    CNSReferencePtr member = CopyReference(a_Other.m_Member.get());
    m_Member.reset(static_cast<CNSDataReference*>(member.release()));
}

CNSMemberReference::~CNSMemberReference() = default;

void CNSMemberReference::MarkReferenced()
{
    m_Member->MarkReferenced();
}

void CNSMemberReference::MarkAssigned()
{
    m_Member->MarkAssigned();
}

void CNSMemberReference::GenerateAssign(CNSCodeBlock& a_Code, const CNSExpression& a_Expression) const
{
    NSRequireNode(m_Object.get());
    // Order matters: member subscripts, then the object, then the value; the member item pops the
    // subscripts and the object.
    m_Member->GenerateSubscripts(a_Code);
    m_Object->GeneratePush(a_Code);
    std::unique_ptr<CNSOperand> value = a_Expression.GenerateOperand(a_Code);
    a_Code.Append(std::make_unique<CNSMove>(ItemOf(m_Member->GetItem()), std::move(value)));
}

void CNSMemberReference::GenerateUpdate(int32_t a_OperatorCode, CNSCodeBlock& a_Code,
                                        const CNSExpression& a_Expression) const
{
    NSRequireNode(m_Object.get());
    m_Member->GenerateSubscripts(a_Code);
    m_Object->GeneratePush(a_Code);
    std::unique_ptr<CNSOperand> value = a_Expression.GenerateOperand(a_Code);
    a_Code.Append(std::make_unique<CNSUpdate>(ItemOf(m_Member->GetItem()), std::move(value), a_OperatorCode));
}

void CNSMemberReference::GeneratePush(CNSCodeBlock& a_Code) const
{
    NSRequireNode(m_Object.get());
    m_Member->GenerateSubscripts(a_Code);
    m_Object->GeneratePush(a_Code);
    // Like a data push, but with no constant shortcut: a member is always read from its item.
    a_Code.Append(std::make_unique<CNSMove>(std::make_unique<CNSStackOperand>(m_Member->GetType().GetCode()),
                                            ItemOf(m_Member->GetItem())));
}

CNSType CNSMemberReference::GetType() const
{
    return m_Member->GetType();
}

CNSVnt CNSMemberReference::Evaluate() const
{
    // A member's value depends on an object that exists only at run time.
    throw std::logic_error("Nalo-Script member has no value while compiling");
}

bool CNSMemberReference::Equals(const CNSReference& a_Other) const
{
    if (a_Other.GetKind() != m_Kind)
        return false;
    const auto& other = static_cast<const CNSMemberReference&>(a_Other);
    // A missing object on either side makes the references unequal, even when the two are the same
    // reference.
    if (!m_Object || !other.m_Object)
        return false;
    return m_Object->Equals(*other.m_Object) && m_Member->Equals(*other.m_Member);
}

bool CNSMemberReference::HasCall() const
{
    // The object expression is consulted only when present; the member's subscripts are always
    // checked.
    return (m_Object && m_Object->HasCall()) || m_Member->HasCall();
}

CNSReferencePtr CNSMemberReference::Copy() const
{
    return std::make_unique<CNSMemberReference>(*this);
}

CNSReferencePtr CopyReference(const CNSReference* a_Reference)
{
    // A null reference copies to null.
    return a_Reference ? a_Reference->Copy() : nullptr;
}
