/*
 * Runs a segment or swept-box query through the engine's world collision, then optionally against
 * the player's box, and turns the engine result into a fraction, impact points and the hit actor
 * or model. Check resets every result, builds the engine's collide flags and contents mask from
 * the public switches, and passes FilterCallback with the query itself as context when models or
 * actors are tested, so the ignore lists and the two filters judge each candidate. CheckPlayer
 * runs after the world test and starts its search distance at the world hit's distance. Results
 * hold until the next Check.
 */
#include "KovoCollision.h"

#include "IKovoCollisionActor.h"
#include "KovoGameObject.h"
#include "KovoSubLevel.h"
#include "KovoWorldMechanismsLink.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"

#include "World/World.h"

#include <algorithm>

namespace
{
bool IsZero(const Vec3d& a_V)
{
    return a_V.x == 0.0f && a_V.y == 0.0f && a_V.z == 0.0f;
}

float Distance(const Vec3d& a_A, const Vec3d& a_B)
{
    return Vec3d_Distance(&a_A, &a_B);
}
} // namespace

CKovoModel* KovoModelFromEngineModel(World_Model* a_Model)
{
    NALO_ASSERT(a_Model != 0);
    // The model object is whatever pointer was stored as the world model's user data, cast back; a
    // model without one gives null.
    return static_cast<CKovoModel*>(geWorld_GetModelUserData(a_Model));
}

CKovoCollision::CKovoCollision(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel) : m_SubLevel(a_SubLevel)
{
}

CKovoCollision::~CKovoCollision() = default;

void CKovoCollision::AddIgnoredActor(CKovoGO* a_Actor)
{
    if (!IsIgnoredActor(a_Actor))
        m_IgnoredActors.push_back(a_Actor);
}

void CKovoCollision::AddIgnoredModel(CKovoModel* a_Model)
{
    if (!IsIgnoredModel(a_Model))
        m_IgnoredModels.push_back(a_Model);
}

bool CKovoCollision::IsIgnoredActor(CKovoGO* a_Actor) const
{
    return std::find(m_IgnoredActors.begin(), m_IgnoredActors.end(), a_Actor) != m_IgnoredActors.end();
}

bool CKovoCollision::IsIgnoredModel(CKovoModel* a_Model) const
{
    return std::find(m_IgnoredModels.begin(), m_IgnoredModels.end(), a_Model) != m_IgnoredModels.end();
}

bool CKovoCollision::Check(const Vec3d& a_Start, const Vec3d& a_End)
{
    // Every result is cleared first, so a miss leaves nothing from the previous check behind.
    m_Collision = geCollisionInfo{};
    m_ImpactPoint = m_OffsetImpactPoint = Vec3d{0.0f, 0.0f, 0.0f};
    m_Hit = m_HitPlayer = false;
    m_HitActor = nullptr;
    m_HitModel = nullptr;
    m_Fraction = 1.0f;
    m_Start = a_Start;
    m_End = a_End;

    // Each switch adds its own flag, and 1 is added once when any contents switch is on; with the
    // defaults (models and contents 1, 2 and 64) the flags are GE_COLLIDE_MODELS + 1 and the mask
    // is 64|1|2 = 67.
    uint32_t collideFlags = 0;
    if (m_TestActors)
        collideFlags += GE_COLLIDE_ACTORS;
    if (m_TestModels)
        collideFlags += GE_COLLIDE_MODELS;
    if (m_Contents1 || m_Contents2 || m_Contents4 || m_Contents64)
        collideFlags += 1;
    uint32_t contents = 0;
    if (m_Contents64)
        contents |= 64;
    if (m_Contents4)
        contents |= 4;
    if (m_Contents1)
        contents |= 1;
    if (m_Contents2)
        contents |= 2;

    // With every switch off the engine is not asked at all, and only the player test below can
    // report a hit.
    if (m_TestActors || collideFlags != 0 || contents != 0)
    {
        NALO_ASSERT(m_SubLevel.IsNotNull());
        // The callback is passed only when models or actors are tested, since only then are there
        // candidates for the ignore lists and filters to judge.
        const bool filtered = m_TestModels || m_TestActors;
        m_Hit = geWorld_Collision(m_SubLevel->GetEngineWorld(), IsZero(m_BoxMin) ? nullptr : &m_BoxMin,
                                  IsZero(m_BoxMax) ? nullptr : &m_BoxMax, &a_Start, &a_End, contents, collideFlags,
                                  static_cast<uint32_t>(m_UserFlagMask), filtered ? FilterCallback : nullptr,
                                  filtered ? this : nullptr, &m_Collision) != 0;
    }
    // The player test comes after the world test so it can start from the world hit's distance.
    if (m_TestPlayer)
        CheckPlayer(m_Hit);

    if (m_Hit)
    {
        PlaneLineFraction(m_Collision, a_Start, a_End, m_Fraction);
        OffsetImpactPoint(m_Collision, 0.0f, m_ImpactPoint);
        // The offset point stays at zero when no offset is set.
        if (m_ImpactOffset != 0.0f)
            OffsetImpactPoint(m_Collision, m_ImpactOffset, m_OffsetImpactPoint);
        if (m_Collision.Actor != nullptr)
            m_HitActor = KovoGameObjectFromEngineActor(m_Collision.Actor);
        if (m_Collision.Model != nullptr)
            m_HitModel = KovoModelFromEngineModel(m_Collision.Model);
    }
    return m_Hit;
}

