// The framework's object base: a weak reference that any number of holders
// may keep without keeping the object alive. Game objects die when their
// sub-level decides, so every lasting link from one object to another goes
// through this reference and is tested before each use.
#pragma once

#include "NaloObject.h"
#include "NaloRCPointer.h"

class CKovoObjectReference;

class CKovoObject : public CNaloObject
{
public:
    CKovoObject() = default;
    // A copy is a new object: it shares no reference with the original.
    CKovoObject(const CKovoObject& a_Other) : CNaloObject(a_Other) {}
    CKovoObject& operator=(const CKovoObject&) { return *this; }
    ~CKovoObject() override;

    // The object's one reference, made on the first request.
    CNaloRCPointer<CKovoObjectReference> GetReference();

    // Whether a reference was ever asked for (tests and reports).
    bool HasReference() const { return m_Reference != nullptr; }

private:
    // Owns one count of the reference.
    CKovoObjectReference* m_Reference = nullptr;
};
