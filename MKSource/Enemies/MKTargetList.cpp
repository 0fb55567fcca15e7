// The hero's targets: registration, the cached search and freezing.
#include "MKTargetList.h"

#include "IMkEnemyBody.h"

#include "KovoActor.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoGameObject.h"
#include "KovoModel.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"

#include <algorithm>
#include <cmath>

CMkTargetList::CMkTargetList() = default;

// The list uninstalls only itself, so destroying a list that is not the installed one leaves the
// installed one in place.
CMkTargetList::~CMkTargetList()
{
    if (IMkTargetList::Instance() == this)
        IMkTargetList::Install(nullptr);
}

CMkTargetList* CMkTargetList::Instance()
{
    // The result is null when nothing is installed or when the installed target list is of another
    // class.
    return dynamic_cast<CMkTargetList*>(IMkTargetList::Instance());
}

// ----- Registration

void CMkTargetList::RemoveAll(std::vector<CKovoGO*>& a_List, const CKovoGO* a_Object)
{
    // This erases every copy of the object. The Add methods do not check for duplicates, so one
    // removal undoes any number of additions.
    a_List.erase(std::remove(a_List.begin(), a_List.end(), a_Object), a_List.end());
}

void CMkTargetList::AddActor(CKovoGO* a_Actor)
{
    NALO_ASSERT(a_Actor);
    // Adding does not invalidate the cache, so a newly added actor can only be found once the
    // cached answer has expired.
    m_Actors.push_back(a_Actor);
}

void CMkTargetList::RemoveActor(CKovoGO* a_Actor)
{
    NALO_ASSERT(a_Actor);
    RemoveAll(m_Actors, a_Actor);
    // A removal forces the next FindTarget to search again instead of answering from the cache.
    m_Cache.m_Invalid = true;
}

void CMkTargetList::AddButton(CKovoGO* a_Button)
{
    NALO_ASSERT(a_Button);
    m_Buttons.push_back(a_Button);
}

void CMkTargetList::RemoveButton(CKovoGO* a_Button)
{
    NALO_ASSERT(a_Button);
    RemoveAll(m_Buttons, a_Button);
    m_Cache.m_Invalid = true;
}

void CMkTargetList::AddIgnoredActor(CKovoGO* a_Actor)
{
    NALO_ASSERT(a_Actor);
    m_IgnoredActors.push_back(a_Actor);
}

void CMkTargetList::RemoveIgnoredActor(CKovoGO* a_Actor)
{
    NALO_ASSERT(a_Actor);
    // The ignored list only affects Trace, so the cache is left as it is.
    RemoveAll(m_IgnoredActors, a_Actor);
}

bool CMkTargetList::ContainsActor(const CKovoGO* a_Actor) const
{
    return std::find(m_Actors.begin(), m_Actors.end(), a_Actor) != m_Actors.end();
}

bool CMkTargetList::ContainsButton(const CKovoGO* a_Button) const
{
    return std::find(m_Buttons.begin(), m_Buttons.end(), a_Button) != m_Buttons.end();
}

// ----- Search

Vec3d CMkTargetList::GetEyePosition(CKovoGO& a_Object)
{
    Vec3d eye = a_Object.GetPosition();
    if (const auto* actor = dynamic_cast<const CKovoActor*>(&a_Object))
        eye.y += EYE_HEIGHT_FACTOR * actor->GetExtBox().Max.y;
    return eye;
}

