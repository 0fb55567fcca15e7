// Parent and child links: either side may die first; the link and the
// parent's member that points to the child go with it. Children are not owned.
#include "KovoGameObject.h"

#include "KovoDebugSwitches.h"

#include "NaloAssert.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <algorithm>

namespace
{
// Holds the children lock while a link changes and its hook runs; a hook
// that throws leaves the parent unlocked, so it can still be unlinked when
// it dies.
class CChildrenLock
{
public:
    // The flag is a reference to the parent's own flag, so it is cleared when the scope ends,
    // whether the hook returned normally or threw.
    explicit CChildrenLock(bool& a_Locked) : m_Locked(a_Locked) { m_Locked = true; }
    ~CChildrenLock() { m_Locked = false; }
    CChildrenLock(const CChildrenLock&) = delete;
    CChildrenLock& operator=(const CChildrenLock&) = delete;

private:
    bool& m_Locked;
};
} // namespace

// The child must be unlinked on both sides, and a_ParentMember, when given, must be empty or
// already hold this child. For example, a parent with children {A, B} that adds C ends with {A, B,
// C}, C's m_Parent set to it, and *a_ParentMember == C.
void CKovoGO::AddChild(CKovoGO* a_Child, CKovoGO** a_ParentMember)
{
    NALO_ASSERT(a_Child != 0);
    NALO_ASSERT(a_Child->m_Parent == 0);
    NALO_ASSERT(a_Child->m_ParentMemberToChild == 0);
    if (GET_GLOBAL_SETTING_DebugParentChild().GetInt() != 0)
        NaloTrace("CKovoGO::AddChild(): parent %s adds child %s", m_Name.c_str(), a_Child->m_Name.c_str());
    NALO_ASSERT(! m_ChildrenLocked);
    if (a_ParentMember != nullptr)
        NALO_ASSERT(((*a_ParentMember)==0) || ((*a_ParentMember)==a_Child));
    // From here through DoOnAddChild, a hook that calls AddChild or RemoveChild on this parent
    // trips the assertion on m_ChildrenLocked. If the hook throws, the link already made stays in
    // place.
    const CChildrenLock lock(m_ChildrenLocked);
    m_Children.push_back(a_Child);
    a_Child->m_Parent = this;
    if (a_ParentMember != nullptr)
    {
        a_Child->m_ParentMemberToChild = a_ParentMember;
        *a_ParentMember = a_Child;
    }
    DoOnAddChild(a_Child);
}

void CKovoGO::RemoveChild(CKovoGO* a_Child)
{
    NALO_ASSERT(a_Child != 0);
    NALO_ASSERT(a_Child->m_Parent == this);
    if (GET_GLOBAL_SETTING_DebugParentChild().GetInt() != 0)
        NaloTrace("CKovoGO::RemoveChild(): parent %s removes child %s", m_Name.c_str(), a_Child->m_Name.c_str());
    NALO_ASSERT(! m_ChildrenLocked);
    const int32_t index = FindChild(a_Child);
    NALO_ASSERT(index>=0 && index<GetChildCount());
    const CChildrenLock lock(m_ChildrenLocked);
    // The hook runs before the erase, so it still sees the child in m_Children and its m_Parent
    // still set. If it throws, the link is left intact.
    DoOnRemoveChild(a_Child);
    m_Children.erase(m_Children.begin() + index);
    if (a_Child->m_ParentMemberToChild != nullptr)
    {
        // The member may already be null, for example when the parent cleared it itself. It is
        // reset only when it still points to this child.
        NALO_ASSERT((*(a_Child->m_ParentMemberToChild)==0) || (*(a_Child->m_ParentMemberToChild)==a_Child));
        *a_Child->m_ParentMemberToChild = nullptr;
    }
    a_Child->m_Parent = nullptr;
    a_Child->m_ParentMemberToChild = nullptr;
}

// A linear search for a child of this parent that returns its index, or -1. With children {A, B,
// C}, FindChild(C) returns 2.
int32_t CKovoGO::FindChild(CKovoGO* a_Child) const
{
    NALO_ASSERT(a_Child!=0);
    NALO_ASSERT(a_Child->m_Parent==this);
    const auto found = std::find(m_Children.begin(), m_Children.end(), a_Child);
    return found == m_Children.end() ? -1 : static_cast<int32_t>(found - m_Children.begin());
}

bool CKovoGO::IsChild(CKovoGO* a_Child) const
{
    NALO_ASSERT(a_Child!=0);
    // The answer comes from the child's back pointer alone. The list is only cross-checked by the
    // assertion.
    const bool result = a_Child->m_Parent == this;
    if (result)
        NALO_ASSERT(FindChild( a_Child )>=0);
    return result;
}

CKovoGO* CKovoGO::GetChild(int32_t a_Index) const
{
    NALO_ASSERT(a_Index>=0 && a_Index<GetChildCount());
    CKovoGO* result = m_Children[static_cast<size_t>(a_Index)];
    NALO_ASSERT(result->m_Parent==this);
    return result;
}

CKovoGO* CKovoGO::GetParent() const
{
    NALO_ASSERT(m_Parent!=0);
    return m_Parent;
}

// Records a member that points to this object and fills it in. A null argument changes nothing.
// Only one member can be recorded, because the assertion rejects a second one.
void CKovoGO::SetParentMember(CKovoGO** a_ParentMember)
{
    NALO_ASSERT(m_ParentMemberToChild == 0);
    if (a_ParentMember == nullptr)
        return;
    NALO_ASSERT(((*a_ParentMember)==0) || ((*a_ParentMember)==this));
    m_ParentMemberToChild = a_ParentMember;
    *a_ParentMember = this;
}
