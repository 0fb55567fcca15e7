// Maps host objects to the 32-bit handles that script values carry; handle 0
// is never handed out, so it can serve as the NIL handle.
#pragma once

#include "NSVnt.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CNSHandleTable
{
public:
    // The object's handle, made on first use; a null object gives handle 0.
    NSHandle Add(void* a_Object);
    // The object behind a handle, or null for 0, unknown or removed handles.
    void* Get(NSHandle a_Handle) const;
    // Forgets the object (when it dies); its handle then yields null.
    void Remove(void* a_Object);
    int32_t Count() const { return static_cast<int32_t>(m_Handles.size()); }

private:
    std::vector<void*> m_Objects;  // index = handle - 1
    std::unordered_map<void*, uint32_t> m_Handles;
};
