/*
 * Keeps every loaded actor definition in a list sorted by name. FindActorDef searches the list and
 * otherwise reads the file. GetActorDef turns a missing or unreadable file into a data error.
 * RemoveUnused and the destructor treat a use count of 1 as meaning only the list still holds the
 * definition.
 */
#include "KovoActorDefMgr.h"

#include "KovoCompareKeys.h"
#include "KovoLoadUpdater.h"

#include "NaloAssert.h"
#include "NaloDataError.h"
#include "NaloFormat.h"
#include "NaloTraceScope.h"

CKovoActorDefMgr::CKovoActorDefMgr() : m_ActorDefs(CompareKeyWithActorDefName<CKovoActorDef>)
{
}

CKovoActorDefMgr::~CKovoActorDefMgr()
{
    NALO_TRACE_SCOPE();
    // Each definition still held is reported; a destructor must not throw,
    // so the failed check ends here and the others are still looked at.
    for (int i = 0; i < m_ActorDefs.Count(); ++i)
        try
        {
            NALO_ASSERT_TEXT(m_ActorDefs[i]->GetUseCount() == 1, "m_ActorDefs[ i ]->GetUseCount()==1",
                             NaloFormat("actor-definition %s is still in use", m_ActorDefs[i]->GetName().c_str()));
        }
        catch (...)
        {
        }
    m_ActorDefs.DeleteAll();
}

int CKovoActorDefMgr::RemoveUnused()
{
    int removed = 0;
    // Walks backwards so that removing entry i does not shift the entries still to be visited.
    for (int i = m_ActorDefs.Count() - 1; i >= 0; --i)
        if (m_ActorDefs[i]->GetUseCount() == 1)
        {
            m_ActorDefs.RemoveAt(i);
            ++removed;
        }
    return removed;
}

CNaloRCPointer<CKovoActorDef> CKovoActorDefMgr::AddActorDefFromFile(const std::string& a_Name)
{
    NALO_TRACE_SCOPE();
    CKovoLoadUpdater step(NaloFormat("CKovoActorDefMgr::AddActorDefFromFile( %s )", a_Name.c_str()));
    CNaloRCPointer<CKovoActorDef> result(CKovoActorDef::CreateFromFile(a_Name));
    // A file that opened but that the engine could not read is still inserted, so it is not opened
    // again; GetActorDef rejects it through HasDefinition.
    if (result.IsNotNull())
        m_ActorDefs.Insert(result->GetName(), result);
    return result;
}

CNaloRCPointer<CKovoActorDef> CKovoActorDefMgr::FindActorDef(const std::string& a_Name)
{
    NALO_TRACE_SCOPE();
    bool found = false;
    const int index = m_ActorDefs.FindIndex(a_Name, found);
    if (found)
        return m_ActorDefs[index];
    return AddActorDefFromFile(a_Name);
}

CNaloRCPointer<CKovoActorDef> CKovoActorDefMgr::GetActorDef(const std::string& a_Name)
{
    CNaloRCPointer<CKovoActorDef> result = FindActorDef(a_Name);
    // The run cannot make this actor: it ends in order, naming the file.
    if (result.IsNull())
        throw CNaloDataError(NaloFormat("Actor %s cannot be loaded: the file is missing", a_Name.c_str()));
    // A null result means the file could not be opened; a non-null one without an engine
    // definition means the file was read but was damaged.
    if (!result->HasDefinition())
        throw CNaloDataError(NaloFormat("Actor %s cannot be loaded: the file is damaged", a_Name.c_str()));
    return result;
}
