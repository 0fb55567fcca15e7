// Making a game object's script handle.
#include "KovoNSGameObject.h"

#include "KovoGameObject.h"

CKovoNSGameObject* CKovoNSGameObject::Create(CNaloRCPointer<CKovoSubLevel> a_SubLevel, CKovoGO* a_GO)
{
    NALO_ASSERT(a_GO != 0);
    CKovoNSGameObject* result = new CKovoNSGameObject(a_SubLevel);
    result->m_NaloName = a_GO->GetNaloName();
    if (result->m_NaloName.length() == 0)
    {
        delete result;
        NALO_ASSERT_TEXT(false, "result->m_NaloName.length() != 0", std::string());
    }
    result->m_GameObject = a_GO;
    a_GO->SetNSGameObject(CNaloRCPointer<CKovoNSGameObject>(result));
    return result;
}

void CKovoNSGameObject::Call(CNSVnt& a_Result, const CNSArgList& a_Arguments, const std::string&,
                             const std::string& a_MethodName)
{
    bool known = false;
    if (m_GameObject != nullptr)
        known = m_GameObject->OnCommand(a_MethodName, nullptr, a_Arguments);
    a_Result = CNSVnt(int32_t{known ? 1 : 0});
}
