// What the level effects ask of a decal game object (CKovoDecal implements
// it; KovoInstallEffectHooks puts its maker behind the seam): a flat picture
// at a point, facing a normal, that changes size and alpha over its short life.
#pragma once

#include "KovoEffectSeam.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <string>

class CKovoGO;
class CKovo3DBitmapFileName;

class IKovoDecal
{
public:
    virtual ~IKovoDecal() = default;
    // The decal as the game object that goes into a sub-level.
    virtual CKovoGO* GetGameObject() = 0;
    // The game object's slot 19 (the decal marks its position changed).
    virtual bool SetPosition(const Vec3d& a_Position) = 0;
    // Normalised by the decal.
    virtual void SetNormal(const Vec3d& a_Normal) = 0;
    virtual void SetSize(float a_Width, float a_Height) = 0;
    virtual void SetColorAlpha(float a_Alpha) = 0;
    virtual void SetLifeTime(int32_t a_LifeTime) = 0;
    virtual void SetSizeTransition(float a_From, float a_To, int32_t a_Milliseconds) = 0;
    virtual void SetAlphaTransition(float a_From, float a_To, int32_t a_Milliseconds) = 0;
    virtual void SetBitmapFromFileName(const CKovo3DBitmapFileName& a_FileName) = 0;

    // Makes a decal of that name, not yet in a sub-level.
    using Maker = IKovoDecal* (*)(const std::string& a_Name);
    using Seam = CKovoEffectSeam<Maker>;
};
