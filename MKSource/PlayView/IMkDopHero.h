// What the follow camera reads of the hero every frame: where it stands, how
// tall it is, where it heads, whether the player steers it and what its body
// does. The hero implements it; the camera holds it without owning it.
#pragma once

#include "Engine/Vec3d.h"

#include <cstdint>

class CKovoGO;

class IMkDopHero
{
public:
    virtual ~IMkDopHero() = default;

    // The eye position of the hero.
    virtual Vec3d GetDopHeroPosition() = 0;
    // The hero's collision box relative to its position.
    virtual void GetDopHeroBox(Vec3d& a_Min, Vec3d& a_Max) = 0;
    // The heading in radians: 0 along +X, pi/2 along -Z.
    virtual float GetDopHeroHeading() = 0;
    // The body's position; the hero's own position while it has none.
    virtual Vec3d GetDopActorPosition() = 0;
    // The body, which the view tests see through; null while there is none.
    virtual CKovoGO* GetDopActor() = 0;
    // This frame's movement wish: whether a movement key is held and the
    // vector (x sideways, z +1 backwards).
    virtual bool IsDopKeyHeld() = 0;
    virtual Vec3d GetDopMovement() = 0;
    virtual bool IsDopInputEnabled() = 0;
    virtual bool IsDopInputHeldByCamera() = 0;
    // The animation state; 15 while a shot is under way.
    virtual int32_t GetDopAnimState() = 0;
};
