// Handle numbers come from one table for the run, so a number of a handle
// that is gone never leads to another object.
#include "KovoNSObject.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

namespace
{
CNSHandleTable& HandleTable()
{
    static CNSHandleTable table;
    return table;
}
} // namespace

CKovoNSObject::CKovoNSObject(CNaloRCPointer<CKovoSubLevel> a_SubLevel)
    : m_SubLevel(a_SubLevel), m_ScriptHandle(HandleTable().Add(this))
{
}

CKovoNSObject::~CKovoNSObject()
{
    HandleTable().Remove(this);
}

CKovoNSObject* CKovoNSObject::FromScriptHandle(NSHandle a_Handle)
{
    return static_cast<CKovoNSObject*>(HandleTable().Get(a_Handle));
}

std::string CKovoNSObject::GetDescription() const
{
    return ClassNameOf(*this);
}

void CKovoNSObject::Call(CNSVnt&, const CNSArgList&, const std::string&, const std::string&)
{
}

CNSVnt CKovoNSObject::Dispatch(NSHandle a_Object, const CNSArgList& a_Arguments, const char* a_ClassName,
                               const char* a_MethodName)
{
    CKovoNSObject* nsObj = FromScriptHandle(a_Object);
    NALO_ASSERT(nsObj != 0);
    // The call may remove the object and so release the handle.
    CNaloRCPointer<CKovoNSObject> keep(nsObj);
    CNSVnt result;
    nsObj->Call(result, a_Arguments, a_ClassName, a_MethodName);
    return result;
}