// There is only one cache, and it does not depend on the looker, facing, cone or range. Within
// CACHE_LIFE every caller receives the last answer, whatever it passes in.
int CMkTargetList::FindTarget(CKovoGO& a_Looker, float a_Facing, float a_Cone, float a_Range, CKovoGO*& a_Actor,
                              CKovoGO*& a_Button)
{
    a_Actor = nullptr;
    a_Button = nullptr;
    const int32_t now = MODULE_Clock.GetTime();
    // The age is computed in 64 bits, so subtracting two clock readings cannot overflow.
    if (!m_Cache.m_Invalid && static_cast<int64_t>(now) - m_Cache.m_Time < CACHE_LIFE)
    {
        // An object that left since answers none: no kind without its object.
        if (m_Cache.m_Kind == TARGET_ACTOR)
        {
            if (m_Cache.m_Actor != nullptr && ContainsActor(m_Cache.m_Actor))
                a_Actor = m_Cache.m_Actor;
            else
                m_Cache.m_Actor = nullptr;
            return a_Actor != nullptr ? TARGET_ACTOR : TARGET_NONE;
        }
        if (m_Cache.m_Kind == TARGET_BUTTON)
        {
            if (m_Cache.m_Button != nullptr && ContainsButton(m_Cache.m_Button))
                a_Button = m_Cache.m_Button;
            else
                m_Cache.m_Button = nullptr;
            return a_Button != nullptr ? TARGET_BUTTON : TARGET_NONE;
        }
        return TARGET_NONE;
    }
    // A fresh search tries actors first: any visible actor wins over a button, even a closer one.
    m_Cache.m_Time = now;
    m_Cache.m_Invalid = false;
    if (CKovoGO* actor = FindActor(a_Looker, a_Facing, a_Cone, a_Range))
    {
        m_Cache.m_Kind = TARGET_ACTOR;
        m_Cache.m_Actor = actor;
        m_Cache.m_Button = nullptr;
        a_Actor = actor;
        return TARGET_ACTOR;
    }
    m_Cache.m_Actor = nullptr;
    if (CKovoGO* button = FindButton(a_Looker, a_Facing, a_Cone, a_Range))
    {
        m_Cache.m_Kind = TARGET_BUTTON;
        m_Cache.m_Button = button;
        a_Button = button;
        return TARGET_BUTTON;
    }
    m_Cache.m_Kind = TARGET_NONE;
    m_Cache.m_Button = nullptr;
    return TARGET_NONE;
}

CKovoGO* CMkTargetList::FindActor(CKovoGO& a_Looker, float a_Facing, float a_Cone, float a_Range)
{
    m_SortedActors.clear();
    const Vec3d eye = GetEyePosition(a_Looker);
    // Squared distances are compared, so no square root is taken; a range of 100 becomes 10000.
    const float range2 = a_Range * a_Range;
    // A cone of pi lets a target within pi/2 either side of the facing through.
    const float halfCone = std::fabs(a_Cone) * 0.5f;
    for (CKovoGO* actor : m_Actors)
    {
        NALO_ASSERT(actor != 0);
        if (!actor->IsActive())
            continue;
        const Vec3d position = actor->GetPosition();
        Vec3d v;
        Vec3d_Subtract(&position, &eye, &v);
        if (halfCone < std::fabs(NormalizeAngle(a_Facing - VectorToHeading(v))))
            continue;
        const float d = Vec3d_LengthSquared(&v);
        // Written as a negation, this test also skips a NaN distance. A target exactly at the
        // range is excluded.
        if (!(d < range2))
            continue;
        // Before the first farther one: equal distances keep registration order.
        const auto at = std::upper_bound(m_SortedActors.begin(), m_SortedActors.end(), d,
                                         [](float a_D, const CMkTargetDistance& a_E) { return a_D < a_E.m_Distance; });
        m_SortedActors.insert(at, CMkTargetDistance{d, actor});
    }
    // Candidates are tried nearest first, and the first one seen is returned, so a nearer but
    // hidden actor is passed over.
    for (const CMkTargetDistance& candidate : m_SortedActors)
    {
        CKovoGO* actor = candidate.m_Actor;
        NALO_ASSERT(actor != 0);
        Vec3d point = actor->GetPosition();
        const Vec3d position = point;
        // An object that is not an actor keeps an all-zero box, so both checks trace to its
        // position.
        ExtentBox box = {};
        if (const auto* body = dynamic_cast<const CKovoActor*>(actor))
            box = body->GetExtBox();
        // The foot first, then the top, which a low wall does not hide.
        point.y = position.y + box.Min.y;
        if (CanSeeActor(a_Looker, *actor, point))
            return actor;
        point.y = position.y + box.Max.y;
        if (CanSeeActor(a_Looker, *actor, point))
            return actor;
    }
    return nullptr;
}

