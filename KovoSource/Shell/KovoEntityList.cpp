/*
 * Keeps one CKovoEntitySet per class name, in a list sorted by name, for the world given to
 * SetWorld. GetEntityList looks the name up and, on a miss, builds the set from the engine world.
 * The build inserts the empty set first, then checks the world's class against the name's record
 * layout. Only when the layout matches does it add each entity's user-data record, in the engine's
 * order. Changing the world deletes every set, and so does destruction.
 */
#include "KovoEntityList.h"

#include "KovoCompareKeys.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloReportError.h"

#include "Entities/Entity.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

// The list orders and searches its sets by name through CompareKeyWithEntitySetName.
CKovoEntityList::CKovoEntityList() : m_Sets(CompareKeyWithEntitySetName<CKovoEntitySet>)
{
}

CKovoEntityList::~CKovoEntityList()
{
    // The list owns the sets, so pointers that GetEntityList handed out end here.
    m_Sets.DeleteAll();
}

void CKovoEntityList::SetWorld(geWorld* a_World)
{
    // Setting the same world keeps the sets, so pointers already handed out stay valid.
    if (a_World == m_World)
        return;
    m_Sets.DeleteAll();
    m_World = a_World;
}

CKovoEntitySet* CKovoEntityList::FindEntityList(const CEntityName& a_EntityName) const
{
    bool found = false;
    const int index = m_Sets.FindIndex(a_EntityName.GetName(), found);
    return found ? m_Sets[index] : nullptr;
}

namespace
{
// Whether the world's class has the fields of the record where the record
// has them; a class with no entities has nothing to check.
bool LayoutMatches(geEntitySet* a_Set, const CEntityName& a_EntityName)
{
    // There is nothing to check without a layout, without an engine class of that name, or with a
    // class that has no entity.
    const CEntityLayout* layout = a_EntityName.GetLayout();
    if (layout == nullptr || a_Set == nullptr || geEntitySet_GetNextEntity(a_Set, nullptr) == nullptr)
        return true;
    // Field by field, so that the report names the one that differs.
    const char* className = a_EntityName.GetName().c_str();
    const char* mismatch = nullptr;
    // Stops at the first field that fails. The size check below runs only when every field passed.
    for (int32_t i = 0; i < layout->FieldCount && mismatch == nullptr; ++i)
        if (!geEntitySet_CheckClassLayout(a_Set, className, &layout->Fields[i], 1, 0))
            mismatch = layout->Fields[i].Name;
    // Passing no fields with the record size checks the size alone.
    if (mismatch == nullptr && !geEntitySet_CheckClassLayout(a_Set, className, nullptr, 0, layout->RecordSize))
        mismatch = "(the record's size)";
    if (mismatch == nullptr)
        return true;
    NaloReportErrorAt(__FILE__, __LINE__,
                      NaloFormat("The world's entities of class %s do not have the fields the game reads "
                                 "(field %s differs); they are left out",
                                 className, mismatch));
    return false;
}
} // namespace

CKovoEntitySet* CKovoEntityList::CreateEntityList(const CEntityName& a_EntityName)
{
    NALO_ASSERT(m_World != 0);
    // Inserted before the check, so a class that does not match still gets an empty set, and later
    // requests find it instead of reporting again.
    CKovoEntitySet* result = new CKovoEntitySet(a_EntityName);
    m_Sets.Insert(a_EntityName.GetName(), result);

    geEntitySet* engineSet = geWorld_GetEntitySet(m_World, a_EntityName.GetName().c_str());
    if (!LayoutMatches(engineSet, a_EntityName))
        return result;
    // A class the world lacks yields an empty set.
    if (engineSet != nullptr)
        for (geEntity* entity = geEntitySet_GetNextEntity(engineSet, nullptr); entity != nullptr;
             entity = geEntitySet_GetNextEntity(engineSet, entity))
        {
            // An entity of a class without type has no record to read.
            if (void* record = geEntity_GetUserData(entity))
                result->AddEntity(record);
        }
    return result;
}

CKovoEntitySet* CKovoEntityList::GetEntityList(const CEntityName& a_EntityName)
{
    CKovoEntitySet* result = FindEntityList(a_EntityName);
    if (result != nullptr)
        return result;
    result = CreateEntityList(a_EntityName);
    NALO_ASSERT(result);
    NALO_ASSERT_TEXT(FindEntityList(a_EntityName) == result, "FindEntityList(a_EntityName) == result",
                     NaloFormat("EntityName =[%s]", a_EntityName.GetName().c_str()));
    return result;
}
