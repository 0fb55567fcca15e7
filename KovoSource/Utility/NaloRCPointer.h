// The counted pointer: owns one use count of the held CNaloRC descendant.
#pragma once

#include "NaloAssert.h"
#include "NaloRC.h"

// T must derive from CNaloRC, since Release casts to it, and each non-null pointer holds one use
// of its object.
template <class T>
class CNaloRCPointer
{
public:
    CNaloRCPointer(T* a_Pointer = nullptr) : m_Pointer(a_Pointer)
    {
        if (m_Pointer != nullptr)
            m_Pointer->AddRef();
    }
    CNaloRCPointer(const CNaloRCPointer& a_Other) : m_Pointer(a_Other.m_Pointer)
    {
        if (m_Pointer != nullptr)
            m_Pointer->AddRef();
    }
    ~CNaloRCPointer() { Release(); }

    CNaloRCPointer& operator=(const CNaloRCPointer& a_Other)
    {
        // Assigning the same object, or null to null, leaves the counts untouched.
        if (a_Other.m_Pointer == m_Pointer)
            return *this;
        T* taken = a_Other.m_Pointer;
        if (taken != nullptr)
            taken->AddRef(); // first, in case releasing ours frees the other's holder
        Release();
        m_Pointer = taken;
        return *this;
    }

    // Returns the object with one extra use that the caller now holds and must release.
    T* AddRef()
    {
        if (m_Pointer != nullptr)
            m_Pointer->AddRef();
        return m_Pointer;
    }

    void Release()
    {
        if (m_Pointer == nullptr)
            return;
        T* held = m_Pointer;
        // Cleared before the release, so code run by a deletion sees this pointer already null.
        m_Pointer = nullptr;
        static_cast<CNaloRC*>(held)->Release();
    }

    T* operator->() const
    {
        NALO_ASSERT(m_Pointer);
        return m_Pointer;
    }
    T& operator*() const
    {
        NALO_ASSERT(m_Pointer);
        return *m_Pointer;
    }

    T* Get() const { return m_Pointer; }
    bool IsNull() const { return m_Pointer == nullptr; }
    bool IsNotNull() const { return m_Pointer != nullptr; }

private:
    T* m_Pointer;
};
