// The weak reference's construction check.
#include "KovoObjectReference.h"

#include "NaloAssert.h"

CKovoObjectReference::CKovoObjectReference(CKovoObject* a_Object) : m_Object(a_Object)
{
    NALO_ASSERT(m_Object != 0);
}

CKovoObjectReference::~CKovoObjectReference() = default;
