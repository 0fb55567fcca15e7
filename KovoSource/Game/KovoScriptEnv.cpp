// Declaring the game's script interface.
#include "KovoScriptEnv.h"

#include "KovoScriptMethods.h"
#include "KovoScriptNatives.h"

#include <Nalo-Script>

void DeclareKovoScriptEnv(CKovoGame&, CNSLinkTable& a_Env)
{
    // NIL is bound to handle 0 first. No live handle has that number, so a NIL value never reaches
    // a handle.
    a_Env.SetNil(NSHandle{0});
    DeclareKovoScriptMethods(a_Env);
    // Global functions are added after all methods are declared.
    for (const KovoScriptFunction& function : GetKovoScriptFunctions())
        a_Env.AddFunction(function.m_Name, function.m_Function);
}

CKovoGame::ScriptEnvDeclarer InstallKovoScriptEnv()
{
    // Returns the previous declarer so the caller can restore it.
    return CKovoGame::SetScriptEnvDeclarer(DeclareKovoScriptEnv);
}