bool CKovoCollision::IsInSolid(const Vec3d& a_Point) const
{
    NALO_ASSERT(m_SubLevel.IsNotNull());
    // A zero-size box at the point asks the engine for the contents there, counting world models;
    // only the SOLID_CLIP bit decides.
    const Vec3d point = {0.0f, 0.0f, 0.0f};
    geContents contents{};
    return geWorld_GetContents(m_SubLevel->GetEngineWorld(), &a_Point, &point, &point, GE_COLLIDE_MODELS, 0, nullptr,
                               nullptr, &contents) != 0 &&
           (contents.Contents & GE_CONTENTS_SOLID_CLIP) != 0;
}

void CKovoCollision::CheckPlayer(bool a_WorldHit)
{
    // Without a sub-level, a player, the mechanisms link or a player box, the world result stands
    // unchanged.
    if (m_SubLevel.IsNull() || m_SubLevel->GetPlayer() == nullptr)
        return;
    CKovoWorldMechanismsLink* mechanisms = CKovoWorldMechanismsLink::Find();
    ExtentBox box;
    if (mechanisms == nullptr || !mechanisms->GetPlayerBox(m_SubLevel->GetPlayer(), &box))
        return;
    const Vec3d position = m_SubLevel->GetPlayer()->GetPosition();
    // The player box is relative to the player, so both corners are moved to the player's
    // position.
    Vec3d_Add(&box.Min, &position, &box.Min);
    Vec3d_Add(&box.Max, &position, &box.Max);
    float best = a_WorldHit ? Distance(m_Start, m_Collision.Impact) : 10000000.0f;
    Vec3d impact;
    Vec3d normal;
    float planeDist = 0.0f;
    // The sweep box is used only when both corners are non-zero, as in Check.
    const bool sweepBox = !IsZero(m_BoxMin) && !IsZero(m_BoxMax);
    if (Trace_SweptBoxVsBox(sweepBox ? &m_BoxMin : nullptr, sweepBox ? &m_BoxMax : nullptr, &m_Start, &m_End, &box, &best,
                            &impact, &normal, &planeDist))
    {
        m_HitPlayer = m_Hit = true;
        // The collision info is rebuilt with only impact and plane, so its Actor and Model are
        // null and Check reports no hit actor or model for a player hit.
        m_Collision = geCollisionInfo{};
        m_Collision.Impact = impact;
        m_Collision.Plane.Normal = normal;
        m_Collision.Plane.Dist = planeDist;
    }
}

// Returns 1 to let the engine count the candidate and 0 to pass through it.
int CKovoCollision::FilterCallback(World_Model* a_Model, geActor* a_Actor, void* a_Context)
{
    auto* query = static_cast<CKovoCollision*>(a_Context);
    bool accept = true;
    // A model with no model object as user data is accepted without consulting the ignore list or
    // filter.
    if (a_Model != nullptr)
        if (CKovoModel* model = KovoModelFromEngineModel(a_Model))
        {
            if (query->IsIgnoredModel(model))
                accept = false;
            else if (query->m_ModelFilter)
                accept = query->m_ModelFilter(model, *query);
        }
    if (a_Actor != nullptr)
    {
        CKovoGO* gameObject = KovoGameObjectFromEngineActor(a_Actor);
        // Actors that may not collide, and ignored actors, are refused before any filter; the
        // actor filter runs only when the model test has not already refused.
        if (!KovoActorMayCollide(gameObject))
            return 0;
        if (query->IsIgnoredActor(gameObject))
            return 0;
        if (accept && query->m_ActorFilter)
            accept = query->m_ActorFilter(gameObject, *query);
    }
    return accept ? 1 : 0;
}
