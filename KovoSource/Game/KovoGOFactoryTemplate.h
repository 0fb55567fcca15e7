// The two factory shapes of the game layer: over a game-object class T and
// its entity record type E. T names its entity class with a CEntityName and
// has a static CreateFromEntity, with the way-point system (the walking
// enemies) or without.
#pragma once

#include "KovoGOFactory.h"

template <class T, class E>
class CKovoGOFactoryTemplate : public CKovoGOFactory
{
public:
    explicit CKovoGOFactoryTemplate(const CEntityName& a_EntityName) : CKovoGOFactory(a_EntityName) {}

    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void* a_Entity) override
    {
        return T::CreateFromEntity(static_cast<E*>(a_Entity));
    }
};

template <class T, class E>
class CKovoGOFactoryTemplateWP : public CKovoGOFactory
{
public:
    explicit CKovoGOFactoryTemplateWP(const CEntityName& a_EntityName) : CKovoGOFactory(a_EntityName) {}

    CKovoGO* CreateFromEntity(CKovoWayPointSystem* a_WayPointSystem, void* a_Entity) override
    {
        return T::CreateFromEntity(a_WayPointSystem, static_cast<E*>(a_Entity));
    }
};
