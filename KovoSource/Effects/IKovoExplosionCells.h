// What the explosion's recipe asks of the animation cells that act on the
// world around it (each class implements its interface and installs its
// maker): a shockwave ring, radius damage, a flash of dynamic light, smoke
// and debris particles, and spark-trailing path particles. The recipe fills
// a description and hands the made cell to the explosion's timeline.
#pragma once

#include "IKovoLight.h"
#include "KovoEffectSeam.h"

#include "Engine/Vec3d.h"

#include <cstdint>
#include <memory>
#include <string>

class CKovoAnimationCell;
class CKovoBitmapFileName;
class CKovoGOFilter;

// Timing of a cell (CKovoAnimationCell::SetTiming); no repeat delay and no
// life by default.
struct KovoCellTiming
{
    int32_t RepeatDelay = -1;
    int32_t LifeTime = 0;
};

// CKovoShockwaveCell: an expanding, fading ring around its target.
struct KovoShockwaveCellDescription
{
    int32_t StartTime = 0;
    std::string Target;
    const CKovoBitmapFileName* BitmapFileName = nullptr;
    int32_t WaveLifeTime = 1500;
    float SizeAtStart = 0.1f;
    float SizeAtEnd = 1.0f;
    float AlphaAtStart = 255.0f;
    float AlphaAtEnd = 0.0f;
    KovoCellTiming Timing;
};
class IKovoShockwaveCell
{
public:
    using Maker = CKovoAnimationCell* (*)(const KovoShockwaveCellDescription& a_Description);
    using Seam = CKovoEffectSeam<Maker>;
};

// CKovoDamageCell: damage per second falling off with distance from its
// target, for as long as it acts.
struct KovoDamageCellDescription
{
    int32_t StartTime = 0;
    std::string Target;
    float DamagePerSecond = 0.0f;
    int32_t Radius = 0;
    // Owned by the description until the maker takes it.
    std::unique_ptr<CKovoGOFilter> Filter;
    KovoCellTiming Timing;
};
class IKovoDamageCell
{
public:
    // The maker takes the filter out of the description.
    using Maker = CKovoAnimationCell* (*)(KovoDamageCellDescription& a_Description);
    using Seam = CKovoEffectSeam<Maker>;
};

// CKovoCreateLightCell: makes a short-lived dynamic light at its target.
struct KovoCreateLightCellDescription
{
    int32_t StartTime = 0;
    std::string Target;
    int32_t LightLifeTime = 1000;
    // SetColor, SetRadiusFunction and the rest fill the light record.
    KovoLightDescription Light;
    KovoCellTiming Timing;
};
class IKovoCreateLightCell
{
public:
    using Maker = CKovoAnimationCell* (*)(const KovoCreateLightCellDescription& a_Description);
    using Seam = CKovoEffectSeam<Maker>;
};

// CKovoRubbleCell: throws sprite particles out of its target each time it acts.
struct KovoRubbleCellDescription
{
    int32_t StartTime = 0;
    std::string Target;
    Vec3d Origin = {0.0f, 0.0f, 0.0f};
    const CKovoBitmapFileName* BitmapFileName = nullptr;
    Vec3d Direction = {0.0f, 1.0f, 0.0f};
    int32_t LifeMinimum = 1000;
    int32_t LifeMaximum = 1500;
    float ScaleMinimum = 0.01f;
    float ScaleMaximum = 0.02f;
    float SizeAtStart = 100.0f;
    float SizeAtEnd = 100.0f;
    float AlphaAtStart = 100.0f;
    float AlphaAtEnd = 100.0f;
    float Gravity = 9.8f;
    float SpeedMinimum = 100.0f;
    float SpeedMaximum = 150.0f;
    int32_t CountMinimum = 1;
    int32_t CountMaximum = 1;
    Vec3d OffsetMinimum = {0.0f, 0.0f, 0.0f};
    Vec3d OffsetMaximum = {0.0f, 0.0f, 0.0f};
    KovoCellTiming Timing;
};
class IKovoRubbleCell
{
public:
    using Maker = CKovoAnimationCell* (*)(const KovoRubbleCellDescription& a_Description);
    using Seam = CKovoEffectSeam<Maker>;
};

// CKovoSparkGeneratorGeneratorCell: launches a spark-trailing path particle
// from its target each time it acts.
struct KovoSparkGeneratorGeneratorCellDescription
{
    int32_t StartTime = 0;
    std::string Target;
    Vec3d Velocity = {0.0f, 0.0f, 0.0f};
    float PathGravity = 9.8f;
    KovoCellTiming Timing;
};
class IKovoSparkGeneratorGeneratorCell
{
public:
    using Maker = CKovoAnimationCell* (*)(const KovoSparkGeneratorGeneratorCellDescription& a_Description);
    using Seam = CKovoEffectSeam<Maker>;
};
