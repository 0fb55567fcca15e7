// Base of nearly every class: while alive, each object is linked into one
// live-object list, so a memory report can list what is left at shut-down.
#pragma once

#include "NaloLinkedList.h"

#include <string>

class CNaloObject
{
public:
    CNaloObject();
    CNaloObject(const CNaloObject& a_Other);
    CNaloObject& operator=(const CNaloObject&) { return *this; }
    virtual ~CNaloObject();

    // False only for a file-scope object whose constructor has not run yet.
    bool IsConstructed() const { return m_SerialNumber != 0; }
    int GetSerialNumber() const { return m_SerialNumber; }

    // Walks the live objects; unless a_Quiet, traces how many of each class
    // are alive. Always checks the walked count against the counters.
    static void MemReport(bool a_Quiet, const char* a_Title);

    // A readable name of the object's dynamic class.
    static std::string ClassNameOf(const CNaloObject& a_Object);

    static int GetLiveCount();

private:
    void Link();

    CNaloLinkedListNode<CNaloObject> m_Link;
    int m_SerialNumber;
};
