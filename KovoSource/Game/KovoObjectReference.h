// The weak reference of a CKovoObject: counted by its holders and the
// object, it outlives the object and then answers null.
#pragma once

#include "NaloRC.h"

class CKovoObject;

class CKovoObjectReference : public CNaloRC
{
public:
    // Asserts "m_Object != 0".
    explicit CKovoObjectReference(CKovoObject* a_Object);
    ~CKovoObjectReference() override;

    // The object, or null once it was destroyed.
    CKovoObject* GetObject() const { return m_Object; }

    // Only the object's destructor calls this.
    void ClearObject() { m_Object = nullptr; }

private:
    CKovoObject* m_Object;
};
