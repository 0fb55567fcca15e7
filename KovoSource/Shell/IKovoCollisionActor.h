// What the box and collision queries ask of the game object that an engine
// actor belongs to (CKovoActor implements it): the actor flags it was added
// to the world with and its engine actor. The engine actor's user data is
// that game object.
#pragma once

#include <cstdint>

struct geActor;
class CKovoGO;

class IKovoCollisionActor
{
public:
    virtual ~IKovoCollisionActor() = default;
    virtual uint32_t GetActorFlags() const = 0;
    // Null when the object has no engine actor (yet).
    virtual geActor* GetEngineActor() const = 0;
};

// CKovoActor::FromEngineActor: the game object kept as the actor's user
// data; asserts "a_Actor != 0" and "userData != 0".
CKovoGO* KovoGameObjectFromEngineActor(geActor* a_Actor);
// The game object's actor side, or null for an object that is no actor.
IKovoCollisionActor* KovoCollisionActorOf(CKovoGO* a_GameObject);
// Whether an actor the engine offers may collide: its object is an actor
// added with the collide flag. Otherwise the check "collision detected when
// not allowed" fails (reported) and the actor is refused.
bool KovoActorMayCollide(CKovoGO* a_GameObject);
