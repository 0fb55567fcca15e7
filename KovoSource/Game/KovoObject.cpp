// The lazily made weak reference and its clearing at destruction.
#include "KovoObject.h"

#include "KovoObjectReference.h"

CKovoObject::~CKovoObject()
{
    if (m_Reference == nullptr)
        return;
    // From here on every holder sees the object gone, also while the rest of
    // this destructor runs.
    m_Reference->ClearObject();
    CKovoObjectReference* reference = m_Reference;
    m_Reference = nullptr;
    reference->Release();
}

CNaloRCPointer<CKovoObjectReference> CKovoObject::GetReference()
{
    if (m_Reference == nullptr)
    {
        m_Reference = new CKovoObjectReference(this);
        m_Reference->AddRef();
    }
    return CNaloRCPointer<CKovoObjectReference>(m_Reference);
}
