// What the planetoids ask of the textured ribbon trail that follows each of
// them (CKovoEffectTexturedTrail implements it; KovoInstallEffectHooks puts
// its maker behind the seam). The
// trail is owned by the object it follows, not a game object: its owner
// hands it the sub-level changes, frame calls and render calls.
#pragma once

#include "KovoBitmap.h"
#include "KovoEffectSeam.h"

#include "NaloRCPointer.h"

#include "Engine/Engine.h"
#include "Engine/Vec3d.h"

#include <cstdint>
#include <memory>
#include <string>

class CKovoSubLevel;

class IKovoEffectTexturedTrail
{
public:
    // Until a maker is installed the seam makes none: things then go
    // without trails.
    using Maker = std::unique_ptr<IKovoEffectTexturedTrail> (*)(const std::string& a_Name);
    using Seam = CKovoEffectSeam<Maker>;

    virtual ~IKovoEffectTexturedTrail() = default;

    // Colour 0..255.
    virtual void SetColor(const geRGBA& a_Color) = 0;
    // World units.
    virtual void SetWidth(float a_Width) = 0;
    // World units between two trail points.
    virtual void SetPointDistance(float a_Distance) = 0;
    virtual void SetFadeOutTime(int32_t a_Milliseconds) = 0;
    // 0..255.
    virtual void SetAlphaFactor(float a_AlphaFactor) = 0;
    virtual void SetBitmap(const CNaloRCPointer<CKovoBitmap>& a_Bitmap) = 0;
    // The followed point moved from a_Previous to a_Position.
    virtual void DoOnFrameCall(int32_t a_Now, int32_t a_Step, const Vec3d& a_Previous, const Vec3d& a_Position) = 0;
    // Must come before the first frame call or render.
    virtual void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) = 0;
    virtual bool TestSubLevel() const = 0;
    virtual void DoOnRender() = 0;
};
