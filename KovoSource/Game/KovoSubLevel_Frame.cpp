// The sub-level's frame: deleting destroyed objects, stepping the active
// objects up to the game clock's time, and the render pass.
//
// Time is caught up in steps of at most 125 ms so that objects see small,
// even steps; after a long stall (loading, a debugger) at most 500 ms are
// simulated and the rest is dropped, so a slow frame never leads to an
// ever-growing catch-up.
#include "KovoSubLevel.h"

#include "KovoClock.h"
#include "KovoGameObject.h"
#include "KovoSunMarkerPolys.h"
#include "KovoWorldMechanismsLink.h"
#include "FindSunResult.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

#include <algorithm>

namespace
{
// The clock time of the last update of any sub-level.
int32_t g_PreviousUpdateTime = KOVOTIME_NONE;
} // namespace

void CKovoSubLevel::DeleteDestroyedGameObjects()
{
    while (m_DestroyedGameObjects.GetHead() != nullptr)
    {
        CKovoGO* gameObject = m_DestroyedGameObjects.GetHead()->m_Object;
        RemoveGameObject(gameObject);
        delete gameObject;
    }
}

void CKovoSubLevel::OnFrameCall()
{
    DeleteDestroyedGameObjects();

    const int32_t now = MODULE_Clock.GetTime();
    if (now != KOVOTIME_NONE && g_PreviousUpdateTime != KOVOTIME_NONE)
        NALO_ASSERT(CKovoClock::TimeDiff( now, g_PreviousUpdateTime ) >= 0);
    g_PreviousUpdateTime = now;

    if (m_UpdatedUntil == KOVOTIME_NONE)
        m_UpdatedUntil = m_FirstFrameCallTime = m_LastFrameCallTime = now;
    if (now != KOVOTIME_NONE && m_UpdatedUntil != KOVOTIME_NONE && CKovoClock::TimeDiff(now, m_UpdatedUntil) > MAX_CATCH_UP)
        m_UpdatedUntil = now - MAX_CATCH_UP;

    int32_t t = m_UpdatedUntil;
    m_NrOfFrameSteps = 0;
    do
    {
        const int32_t step =
            (now == KOVOTIME_NONE || t == KOVOTIME_NONE) ? 0 : std::min(CKovoClock::TimeDiff(now, t), MAX_FRAME_STEP);
        t += step;
        // The next node is read after each call: an object that leaves the
        // list during its own call leaves its next link in place, and one
        // that joins goes to the head, behind the walk.
        CKovoGONode* node = m_ActiveGameObjects.GetHead();
        while (node != nullptr)
        {
            CKovoGO* gameObject = node->m_Object;
            bool call = true;
            if (gameObject->m_FirstCallTime != KOVOTIME_NONE && gameObject->m_MinCallInterval != KOVOTIME_NONE)
                call = CKovoClock::TimeDiff(t, gameObject->m_LastCallTime) > gameObject->m_MinCallInterval;
            if (call)
            {
                gameObject->OnFrameCall(t, step);
                if (gameObject->m_FirstCallTime == KOVOTIME_NONE)
                {
                    gameObject->m_FirstCallTime = t;
                    // The level's named objects log when they first run, so a
                    // played run shows each effect started.
                    if (!gameObject->GetNaloName().empty())
                        NaloTrace("%s (%s) starts at %d ms", gameObject->GetName().c_str(),
                                  gameObject->GetClassName().c_str(), t);
                }
                gameObject->m_LastCallTime = t;
            }
            node = node->m_Next;
        }
        ++m_NrOfFrameSteps;
    } while (now != KOVOTIME_NONE && t != KOVOTIME_NONE && t < now);

    m_UpdatedUntil = m_LastFrameCallTime = now;
}

void CKovoSubLevel::OnRender()
{
    for (CKovoGONode* node = m_ActiveGameObjects.GetHead(); node != nullptr; node = node->m_Next)
        if (!node->m_Object->IsDestroyed())
            node->m_Object->OnRender();

    if (!m_PathRendering)
    {
        RemoveUserPolys(m_PathPolys);
        if (SunMarkerPolyListExists())
            RemoveSunMarkerPolys(CNaloRCPointer<CKovoSubLevel>(this));
        return;
    }
    // Drawn once into lasting polygons, not every frame.
    if (m_PathPolys == nullptr)
    {
        m_PathPolys = new CNaloUserPolyList();
        CNaloUserPolyList* previous = SetLinePolyList(m_PathPolys);
        CKovoWorldMechanismsLink* mechanisms = CKovoWorldMechanismsLink::Find();
        if (mechanisms != nullptr && m_WayPointSystem == nullptr && m_EngineWorld != nullptr)
            m_WayPointSystem = mechanisms->CreateWayPointSystem(*this);
        if (mechanisms != nullptr)
            mechanisms->RenderWayPointsNear(m_WayPointSystem, *this);
        SetLinePolyList(previous);
        NaloTrace("Path rendering: %d polygons of the way points near the player", m_PathPolys->Count());
    }
    if (!SunMarkerPolyListExists())
    {
        CNaloUserPolyList* markers = GetSunMarkerPolyList();
        CKovoEntitySet* suns = m_EntityList.GetEntityList(GetSunEntityName());
        for (int i = 0; i < suns->GetCount(); ++i)
        {
            const auto* sun = static_cast<const KovoSunEntity*>(suns->GetEntity(i));
            const geRGBA colour{sun->Color.r, sun->Color.g, sun->Color.b, 255.0f};
            const ExtentBox box{{-8.0f, -8.0f, -8.0f}, {8.0f, 8.0f, 8.0f}};
            AddBoxLinePolys(GetEngineWorld(), sun->Origin, box, colour, 1.0f, markers);
        }
    }
}
