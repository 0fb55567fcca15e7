// One planetoid of a planetoid effect: a corona (a game object of the
// sub-level and a child of the effect) with its own velocity, attraction,
// fade-out time and optional trail.
#pragma once

#include "IKovoEffectTexturedTrail.h"
#include "KovoLifeTime.h"

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"

#include <memory>

class CKovoEffectCorona;
class CKovoGO;
class CKovoSubLevel;

class CKovoCoronaPlanetoid : public CNaloObject
{
public:
    explicit CKovoCoronaPlanetoid(CKovoEffectCorona* a_Corona);
    // Deletes the trail; the corona belongs to its sub-level.
    ~CKovoCoronaPlanetoid() override;

    CKovoCoronaPlanetoid(const CKovoCoronaPlanetoid&) = delete;
    CKovoCoronaPlanetoid& operator=(const CKovoCoronaPlanetoid&) = delete;

    // The corona while it lives, else null (the planetoid is dead).
    CKovoEffectCorona* GetCorona() const;
    bool IsAlive() const { return m_CoronaLink != nullptr; }
    // Where the parent-and-child links clear the corona when it is deleted.
    CKovoGO** GetCoronaLink() { return &m_CoronaLink; }

    // The corona joins the new sub-level and is destroyed in the old one;
    // the trail hears the same change.
    void OnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New);

    bool HasTrail() const { return m_Trail != nullptr; }
    // Asserts "m_Trail!=0".
    IKovoEffectTexturedTrail& GetTrail() const;
    void SetTrail(std::unique_ptr<IKovoEffectTexturedTrail> a_Trail) { m_Trail = std::move(a_Trail); }

    Vec3d m_Velocity{0.0f, 0.0f, 0.0f};
    float m_Attraction = 0.0f;
    CKovoLifeTime m_LifeTime{KOVOTIME_NONE};

private:
    CKovoEffectCorona* m_Corona;
    CKovoGO* m_CoronaLink;
    std::unique_ptr<IKovoEffectTexturedTrail> m_Trail;
};
