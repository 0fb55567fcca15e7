// The placeholder that keeps an actor definition loaded while its sub-level
// is entered: an actor named "preloaded-" and the definition's name, parked
// far outside the world, never active.
#pragma once

#include "IKovoPreLoadedActor.h"
#include "KovoActor.h"

class CKovoPreLoadedActor : public CKovoActor, public IKovoPreLoadedActor
{
public:
    CKovoPreLoadedActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef);
    ~CKovoPreLoadedActor() override;

    CNaloRCPointer<CKovoActorDef> GetPreloadedActorDef() const override { return GetActorDef(); }
    // It is the preload itself.
    CNaloRCPointer<CKovoActorDef> GetDefinitionToPreload() const override { return CNaloRCPointer<CKovoActorDef>(); }

    // Lets sub-levels make placeholders.
    static void InstallFactory();
};
