/*
 * Traces the cursor actors of the current sub-level into the debug log and keeps, by name, the
 * least distance each came to the player. OnPlayFrameEnd runs after a frame of play: it finds the
 * game and its current sub-level, and returns at once when either of them or the player is
 * missing. Otherwise it updates m_Nearest for each live cursor actor and, on every
 * REPORT_FRAMES-th frame, traces where the actor is. OnGameEnd traces the kept minimums, and
 * OnCreateGame clears them.
 */
#include "KovoCursorReportHook.h"

#include "KovoCursorActor.h"
#include "KovoGame.h"
#include "KovoSubLevel.h"
#include "KovoWayPoint.h"

#include "NaloTrace.h"

#include <cmath>
#include <string>

namespace
{
float Distance(const Vec3d& a_A, const Vec3d& a_B)
{
    // Three-argument std::hypot gives the distance over all three axes; for example, (3, 4, 0) to
    // the origin is 5.
    return std::hypot(a_A.x - a_B.x, a_A.y - a_B.y, a_A.z - a_B.z);
}

std::string Name(const CKovoWayPoint& a_WayPoint)
{
    const std::string& name = a_WayPoint.GetName();
    // A way point with no name, or one named "-", is shown by its index instead, as "#7".
    if (!name.empty() && name != "-")
        return name;
    std::string numbered = "#"; // appended, not "#" + ...: a false -Wrestrict of GCC 12
    numbered += std::to_string(a_WayPoint.GetWayPointId().GetIndex());
    return numbered;
}

// "at P3" on a way point, "to P2" on the way to one (the builder's own way
// points by their number), else "off the graph".
std::string WayPointText(const CKovoWayPointCursor& a_Cursor)
{
    // A valid id whose way point cannot be found falls through to the destination, and then to
    // "off the graph".
    if (a_Cursor.IsAtWayPoint() && a_Cursor.GetWayPointId().IsValid())
        if (const CKovoWayPoint* at = a_Cursor.GetCurrentWayPoint())
            return "at " + Name(*at);
    if (a_Cursor.GetDestinationWayPointId().IsValid())
        if (const CKovoWayPoint* to = a_Cursor.GetDestinationWayPoint())
            return "to " + Name(*to);
    return "off the graph";
}
} // namespace

void CKovoCursorReportHook::OnPlayFrameEnd(int a_FramesDone)
{
    CKovoGame* game = CKovoGame::Find();
    const CNaloRCPointer<CKovoSubLevel> subLevel =
        game != nullptr ? game->GetCurrentSubLevel() : CNaloRCPointer<CKovoSubLevel>();
    if (subLevel.IsNull() || subLevel->GetPlayer() == nullptr)
        return;
    const Vec3d player = subLevel->GetPlayer()->GetPosition();
    // a_FramesDone counts the frames before this one, so the first frame is 1 and reports fall on
    // frames 25, 50 and so on.
    const int frame = a_FramesDone + 1;
    for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid(); it.Next())
    {
        auto* actor = dynamic_cast<CKovoCursorActor*>(it.Get());
        if (actor == nullptr || actor->IsDestroyed())
            continue;
        const Vec3d at = actor->GetPosition();
        const float distance = Distance(at, player);
        // try_emplace stores the first distance for a new name; after that only a smaller distance
        // replaces it. Actors that share a name share one entry.
        auto [nearest, added] = m_Nearest.try_emplace(actor->GetName(), distance);
        if (!added && distance < nearest->second)
            nearest->second = distance;
        if (frame % REPORT_FRAMES == 0)
            NaloTrace("Frame %d of play: cursor actor %s at %.2f %.2f %.2f, %s, %.1f from the player", frame,
                      actor->GetName().c_str(), at.x, at.y, at.z, WayPointText(actor->GetWayPointCursor()).c_str(), distance);
    }
}

void CKovoCursorReportHook::OnGameEnd()
{
    for (const auto& [name, nearest] : m_Nearest)
        NaloTrace("Cursor actor %s came %.1f near the player", name.c_str(), nearest);
}
