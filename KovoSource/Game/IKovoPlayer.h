// What the level script's natives ask of the framework player (CKovoPlayer
// implements it, beside being the sub-level's player game object): its
// communicator and game properties, its eye height, placing and respawning.
#pragma once

#include "Engine/Vec3d.h"

class IKovoPlayerGameProperties;
class IKovoTextCommunicator;

class IKovoPlayer
{
public:
    virtual ~IKovoPlayer() = default;

    // Never null: they assert "m_Communicator != 0" and "m_GameProperties != 0"
    // when missing.
    virtual IKovoTextCommunicator* GetCommunicator() const = 0;
    virtual IKovoPlayerGameProperties* GetGameProperties() const = 0;
    // The position with its y raised by the player's eye height.
    virtual Vec3d AddEyeHeight(const Vec3d& a_Position) const = 0;
    // Current and previous position, and the view turned to the heading.
    virtual void PlaceAt(const Vec3d& a_Position, float a_Heading) = 0;
    // Placed at the position raised by the eye height, alive and healed.
    virtual void Respawn(const Vec3d& a_Position, float a_Heading) = 0;
};