CKovoGO* CMkTargetList::FindButton(CKovoGO& a_Looker, float a_Facing, float a_Cone, float a_Range)
{
    const Vec3d eye = GetEyePosition(a_Looker);
    const float reach = BUTTON_RANGE_FACTOR * a_Range;
    // The best distance shrinks each time a closer visible button is found. The answer is
    // therefore the nearest visible button within BUTTON_RANGE_FACTOR times the range.
    float best = reach * reach;
    const float halfCone = std::fabs(a_Cone) * 0.5f;
    CKovoGO* answer = nullptr;
    for (CKovoGO* button : m_Buttons)
    {
        NALO_ASSERT(button != 0);
        if (!button->IsActive())
            continue;
        const Vec3d position = button->GetPosition();
        Vec3d v;
        Vec3d_Subtract(&position, &eye, &v);
        if (halfCone < std::fabs(NormalizeAngle(a_Facing - VectorToHeading(v))))
            continue;
        const float d = Vec3d_LengthSquared(&v);
        // Only buttons closer than the current best are traced.
        if (!(d < best))
            continue;
        if (CanSeeButton(a_Looker, *button))
        {
            best = d;
            answer = button;
        }
    }
    return answer;
}

bool CMkTargetList::Trace(CKovoGO& a_Looker, const Vec3d& a_Point, CKovoGO*& a_HitActor, CKovoGO*& a_HitModel)
{
    a_HitActor = nullptr;
    a_HitModel = nullptr;
    // Without a sub-level, Trace reports no hit, and the CanSee methods count that as seen.
    if (!a_Looker.TestSubLevel())
        return false;
    // Actors and world models; solid and window contents block, clip
    // and empty-but-visible contents do not.
    CKovoCollision query(a_Looker.GetSubLevel());
    query.m_TestActors = true;
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents2 = true;
    query.m_Contents4 = false;
    query.m_Contents64 = false;
    query.m_TestPlayer = false;
    // Neither the looker nor any registered ignored actor can block the line.
    query.AddIgnoredActor(&a_Looker);
    for (CKovoGO* ignored : m_IgnoredActors)
        query.AddIgnoredActor(ignored);
    const bool hit = query.Check(GetEyePosition(a_Looker), a_Point);
    a_HitActor = query.GetHitActor();
    a_HitModel = query.GetHitModel();
    return hit;
}

bool CMkTargetList::CanSeeActor(CKovoGO& a_Looker, CKovoGO& a_Target, const Vec3d& a_Point)
{
    CKovoGO* hitActor = nullptr;
    CKovoGO* hitModel = nullptr;
    // The target counts as seen when nothing is hit, or when the first thing hit is the target
    // itself.
    return !Trace(a_Looker, a_Point, hitActor, hitModel) || hitActor == &a_Target;
}

bool CMkTargetList::CanSeeButton(CKovoGO& a_Looker, CKovoGO& a_Button)
{
    CKovoGO* hitActor = nullptr;
    CKovoGO* hitModel = nullptr;
    // A button is matched against the hit model, not the hit actor.
    return !Trace(a_Looker, a_Button.GetPosition(), hitActor, hitModel) || hitModel == &a_Button;
}

// ----- Freezing

template <class F>
void CMkTargetList::ForEachActiveBody(F a_Do)
{
    for (CKovoGO* actor : m_Actors)
    {
        NALO_ASSERT(actor != 0);
        // Inactive actors are neither frozen nor unfrozen.
        if (!actor->IsActive())
            continue;
        // Decoration actors are no enemies.
        if (auto* body = dynamic_cast<IMkEnemyBody*>(actor))
            a_Do(*body);
    }
}

void CMkTargetList::FreezeEnemies()
{
    // FreezeEnemies and UnFreezeEnemies reach only actors that are active and registered at the
    // moment of the call.
    ForEachActiveBody([](IMkEnemyBody& a_Body) { a_Body.Freeze(); });
}

void CMkTargetList::UnFreezeEnemies()
{
    ForEachActiveBody([](IMkEnemyBody& a_Body) { a_Body.UnFreeze(); });
}
