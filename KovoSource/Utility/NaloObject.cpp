// The live-object list, its counters and the memory report.
#include "NaloObject.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <vector>

namespace
{
// Created on first use and never freed: objects may be constructed during
// static initialisation and destroyed after the program entry has returned.
CNaloLinkedList<CNaloObject>* MODULE_NaloObjectList = nullptr;
// Set while the list is being changed or walked; a CNaloObject made or destroyed meanwhile trips
// the checks in Link, the destructor and MemReport.
bool MODULE_NaloObjectBusy = false;
// Pre-incremented, so the first object gets serial 1 and 0 is left for an object whose constructor
// has not run.
int MODULE_NaloObjectSerial = 0;
// Created minus deleted is the live count that MemReport checks its walk against; for example, 10
// created and 4 destroyed leave 6.
int MODULE_NaloObjectCounterCreated = 0;
int MODULE_NaloObjectCounterDeleted = 0;

// Sets the busy flag and puts the old state back on every way out.
struct BusyGuard
{
    // Nested guards restore in reverse order, so an inner guard leaves the flag set for the outer
    // one.
    BusyGuard() : m_Old(MODULE_NaloObjectBusy) { MODULE_NaloObjectBusy = true; }
    ~BusyGuard() { MODULE_NaloObjectBusy = m_Old; }
    bool m_Old;
};
} // namespace

CNaloObject::CNaloObject() : m_SerialNumber(++MODULE_NaloObjectSerial)
{
    Link();
}

// A copy takes a fresh serial and its own link, and nothing of the source's list entry is shared,
// so both objects are in the list once each.
CNaloObject::CNaloObject(const CNaloObject&) : m_SerialNumber(++MODULE_NaloObjectSerial)
{
    Link();
}

void CNaloObject::Link()
{
    NALO_ASSERT(! MODULE_NaloObjectBusy);
    BusyGuard busy;
    if (MODULE_NaloObjectList == nullptr)
        MODULE_NaloObjectList = new CNaloLinkedList<CNaloObject>;
    m_Link.m_Object = this;
    // New objects go to the head, so a walk from the head meets the newest first.
    MODULE_NaloObjectList->InsertAtHead(&m_Link);
    ++MODULE_NaloObjectCounterCreated;
}

CNaloObject::~CNaloObject()
{
    // A destructor must not throw: a failed check is reported, and the object
    // still leaves the list, so the list never keeps a dead object.
    if (MODULE_NaloObjectBusy)
    {
        try
        {
            NaloAssertFailed("! MODULE_NaloObjectBusy", __FILE__, __LINE__, std::string());
        }
        catch (...)
        {
        }
    }
    BusyGuard busy;
    try
    {
        // The list exists here, because this object's constructor created it when it was still
        // missing.
        MODULE_NaloObjectList->Remove(&m_Link);
    }
    catch (...)
    {
    }
    ++MODULE_NaloObjectCounterDeleted;
}

std::string CNaloObject::ClassNameOf(const CNaloObject& a_Object)
{
    const char* mangled = typeid(a_Object).name();
    int status = 0;
    // On success __cxa_demangle returns a malloc'd string and sets status to 0; otherwise the
    // mangled name is kept, and freeing a null result does nothing.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && readable != nullptr) ? readable : mangled;
    std::free(readable);
    return name;
}

int CNaloObject::GetLiveCount()
{
    return MODULE_NaloObjectCounterCreated - MODULE_NaloObjectCounterDeleted;
}

void CNaloObject::MemReport(bool a_Quiet, const char* a_Title)
{
    NALO_ASSERT(! MODULE_NaloObjectBusy);
    // Counted in quiet mode too, for the check after the walk.
    int compareCount = 0;
    std::vector<std::string> names;
    std::vector<std::string> classOf;
    {
        BusyGuard busy;
        // The last node whose class name was read, for the listing below if the walk throws.
        CNaloLinkedListNode<CNaloObject>* lastRead = nullptr;
        try
        {
            for (auto* node = MODULE_NaloObjectList ? MODULE_NaloObjectList->GetHead() : nullptr;
                 node != nullptr; node = node->m_Next)
            {
                ++compareCount;
                std::string name = ClassNameOf(*node->m_Object);
                lastRead = node;
                if (!a_Quiet)
                {
                    bool seen = false;
                    // names keeps each class once, in first-seen order; classOf gets one entry per
                    // object.
                    for (const std::string& n : names)
                        seen = seen || n == name;
                    if (!seen)
                        names.push_back(name);
                    classOf.push_back(name);
                }
            }
        }
        catch (...)
        {
            // Kept so the same exception can be rethrown after it is logged and the walked objects
            // are listed.
            const std::exception_ptr error = std::current_exception();
            try
            {
                throw;
            }
            catch (const std::exception& e)
            {
                NaloError(__FILE__, __LINE__,
                          NaloFormat("CNaloObject::MemReport( %s ): caught VC/RTL exception: %s",
                                     a_Title, e.what()[0] ? e.what() : "no info"));
            }
            catch (...)
            {
                NaloError(__FILE__, __LINE__,
                          NaloFormat("CNaloObject::MemReport( %s ): unknown exception", a_Title));
            }
            // Lists the walked objects from the last one read back along m_Prev, numbered -1, -2
            // and so on.
            int position = -1;
            for (auto* node = lastRead; node != nullptr; node = node->m_Prev, --position)
                NaloError(__FILE__, __LINE__,
                          NaloFormat("Object[ %d ][ %d ] == %s", node->m_Object->m_SerialNumber,
                                     position, ClassNameOf(*node->m_Object).c_str()));
            std::rethrow_exception(error);
        }
    }
    const int difference = MODULE_NaloObjectCounterCreated - MODULE_NaloObjectCounterDeleted;
    // Holds only if every living object is in the list once.
    NALO_ASSERT_MSG(compareCount==MODULE_NaloObjectCounterCreated - MODULE_NaloObjectCounterDeleted,
                    NaloFormat("%d <> %d (==%d - %d)", compareCount, difference,
                               MODULE_NaloObjectCounterCreated, MODULE_NaloObjectCounterDeleted));
    if (a_Quiet)
        return;
    // Traced after the walk: a sink may construct objects of its own.
    NaloTraceString("--------- MemReport: ");
    // Counts each distinct name's entries in classOf; for example, classOf A, B, A gives 2 of A, 1
    // of B and a total of 3.
    int total = 0;
    for (const std::string& name : names)
    {
        int count = 0;
        for (const std::string& c : classOf)
            count += c == name ? 1 : 0;
        total += count;
        NaloTrace("  %-4d object(s) of type %s still exist", count, name.c_str());
    }
    NaloTrace("Total of %d object(s) still exist", total);
    NaloTraceString("---------");
}
