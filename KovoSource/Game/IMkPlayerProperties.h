// What the level script's natives ask of the hero's game properties
// (CMkPlayerProperties of the game layer implements it, beside the framework
// player's game properties): the respawn point.
#pragma once

#include "Engine/Vec3d.h"

class IMkPlayerProperties
{
public:
    virtual ~IMkPlayerProperties() = default;

    // The heading is a clock hour, 0 to 12.
    virtual void SetRespawnPoint(const Vec3d& a_Position, float a_Heading) = 0;
    virtual Vec3d GetRespawnPosition() = 0;
    virtual float GetRespawnAngle() = 0;
};
