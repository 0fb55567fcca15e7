// Every actor definition loaded during the run, sorted by name (with case),
// each loaded on its first request and kept until the manager ends, when
// nobody else may still hold one.
#pragma once

#include "IKovoEngineActorDefMgr.h"
#include "KovoActorDef.h"

#include "NaloRCPointer.h"
#include "NaloSortedList.h"

#include <string>

class CKovoActorDefMgr : public IKovoEngineActorDefMgr
{
public:
    CKovoActorDefMgr();
    ~CKovoActorDefMgr() override;

    // Loads and inserts one definition; null when its file cannot be opened.
    CNaloRCPointer<CKovoActorDef> AddActorDefFromFile(const std::string& a_Name);
    // From the list, loaded on demand; null only when the file cannot be opened.
    CNaloRCPointer<CKovoActorDef> FindActorDef(const std::string& a_Name);
    // FindActorDef, asserting "result.IsNotNull()".
    CNaloRCPointer<CKovoActorDef> GetActorDef(const std::string& a_Name);
    bool HasActorDef(const std::string& a_Name) const { return m_ActorDefs.Exists(a_Name); }

    int GetNumActorDefs() const { return m_ActorDefs.Count(); }
    // Drops the definitions nobody else holds, so the next request reads
    // the file again; returns how many went.
    int RemoveUnused();
    CNaloRCPointer<CKovoActorDef> GetActorDef(int a_Index) const { return m_ActorDefs[a_Index]; }

private:
    CNaloSortedList<CNaloRCPointer<CKovoActorDef>, std::string> m_ActorDefs;
};
