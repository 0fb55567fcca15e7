// What the player asks of the world model it touches or stands on
// (CKovoModel implements it): the game object bound to the engine model and
// the model's velocity, which a player leaving it keeps. The world model's
// user data is the model's game object, as an engine actor's is.
#pragma once

#include "Engine/Vec3d.h"

class CKovoGO;
struct World_Model;

class IKovoModel
{
public:
    virtual ~IKovoModel() = default;
    // Units per second.
    virtual Vec3d GetVelocity() = 0;

    // The model bound to an engine world model, or null when none is bound
    // or its object is no model. Asserts "a_Model != 0".
    static IKovoModel* FromEngineModel(World_Model* a_Model);
    // The game object bound to an engine world model, or null.
    static CKovoGO* GameObjectOf(World_Model* a_Model);
};
