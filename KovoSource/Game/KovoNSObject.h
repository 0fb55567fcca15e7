// Base of the script handles: the objects a level script holds for a game
// object or a group. Each handle has a number that script values carry
// (NSHandle); the script environment binds names to these numbers.
#pragma once

#include "KovoSubLevel.h"

#include "NaloRC.h"
#include "NaloRCPointer.h"

#include <Nalo-Script>

#include <string>

class CKovoNSObject : public CNaloRC
{
public:
    explicit CKovoNSObject(CNaloRCPointer<CKovoSubLevel> a_SubLevel);
    ~CKovoNSObject() override;

    CNaloRCPointer<CKovoSubLevel> GetSubLevel() const { return m_SubLevel; }

    // A script method call on this handle (class name, method name and the
    // call's arguments); a_Result is the value the script gets back.
    virtual void Call(CNSVnt& a_Result, const CNSArgList& a_Arguments, const std::string& a_ClassName,
                      const std::string& a_MethodName);

    // "%s" with the handle's class name, for traces and reports.
    virtual std::string GetDescription() const;

    // The native methods' common path: the handle behind the script object
    // gets the call. Asserts "nsObj != 0" for a missing or stale handle.
    static CNSVnt Dispatch(NSHandle a_Object, const CNSArgList& a_Arguments, const char* a_ClassName,
                           const char* a_MethodName);

    // The number under which scripts know this handle; never the NIL 0.
    NSHandle GetScriptHandle() const { return m_ScriptHandle; }
    // The handle behind a number, or null for NIL and for handles gone.
    static CKovoNSObject* FromScriptHandle(NSHandle a_Handle);

private:
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    NSHandle m_ScriptHandle;
};
