// The table between host objects and script object handles.
#include "NSHandleTable.h"

#include <stdexcept>

NSHandle CNSHandleTable::Add(void* a_Object)
{
    if (!a_Object)
        return NSHandle{0};
    auto found = m_Handles.find(a_Object);
    if (found != m_Handles.end())
        return static_cast<NSHandle>(found->second);
    // Handles are not reused, so a stale handle never reaches a newer object.
    if (m_Objects.size() >= UINT32_MAX)
        throw std::length_error("CNSHandleTable: out of handles");
    m_Objects.push_back(a_Object);
    const uint32_t handle = static_cast<uint32_t>(m_Objects.size());
    m_Handles.emplace(a_Object, handle);
    return static_cast<NSHandle>(handle);
}

void* CNSHandleTable::Get(NSHandle a_Handle) const
{
    const uint32_t handle = static_cast<uint32_t>(a_Handle);
    if (handle == 0 || handle > m_Objects.size())
        return nullptr;
    return m_Objects[handle - 1];
}

void CNSHandleTable::Remove(void* a_Object)
{
    auto found = m_Handles.find(a_Object);
    if (found == m_Handles.end())
        return;
    m_Objects[found->second - 1] = nullptr;
    m_Handles.erase(found);
}
