// The base of the factories that turn level entities of one entity class
// into game objects while a sub-level loads its world. The game keeps one
// factory per entity class, sorted by class name.
#pragma once

#include "EntityName.h"

#include "NaloRC.h"

class CKovoGO;
class CKovoWayPointSystem;

class CKovoGOFactory : public CNaloRC
{
public:
    explicit CKovoGOFactory(const CEntityName& a_EntityName) : m_EntityName(a_EntityName) {}
    ~CKovoGOFactory() override;

    // A new object outside any sub-level (the caller adds it), or null when
    // the entity gives none. a_Entity is the entity's typed record.
    virtual CKovoGO* CreateFromEntity(CKovoWayPointSystem* a_WayPointSystem, void* a_Entity) = 0;

    const CEntityName& GetEntityName() const { return m_EntityName; }

private:
    CEntityName m_EntityName;
};
