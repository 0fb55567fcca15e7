// Iterator interface over the utility lists, and its CNaloList implementation.
#pragma once

#include "NaloAssert.h"
#include "NaloList.h"

template <class T>
class CNaloIteratorInterface
{
public:
    virtual ~CNaloIteratorInterface() = default;
    virtual void First() = 0;
    virtual void End() = 0;
    virtual void Next() = 0;
    virtual void Prev() = 0;
    virtual bool IsFirst() const = 0;
    virtual bool IsEnd() const = 0;
    virtual bool IsValid() const = 0;
    virtual T& Get() = 0;
    virtual T* GetRef() = 0;
};

template <class T>
class CNaloVectorIterator : public CNaloIteratorInterface<T>
{
public:
    // The list must outlive the iterator; the count is read again at each call, so items added
    // between steps are seen.
    explicit CNaloVectorIterator(CNaloList<T>& a_List) : m_List(&a_List) { First(); }

    void First() override { m_Index = 0; }
    void End() override { m_Index = m_List->Count(); }
    void Next() override
    {
        // Next requires a valid position, so stepping on from End() asserts.
        NALO_ASSERT(IsValid());
        ++m_Index;
    }
    void Prev() override
    {
        NALO_ASSERT(!IsFirst());
        --m_Index;
    }
    // On an empty list both IsFirst and IsEnd are false; End() puts the index one past the last
    // item, where IsValid is false.
    bool IsFirst() const override { return m_List->Count() > 0 && m_Index == 0; }
    bool IsEnd() const override { return m_List->Count() > 0 && m_Index == m_List->Count(); }
    bool IsValid() const override { return m_Index >= 0 && m_Index < m_List->Count(); }
    T& Get() override { return (*m_List)[m_Index]; }
    T* GetRef() override
    {
        NALO_ASSERT(IsValid());
        return &(*m_List)[m_Index];
    }

private:
    CNaloList<T>* m_List;
    int m_Index = 0;
};
