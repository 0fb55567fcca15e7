// A sub-level's cache of its world's entities by class name: the first
// request for a class reads that class out of the engine world once, later
// requests get the same set until the world changes.
#pragma once

#include "KovoEntitySet.h"

#include "NaloSortedList.h"

#include <string>

struct geWorld;

class CKovoEntityList
{
public:
    CKovoEntityList();
    ~CKovoEntityList();

    CKovoEntityList(const CKovoEntityList&) = delete;
    CKovoEntityList& operator=(const CKovoEntityList&) = delete;

    // Another world drops every set read from the old one.
    void SetWorld(geWorld* a_World);
    geWorld* GetWorld() const { return m_World; }

    // Binary search by class name (case counts); null when not read yet.
    CKovoEntitySet* FindEntityList(const CEntityName& a_EntityName) const;
    // Reads the class out of the world (asserts "m_World != 0"). When the
    // name carries a record layout, the world's class is checked against it
    // first: records of another shape are reported and left out, so that no
    // caller reads them at offsets they do not have.
    CKovoEntitySet* CreateEntityList(const CEntityName& a_EntityName);
    // Found or created; never null.
    CKovoEntitySet* GetEntityList(const CEntityName& a_EntityName);

    int GetSetCount() const { return m_Sets.Count(); }

private:
    CNaloSortedList<CKovoEntitySet*, std::string> m_Sets;
    geWorld* m_World = nullptr;
};
