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
#include "NaloSetting.h"
#include "NaloTrace.h"

#include <vector>

namespace
{
std::string ArgumentsText(const CNSArgList& a_Arguments)
{
    std::string text;
    for (size_t i = 0; i < a_Arguments.size(); ++i)
    {
        if (i != 0)
            text += ", ";
        text += a_Arguments[i].FormatForListing();
    }
    return text;
}
} // namespace

CKovoNSGroupObject::CKovoNSGroupObject(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const std::string& a_GroupName)
    : CKovoNSObject(a_SubLevel), m_GroupName(a_GroupName)
{
    NALO_ASSERT(a_GroupName.length()!=0);
}

void CKovoNSGroupObject::Call(CNSVnt& a_Result, const CNSArgList& a_Arguments, const std::string& a_ClassName,
                              const std::string& a_MethodName)
{
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    // Weak references: a command may make other members leave the sub-level.
    std::vector<CNaloRCPointer<CKovoObjectReference>> members;
    for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
        if (NaloSameNoCase(m_GroupName, it.Get()->GetGroupName()))
            members.push_back(it.Get()->GetReference());
    const bool debug = GET_GLOBAL_SETTING_DebugScript().GetInt() != 0;
    if (members.empty())
    {
        if (debug)
            NaloTrace("Script call %s::%s( %s ) FAILS on group %s: no members (anymore)", a_ClassName.c_str(),
                      a_MethodName.c_str(), ArgumentsText(a_Arguments).c_str(), m_GroupName.c_str());
        a_Result = NaloSameNoCase(a_MethodName, "GetOne") ? CNSVnt(NSHandle{0}) : CNSVnt(int32_t{0});
        return;
    }
    if (NaloSameNoCase(a_MethodName, "GetOne"))
    {
        // The first member in list order that the script can address.
        a_Result = CNSVnt(NSHandle{0});
        for (const CNaloRCPointer<CKovoObjectReference>& member : members)
        {
            auto* gameObject = static_cast<CKovoGO*>(member->GetObject());
            if (gameObject != nullptr && gameObject->GetNSGameObject() != nullptr)
            {
                a_Result = CNSVnt(gameObject->GetNSGameObject()->GetScriptHandle());
                break;
            }
        }
        return;
    }
    int32_t known = 0;
    for (const CNaloRCPointer<CKovoObjectReference>& member : members)
    {
        auto* gameObject = static_cast<CKovoGO*>(member->GetObject());
        if (gameObject == nullptr || gameObject->GetSubLevel().Get() != subLevel.Get())
            continue;
        if (debug)
            NaloTrace("Script call %s::%s( %s ) to group %s, member game-object %s (class %s)", a_ClassName.c_str(),
                      a_MethodName.c_str(), ArgumentsText(a_Arguments).c_str(), m_GroupName.c_str(),
                      gameObject->GetName().c_str(), gameObject->GetClassName().c_str());
        if (gameObject->OnCommand(a_MethodName, nullptr, a_Arguments))
            ++known;
    }
    a_Result = CNSVnt(known);
}
