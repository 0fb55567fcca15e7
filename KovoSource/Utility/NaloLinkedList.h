// Intrusive doubly linked list: each element embeds its own link, so linking
// and unlinking need no allocation (the live-object list relies on that).
#pragma once

#include "NaloAssert.h"

template <class T>
struct CNaloLinkedListNode
{
    T* m_Object = nullptr;
    CNaloLinkedListNode* m_Next = nullptr;
    CNaloLinkedListNode* m_Prev = nullptr;
};

template <class T>
class CNaloLinkedList
{
public:
    using Node = CNaloLinkedListNode<T>;

    Node* GetHead() const { return m_Head; }

    void InsertAtHead(Node* a_Node)
    {
        NALO_ASSERT(a_Node!=0);
        a_Node->m_Prev = nullptr;
        a_Node->m_Next = m_Head;
        if (m_Head != nullptr)
            m_Head->m_Prev = a_Node;
        m_Head = a_Node;
    }

    // Unlinks a node. Its next link stays as it was, so a walk whose current
    // node is unlinked under it (an object leaving the list during its own
    // call) goes on with the node that followed it. The checks come before
    // any change, so a node unlinked twice breaks nothing.
    void Remove(Node* a_Node)
    {
        NALO_ASSERT(a_Node!=0);
        Node* prev = a_Node->m_Prev;
        Node* next = a_Node->m_Next;
        if (a_Node == m_Head)
        {
            NALO_ASSERT(prev==0);
        }
        else
        {
            NALO_ASSERT(prev!=0);
        }
        if (prev != nullptr)
            prev->m_Next = next;
        if (next != nullptr)
            next->m_Prev = prev;
        if (a_Node == m_Head)
            m_Head = next;
        a_Node->m_Prev = nullptr;
    }

private:
    Node* m_Head = nullptr;
};

// Walks a CNaloLinkedList from its head through the next links.
template <class T>
class CNaloLinkedListIterator
{
public:
    explicit CNaloLinkedListIterator(const CNaloLinkedList<T>* a_List)
        : m_List(a_List), m_Node(a_List ? a_List->GetHead() : nullptr)
    {
    }
    ~CNaloLinkedListIterator() {}

    bool IsValid() const { return m_Node != nullptr; }

    T* Get() const
    {
        NALO_ASSERT(m_List);
        NALO_ASSERT(m_Node);
        return m_Node->m_Object;
    }

    void Next()
    {
        NALO_ASSERT(m_List);
        NALO_ASSERT(m_Node);
        m_Node = m_Node->m_Next;
    }

private:
    const CNaloLinkedList<T>* m_List;
    typename CNaloLinkedList<T>::Node* m_Node;
};
