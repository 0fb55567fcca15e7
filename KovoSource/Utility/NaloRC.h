// Base of reference-counted shared objects; the holder that drops the count
// from 1 to 0 deletes the object.
#pragma once

#include "NaloObject.h"

#include <cstdint>

class CNaloRC : public CNaloObject
{
public:
    CNaloRC() = default;
    CNaloRC(const CNaloRC& a_Other) : CNaloObject(a_Other) {}
    CNaloRC& operator=(const CNaloRC&) { return *this; }

    int GetUseCount() const { return m_UseCount; }

    // Taking a reference: one more use.
    int AddRef() { return ++m_UseCount; }

    // For owners that destroy a shared object whatever its count.
    void SetUseCount(int a_Count) { m_UseCount = a_Count; }

    // One use less; the last one deletes the object.
    void Release();

    // Deletes the object through its virtual destructor, once.
    void DeleteObject(bool a_Forced);

private:
    int32_t m_UseCount = 0;
    bool m_Deleting = false;
};
