// The placeholder that keeps an actor definition loaded while its sub-level
// is entered, as the sub-level sees it (CKovoPreLoadedActor, an actor, is
// it and installs its maker).
#pragma once

#include "KovoActorDef.h"

#include "NaloRCPointer.h"

#include <string>

class CKovoGO;

class IKovoPreLoadedActor
{
public:
    virtual ~IKovoPreLoadedActor() = default;
    virtual CNaloRCPointer<CKovoActorDef> GetPreloadedActorDef() const = 0;
};

// Makes a placeholder of that name holding the definition; null puts the
// default back, which makes none.
using KovoPreLoadedActorFactory = CKovoGO* (*)(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef);
void SetKovoPreLoadedActorFactory(KovoPreLoadedActorFactory a_Factory);
CKovoGO* KovoCreatePreLoadedActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef);
