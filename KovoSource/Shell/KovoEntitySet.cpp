/*
 * Gives bounds-asserted access by index to the records a set has collected.
 */
#include "KovoEntitySet.h"

#include "NaloAssert.h"

void* CKovoEntitySet::GetEntity(int a_Index) const
{
    NALO_ASSERT_TEXT(a_Index >= 0 && a_Index < GetCount(), "a_Index>=0 && a_Index<Count()", std::string());
    return m_Entities[static_cast<size_t>(a_Index)];
}
