// What the level objects ask of the framework's explosion (CKovoExplosionA):
// one explosion made with these values and added to a sub-level. Without
// an installed maker the framework's CKovoExplosionA is made; tests (and a
// game with explosions of its own) install another.
#pragma once

#include "Engine/Vec3d.h"
#include "NaloRCPointer.h"

#include <cstdint>
#include <utility>
#include <vector>

class CKovoSoundFileName;
class CKovoSubLevel;

struct CKovoExplosionAValues
{
    Vec3d m_Position = {0.0f, 0.0f, 0.0f};
    // Applied to the explosion's sprite scale.
    float m_SpriteScaleFactor = 1.0f;
    float m_SizePercentage = 25.0f;
    float m_DamagePercentage = 25.0f;
    // ms before the explosion's first frame call.
    int32_t m_StartDelay = 0;
    bool m_Electric = false;
    bool m_SmokeOnly = false;
    // 1 fire, 2 green.
    int32_t m_Type = 1;
    // Sound files (kept by their owners for the run) and their delays in seconds.
    std::vector<std::pair<const CKovoSoundFileName*, float>> m_Sounds;
};

class IKovoExplosionA
{
public:
    virtual ~IKovoExplosionA() = default;
    // Made active, placed and added to a_SubLevel.
    virtual void CreateExplosion(const CKovoExplosionAValues& a_Values, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) = 0;

    // Null uninstalls.
    static void Install(IKovoExplosionA* a_Maker);
    static IKovoExplosionA* Get();
    // Through the installed maker, else as a CKovoExplosionA.
    static void Create(const CKovoExplosionAValues& a_Values, const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
};
