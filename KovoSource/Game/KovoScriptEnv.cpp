// Declaring the game's script interface.
#include "KovoScriptEnv.h"

#include "KovoScriptMethods.h"
#include "KovoScriptNatives.h"

#include "NaloAssert.h"

void CKovoScriptEnv::DeclareScriptEnv()
{
    m_ScriptEnv.reset();
    m_ScriptEnv = std::make_unique<CNSLinkTable>();
    m_ScriptEnv->SetNil(NSHandle{0});
    DeclareKovoScriptMethods(*m_ScriptEnv);
    for (const KovoScriptFunction& function : GetKovoScriptFunctions())
        m_ScriptEnv->AddFunction(function.m_Name, function.m_Function);
}

CNSLinkTable& CKovoScriptEnv::GetScriptEnv() const
{
    NALO_ASSERT(m_ScriptEnv!=0);
    return *m_ScriptEnv;
}
