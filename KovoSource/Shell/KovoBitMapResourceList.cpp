/*
 * Keeps one group's frame handles in order, finding frames to remove by bitmap pointer and
 * range-checking indexed reads.
 */
#include "KovoBitMapResourceList.h"

#include "NaloAssert.h"

#include <algorithm>

CKovoBitMapResourceList::CKovoBitMapResourceList(const std::string& a_Name, const std::string& a_Source)
    : m_Name(a_Name), m_Source(a_Source)
{
}

void CKovoBitMapResourceList::RemoveHandle(const CNaloRCPointer<CKovoBitmap>& a_Bitmap)
{
    // Handles are equal when they point to the same bitmap; a bitmap not in the group leaves it
    // unchanged.
    const auto it = std::find_if(m_Handles.begin(), m_Handles.end(),
                                 [&](const CNaloRCPointer<CKovoBitmap>& e) { return e.Get() == a_Bitmap.Get(); });
    if (it != m_Handles.end())
        m_Handles.erase(it);
}

CNaloRCPointer<CKovoBitmap> CKovoBitMapResourceList::GetHandle(int a_Index) const
{
    NALO_ASSERT_TEXT((a_Index >= 0) && (a_Index < GetCount()), "(a_Index>=0)&&(a_Index<m_Handles.Count())",
                     "Illegal FrameIndex");
    return m_Handles[static_cast<size_t>(a_Index)];
}
