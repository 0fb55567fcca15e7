// What the level effects ask of a dynamic light (CKovoLight implements it and
// installs its maker): a short-lived light at a point whose radius and
// colour run through interpolated functions.
#pragma once

#include "KovoEffectSeam.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

class CKovoGO;

// The description a light is made from, as the DynamicLight entity gives it.
struct KovoLightDescription
{
    Vec3d Origin = {0.0f, 0.0f, 0.0f};
    float RadiusA = 50.0f;
    float RadiusZ = 300.0f;
    int32_t RadiusFunctionType = 1;
    std::string RadiusFunction = "az";
    float RadiusFunctionTime = 0.0f;
    float ColorA[4] = {155.0f, 155.0f, 155.0f, 255.0f};
    float ColorZ[4] = {55.0f, 55.0f, 55.0f, 255.0f};
    int32_t ColorFunctionType = 1;
    std::string ColorFunction = "az";
    float ColorFunctionTime = 0.0f;
    bool RotateWithModel = false;
    bool CastShadow = false;
    bool ActiveAtStart = true;
};

class IKovoLight
{
public:
    virtual ~IKovoLight() = default;
    // The light as the game object that goes into a sub-level.
    virtual CKovoGO* GetGameObject() = 0;
    // Asserts "(a_LifeTime == KOVOTIME_NONE ) || ( a_LifeTime >= 0 )".
    virtual void SetLifeTime(int32_t a_LifeTime) = 0;
    // The light's position (its origin is in the description).
    virtual bool SetPosition(const Vec3d& a_Position) = 0;
    // The colour it shows before its colour function runs.
    virtual void SetColor(const float a_Color[4]) = 0;

    // Makes a light of that name from the description, not yet in a sub-level.
    using Maker = IKovoLight* (*)(const std::string& a_Name, const KovoLightDescription& a_Description);
    using Seam = CKovoEffectSeam<Maker>;
};
