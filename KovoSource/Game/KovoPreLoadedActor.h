// The placeholder that keeps an actor definition loaded while its sub-level
// is entered: named "preloaded-" and the definition's name, parked far
// outside the world, never active.
#pragma once

#include "KovoGameObject.h"

#include "KovoActorDef.h"

#include "NaloRCPointer.h"

class CKovoPreLoadedActor : public CKovoGO
{
public:
    CKovoPreLoadedActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef);
    ~CKovoPreLoadedActor() override;

    const CNaloRCPointer<CKovoActorDef>& GetActorDef() const { return m_ActorDef; }

    Vec3d GetPosition() override { return m_Position; }
    bool SetPosition(const Vec3d& a_Position) override;

private:
    CNaloRCPointer<CKovoActorDef> m_ActorDef;
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
};
