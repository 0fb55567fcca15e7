// Making a game object's script handle.
#include "KovoNSGameObject.h"

#include "KovoDebugSwitches.h"
#include "KovoGameObject.h"

#include "NaloFormat.h"
#include "NaloScriptText.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

CKovoNSGameObject* CKovoNSGameObject::Create(CNaloRCPointer<CKovoSubLevel> a_SubLevel, CKovoGO* a_GO)
{
    // Checked first because the name is read from the object before anything else.
    NALO_ASSERT(a_GO != 0);
    CKovoNSGameObject* result = new CKovoNSGameObject(a_SubLevel);
    result->m_NaloName = a_GO->GetNaloName();
    // An object without a NaloName cannot get a handle. The half-made handle is deleted before the
    // assert, and its base destructor takes it out of the handle table.
    if (result->m_NaloName.length() == 0)
    {
        delete result;
        NALO_ASSERT_TEXT(false, "result->m_NaloName.length() != 0", std::string());
    }
    result->m_GameObject = a_GO;
    // The object receives a counted pointer to its handle, which makes the handle reachable from
    // the object.
    a_GO->SetNSGameObject(CNaloRCPointer<CKovoNSGameObject>(result));
    return result;
}

std::string CKovoNSGameObject::GetDescription() const
{
    return NaloFormat("%s '%s'", ClassNameOf(*this).c_str(), m_NaloName.c_str());
}

void CKovoNSGameObject::Call(CNSVnt& a_Result, const CNSArgList& a_Arguments, const std::string& a_ClassName,
                             const std::string& a_MethodName)
{
    // The setting is read once per call and governs both traces below.
    const bool debug = GET_GLOBAL_SETTING_DebugScript().GetInt() != 0;
    if (m_GameObject != nullptr)
    {
        if (debug)
            NaloTrace("Script call %s::%s( %s ) on single object %s (class %s)", a_ClassName.c_str(),
                      a_MethodName.c_str(), NSArgumentsToString(a_Arguments).c_str(),
                      m_GameObject->GetNaloName().c_str(), m_GameObject->GetClassName().c_str());
        // The method name becomes the command name unchanged, and a null sender is passed.
        m_GameObject->OnCommand(a_MethodName, nullptr, a_Arguments);
    }
    else if (debug)
        NaloTrace("Script call %s::%s( %s ) FAILS on single object NULL (NaloName is/was %s)", a_ClassName.c_str(),
                  a_MethodName.c_str(), NSArgumentsToString(a_Arguments).c_str(), m_NaloName.c_str());
    // The result is reset to Void whether or not a command was sent.
    a_Result = CNSVnt();
}
