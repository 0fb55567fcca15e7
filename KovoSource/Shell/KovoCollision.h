// A reusable query: does the segment from one point to another, optionally
// swept with a box, hit anything in a sub-level, and what. Built on the
// stack, switched to what should count (solid contents, world models,
// actors, the player's box), given actors and models to pass through and
// optional filters, then checked; each check starts from fresh results.
#pragma once

#include "NaloObject.h"
#include "NaloRCPointer.h"

#include "Engine/Vec3d.h"
#include "World/Trace.h"

#include <cstdint>
#include <functional>
#include <vector>

class CKovoGO;
class CKovoModel;
class CKovoSubLevel;

// CKovoModel::FromEngineModel: the model object kept as the world model's
// user data (null when none); asserts "a_Model != 0".
CKovoModel* KovoModelFromEngineModel(World_Model* a_Model);

class CKovoCollision : public CNaloObject
{
public:
    using ActorFilter = std::function<bool(CKovoGO* a_Actor, CKovoCollision& a_Query)>;
    using ModelFilter = std::function<bool(CKovoModel* a_Model, CKovoCollision& a_Query)>;

    explicit CKovoCollision(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel);
    ~CKovoCollision() override;

    void AddIgnoredActor(CKovoGO* a_Actor);
    void AddIgnoredModel(CKovoModel* a_Model);
    bool IsIgnoredActor(CKovoGO* a_Actor) const;
    bool IsIgnoredModel(CKovoModel* a_Model) const;

    bool Check(const Vec3d& a_Start, const Vec3d& a_End);
    // Whether the point lies in solid space of the world or a world model: a
    // segment that starts there meets no wall (the engine counts no hit).
    bool IsInSolid(const Vec3d& a_Point) const;

    CKovoGO* GetHitActor() const { return m_HitActor; }
    CKovoModel* GetHitModel() const { return m_HitModel; }

    // What counts; set before Check.
    bool m_TestActors = false;
    bool m_TestModels = true;
    bool m_Contents1 = true;
    bool m_Contents64 = true;
    bool m_Contents2 = true;
    bool m_Contents4 = false;
    bool m_TestPlayer = false;
    int32_t m_UserFlagMask = -1;
    CNaloRCPointer<CKovoSubLevel> m_SubLevel;
    Vec3d m_Start = {0.0f, 0.0f, 0.0f};
    Vec3d m_End = {0.0f, 0.0f, 0.0f};
    // A zero corner counts as absent: both must be given for a box sweep.
    Vec3d m_BoxMin = {0.0f, 0.0f, 0.0f};
    Vec3d m_BoxMax = {0.0f, 0.0f, 0.0f};
    ActorFilter m_ActorFilter;
    ModelFilter m_ModelFilter;
    float m_ImpactOffset = 0.0f;

    // Results of the last check.
    geCollisionInfo m_Collision = {};
    bool m_Hit = false;
    Vec3d m_ImpactPoint = {0.0f, 0.0f, 0.0f};
    Vec3d m_OffsetImpactPoint = {0.0f, 0.0f, 0.0f};
    float m_Fraction = 1.0f;
    bool m_HitPlayer = false;

private:
    static int FilterCallback(World_Model* a_Model, geActor* a_Actor, void* a_Context);
    void CheckPlayer(bool a_WorldHit);

    CKovoGO* m_HitActor = nullptr;
    CKovoModel* m_HitModel = nullptr;
    std::vector<CKovoGO*> m_IgnoredActors;
    std::vector<CKovoModel*> m_IgnoredModels;
};
