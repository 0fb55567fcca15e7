// Group calls go to the members found when the script calls, so objects
// that joined or left the sub-level since the group was declared count as
// they are now.
#include "KovoNSGroupObject.h"

#include "KovoDebugSwitches.h"
#include "KovoGameObject.h"
#include "KovoNSGameObject.h"
#include "KovoObjectReference.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"
#include "NaloSetting.h"
#include "NaloTrace.h"
#include "PlatformRandom.h"

#include <vector>

CKovoNSGroupObject::CKovoNSGroupObject(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const std::string& a_GroupName)
    : CKovoNSObject(a_SubLevel), m_GroupName(a_GroupName)
{
    NALO_ASSERT(a_GroupName.length()!=0);
}

std::string CKovoNSGroupObject::GetDescription() const
{
    return NaloFormat("%s '%s'", ClassNameOf(*this).c_str(), m_GroupName.c_str());
}

void CKovoNSGroupObject::Call(CNSVnt& a_Result, const CNSArgList& a_Arguments, const std::string& a_ClassName,
                              const std::string& a_MethodName)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    const bool debug = GET_GLOBAL_SETTING_DebugScript().GetInt() != 0;
    a_Result = CNSVnt();
    bool reached = false;
    if (a_MethodName == "GetOne")
    {
        // Only members the script can address: a member without a NaloName
        // has no handle, and an empty reference would fail the script's
        // next call on it.
        std::vector<CKovoNSGameObject*> members;
        for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
            if (it.Get()->GetGroupName() == m_GroupName && it.Get()->GetNSGameObject() != nullptr)
                members.push_back(it.Get()->GetNSGameObject());
        if (!members.empty())
        {
            // One member draws no random number, so the sequence stays put.
            const size_t index = members.size() == 1 ? 0 : static_cast<size_t>(PlatformRand()) % members.size();
            a_Result = CNSVnt(members[index]->GetScriptHandle());
            return;
        }
    }
    else
    {
        // Weak references: a command may make other members leave the sub-level.
        std::vector<CNaloRCPointer<CKovoObjectReference>> members;
        for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
            if (NaloSameNoCase(it.Get()->GetGroupName(), m_GroupName))
                members.push_back(it.Get()->GetReference());
        for (const CNaloRCPointer<CKovoObjectReference>& member : members)
        {
            auto* gameObject = static_cast<CKovoGO*>(member->GetObject());
            if (gameObject == nullptr || gameObject->GetSubLevel().Get() != subLevel.Get())
                continue;
            if (debug)
                NaloTrace("Script call %s::%s( %s ) to group %s, member game-object %s (class %s)",
                          a_ClassName.c_str(), a_MethodName.c_str(), NSArgumentsToString(a_Arguments).c_str(),
                          m_GroupName.c_str(), gameObject->GetNaloName().c_str(), gameObject->GetClassName().c_str());
            gameObject->OnCommand(a_MethodName, nullptr, a_Arguments);
            reached = true;
        }
        if (reached)
            return;
    }
    if (debug)
        NaloTrace("Script call %s::%s( %s ) FAILS on group %s: no members (anymore)", a_ClassName.c_str(),
                  a_MethodName.c_str(), NSArgumentsToString(a_Arguments).c_str(), m_GroupName.c_str());
}
