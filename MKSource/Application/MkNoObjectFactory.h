// The factory of an entity class whose game-object class the game has not
// got yet: the class keeps its place in the factory list (and so in the
// order of the factory pass), and its entities make no objects.
#pragma once

#include "KovoGOFactory.h"

class CMkNoObjectFactory : public CKovoGOFactory
{
public:
    explicit CMkNoObjectFactory(const CEntityName& a_EntityName) : CKovoGOFactory(a_EntityName) {}
    ~CMkNoObjectFactory() override;

    CKovoGO* CreateFromEntity(CKovoWayPointSystem*, void*) override { return nullptr; }
};
