// Handle numbers come from one table for the run, so a number of a handle
// that is gone never leads to another object.
#include "KovoNSObject.h"

#include "KovoSubLevel.h"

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
