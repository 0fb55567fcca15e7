// The way point: links, subsystem numbering, claims and the player info.
#include "KovoWayPoint.h"

#include "IKovoNavigationSubLevel.h"
#include "KovoWayPointSettings.h"
#include "KovoWayPointSystem.h"
#include "KovoWorldLineTests.h"

#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "NaloTrace.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// The setting is read again on each call.
bool DebugWayPoint() { return GET_GLOBAL_SETTING_DebugWayPoint().GetInt() != 0; }

void AssertSlot(int a_LinkId)
{
    NALO_ASSERT_TEXT(a_LinkId >= 0 && a_LinkId < MAX_WAYPOINT_LINKS,
                     "a_LinkId >= 0 && a_LinkId < MAX_WAYPOINT_LINKS", "");
}

void AssertReferenceSlot(int a_Slot)
{
    NALO_ASSERT_TEXT(a_Slot >= 0 && a_Slot < MAX_WAYPOINT_REFERENCES,
                     "a_Slot >= 0 && a_Slot < MAX_WAYPOINT_REFERENCES", "");
}
} // namespace

// Link lines are blue and the marker white until a subsystem id is set. The world must not be null
// and the id must be valid.
CKovoWayPoint::CKovoWayPoint(geWorld* a_World, float a_X, float a_Y, float a_Z, const std::string& a_Name,
                             CKovoWayPointId a_Id, CKovoWayPointSystem* a_System)
    : m_Name(a_Name), m_Position{a_X, a_Y, a_Z}, m_WayPointId(a_Id), m_System(a_System), m_World(a_World)
{
    NALO_ASSERT(m_WayPointId.IsValid());
    NALO_ASSERT(a_World != 0);
    m_Colour.SetBlue();
    m_MarkerColour.SetWhite();
}

void CKovoWayPoint::SetWayPointId(CKovoWayPointId a_NewId)
{
    NALO_ASSERT(a_NewId.IsValid());
    m_WayPointId = a_NewId;
}

float CKovoWayPoint::DistanceTo(const Vec3d& a_Position) const { return Vec3d_Distance(&m_Position, &a_Position); }

float CKovoWayPoint::DistanceTo(const CKovoWayPoint* a_WayPoint) const
{
    NALO_ASSERT(a_WayPoint != 0);
    return DistanceTo(a_WayPoint->m_Position);
}

float CKovoWayPoint::DistanceTo(CKovoWayPointId a_WayPointId) const
{
    NALO_ASSERT(a_WayPointId.IsValid());
    // The id is resolved to its way point through the system.
    return DistanceTo(m_System->GetWayPoint(a_WayPointId));
}

std::string CKovoWayPoint::GetDebugText() const
{
    // snprintf cuts the text at 159 characters, and the coordinates are truncated toward zero.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "waypoint \"%s\"#%i at (%i,%i,%i)", m_Name.c_str(), m_WayPointId.GetIndex(),
                  static_cast<int>(m_Position.x), static_cast<int>(m_Position.y), static_cast<int>(m_Position.z));
    return buffer;
}

CKovoWayPointId CKovoWayPoint::GetLink(int a_LinkId) const
{
    AssertSlot(a_LinkId);
    return m_Links[a_LinkId];
}

void CKovoWayPoint::SetLink(int a_LinkId, CKovoWayPointId a_Id)
{
    NALO_ASSERT_TEXT(a_LinkId >= 0 && a_LinkId < MAX_WAYPOINT_LINKS, "a_LinkId>=0 && a_LinkId<MAX_WAYPOINT_LINKS",
                     "");
    m_Links[a_LinkId] = a_Id;
}

int CKovoWayPoint::CountLinks() const
{
    int count = 0;
    // Free slots may sit between used ones, so every slot is checked.
    for (const CKovoWayPointId& link : m_Links)
        if (link.IsValid())
            ++count;
    return count;
}

bool CKovoWayPoint::IsLinkedTo(CKovoWayPointId a_Id) const
{
    for (const CKovoWayPointId& link : m_Links)
        if (link.IsValid() && link == a_Id)
            return true;
    return false;
}

// Links both ways, this point to the other and then the other to this. Each side ignores a self
// link and a duplicate, so linking twice still leaves one link on each side.
void CKovoWayPoint::Link(CKovoWayPointId a_IdToBeLinked)
{
    NALO_ASSERT(a_IdToBeLinked.IsValid());
    AddLinkOneWay(a_IdToBeLinked);
    m_System->GetWayPoint(a_IdToBeLinked)->AddLinkOneWay(m_WayPointId);
}

bool CKovoWayPoint::RemoveLink(CKovoWayPointId a_IdToBeRemoved)
{
    NALO_ASSERT(a_IdToBeRemoved.IsValid());
    RemoveLinkOneWay(a_IdToBeRemoved);
    // Both sides are unlinked, but only the other side's result is returned.
    return m_System->GetWayPoint(a_IdToBeRemoved)->RemoveLinkOneWay(m_WayPointId);
}

void CKovoWayPoint::AddLinkOneWay(CKovoWayPointId a_Id)
{
    if (a_Id == m_WayPointId)
    {
        if (DebugWayPoint())
            NaloTrace("You've tried to link WayPoint %s(0x%x) with WayPoint %s(0x%x), very stupid...",
                      m_Name.c_str(), static_cast<unsigned>(m_WayPointId.GetIndex()), m_Name.c_str(),
                      static_cast<unsigned>(a_Id.GetIndex()));
        return;
    }
    if (IsLinkedTo(a_Id))
    {
        if (DebugWayPoint())
            NaloTrace("WayPoint %i (\"%s\") and WayPoint %i (\"%s\"), are already linked with each other! *grmpf*",
                      m_WayPointId.GetIndex(), m_Name.c_str(), a_Id.GetIndex(),
                      m_System->GetWayPoint(a_Id)->GetName().c_str());
        return;
    }
    // The first free slot is taken, so slots freed by RemoveLinkOneWay are reused.
    for (CKovoWayPointId& link : m_Links)
    {
        if (!link.IsValid())
        {
            link = a_Id;
            return;
        }
    }
    // With every slot in use, the assertion fires and the link is not added.
    NALO_ASSERT_MSG(false, "can not add more links to this way point");
}

bool CKovoWayPoint::RemoveLinkOneWay(CKovoWayPointId a_WayPointId)
{
    NALO_ASSERT(a_WayPointId.IsValid());
    // Only the first matching slot is freed.
    for (CKovoWayPointId& link : m_Links)
    {
        if (link == a_WayPointId)
        {
            link.Invalidate();
            return true;
        }
    }
    return false;
}

bool CKovoWayPoint::HasLinkWithinAngle(const CKovoWayPoint* a_CheckWayPoint, float a_Degrees) const
{
    NALO_ASSERT(a_CheckWayPoint != 0);
    Vec3d d;
    Vec3d_Subtract(&a_CheckWayPoint->m_Position, &m_Position, &d);
    Vec3d_Normalize(&d);
    // Converts degrees to radians. A link counts when its direction is strictly within a_Degrees
    // of the direction to the check point: 30 degrees gives a cosine limit of about 0.866.
    const float limit = std::cos(a_Degrees * 0.017453292f);
    for (const CKovoWayPointId& link : m_Links)
    {
        if (!link.IsValid())
            continue;
        Vec3d e;
        Vec3d_Subtract(&m_System->GetWayPoint(link)->m_Position, &m_Position, &e);
        Vec3d_Normalize(&e);
        if (limit < Vec3d_DotProduct(&d, &e))
            return true;
    }
    return false;
}

CKovoWayPointId CKovoWayPoint::GetReference(int a_Slot) const
{
    AssertReferenceSlot(a_Slot);
    return m_References[a_Slot];
}

void CKovoWayPoint::SetReference(int a_Slot, CKovoWayPointId a_Id)
{
    AssertReferenceSlot(a_Slot);
    m_References[a_Slot] = a_Id;
}

void CKovoWayPoint::LinkReferences()
{
    // Each valid reference is linked both ways; UnlinkReferences removes the same links on both
    // sides.
    for (const CKovoWayPointId& reference : m_References)
        if (reference.IsValid())
            Link(reference);
}

void CKovoWayPoint::UnlinkReferences()
{
    for (const CKovoWayPointId& reference : m_References)
        if (reference.IsValid())
            RemoveLink(reference);
}

void CKovoWayPoint::SetSubSystemId(int a_SubSystemId)
{
    m_SubSystemId = a_SubSystemId;
    // A negative id means the point belongs to no subsystem and is drawn in white.
    if (a_SubSystemId < 0)
    {
        m_Colour.SetWhite();
        return;
    }
    // The colours cycle every five subsystems: id 7 gives 7 % 5 = 2, green.
    switch (a_SubSystemId % 5)
    {
    case 0: m_Colour.SetBlue(); break;
    case 1: m_Colour.SetRed(); break;
    case 2: m_Colour.SetGreen(); break;
    case 3: m_Colour.SetYellow(); break;
    default: m_Colour.SetGrey(); break;
    }
}

void CKovoWayPoint::SpreadSubSystemId(int a_SubSystemId)
{
    // An explicit stack in place of recursion, so a long chain of way points
    // cannot exhaust the call stack; visits in the same order.
    std::vector<CKovoWayPoint*> stack{this};
    while (!stack.empty())
    {
        CKovoWayPoint* wayPoint = stack.back();
        stack.pop_back();
        // A point already holding the id is skipped, which ends cycles. It also means spreading
        // the id the start point already has does nothing.
        if (wayPoint->m_SubSystemId == a_SubSystemId)
            continue;
        wayPoint->SetSubSystemId(a_SubSystemId);
        // Slots are pushed in reverse so that slot 0 is popped first.
        for (int slot = MAX_WAYPOINT_LINKS - 1; slot >= 0; --slot)
            if (wayPoint->m_Links[slot].IsValid())
                stack.push_back(m_System->GetWayPoint(wayPoint->m_Links[slot]));
    }
}

void CKovoWayPoint::AddCursors(int a_Delta)
{
    // Checked before the change, so a refused release leaves the count intact.
    NALO_ASSERT_TEXT(m_NumberOfCursors + a_Delta >= 0, "m_NumberOfCursors >= 0", "");
    m_NumberOfCursors += a_Delta;
}

// Neighbours with a flood distance of -1 are skipped. On a tie, the earlier slot wins. Null is
// returned when no linked neighbour has a distance.
CKovoWayPoint* CKovoWayPoint::GetLowestFloodNeighbour() const
{
    CKovoWayPoint* best = nullptr;
    for (const CKovoWayPointId& link : m_Links)
    {
        if (!link.IsValid())
            continue;
        CKovoWayPoint* neighbour = m_System->GetWayPoint(link);
        if (neighbour->m_FloodDistance == -1)
            continue;
        if (best == nullptr || neighbour->m_FloodDistance < best->m_FloodDistance)
            best = neighbour;
    }
    return best;
}

IKovoNavigationSubLevel* CKovoWayPoint::GetSubLevelWithPlayer()
{
    IKovoNavigationSubLevel* subLevel = IKovoNavigationSubLevel::GetCurrent();
    NALO_ASSERT_TEXT(subLevel != nullptr, "! subLevel.IsNull()", "no current sublevel");
    NALO_ASSERT_TEXT(subLevel->HasPlayer(), "player != NULL", "no player found in sublevel");
    return subLevel;
}

const CKovoWayPointPlayerInfo& CKovoWayPoint::GetPlayerInfo(int32_t a_Now)
{
    // KOVOTIME_NONE returns the stored info without refreshing it, even if it has never been
    // filled.
    if (a_Now == KOVOTIME_NONE)
        return m_PlayerInfo;
    if (m_PlayerInfoTime != KOVOTIME_NONE)
    {
        // The cache time in seconds becomes milliseconds: 0.25 gives 250, and info that age or
        // younger is reused.
        const int cacheMs = static_cast<int>(CKovoWayPointSettings::Instance().GetCacheTime() * 1000.0f);
        if (CKovoClock::TimeDiff(a_Now, m_PlayerInfoTime) <= cacheMs)
            return m_PlayerInfo;
    }
    IKovoNavigationSubLevel* subLevel = GetSubLevelWithPlayer();
    // Sight, distance and heading are measured from eye height above this point to the player's
    // position.
    const Vec3d p = subLevel->AddPlayerEyeHeight(m_Position);
    const Vec3d q = subLevel->GetPlayerPosition();
    m_PlayerInfo.m_LineOfSightFree = IsLineOfSightFreeInSubLevel(subLevel, p, q);
    m_PlayerInfo.m_Distance = Vec3d_Distance(&p, &q);
    m_PlayerInfo.m_Heading = HeadingFromTo(p, q);
    m_PlayerInfoTime = a_Now;
    return m_PlayerInfo;
}

void CKovoWayPoint::FillCacheRecord(CKovoWayPointCacheFile::Record& a_Record) const
{
    // The record is reset first so that fields not set below keep their defaults.
    a_Record = CKovoWayPointCacheFile::Record();
    a_Record.m_X = m_Position.x;
    a_Record.m_Y = m_Position.y;
    a_Record.m_Z = m_Position.z;
    a_Record.m_Id = m_WayPointId.GetIndex();
    a_Record.m_SubSystemId = m_SubSystemId;
    a_Record.m_Name = m_Name;
    // Every slot is written, free ones included.
    for (int i = 0; i < MAX_WAYPOINT_LINKS; ++i)
        a_Record.m_Links[i] = m_Links[i].GetIndex();
    for (int i = 0; i < MAX_WAYPOINT_REFERENCES; ++i)
        a_Record.m_References[i] = m_References[i].GetIndex();
    // No build associates a sun, so none is written.
    a_Record.m_SunIndex = -1;
    a_Record.m_Kind = m_Kind;
}

void CKovoWayPoint::Render() const
{
    const Vec3d& p = m_Position;
    const int r = m_MarkerColour.GetRed();
    const int g = m_MarkerColour.GetGreen();
    const int b = m_MarkerColour.GetBlue();
    // The marker is two 20-unit diagonals in the x-y plane and a 20-unit line along z, drawn in
    // the marker colour.
    AddLinePolysRGB(m_World, {p.x + 10, p.y - 10, p.z}, {p.x - 10, p.y + 10, p.z}, r, g, b, r, g, b);
    AddLinePolysRGB(m_World, {p.x - 10, p.y - 10, p.z}, {p.x + 10, p.y + 10, p.z}, r, g, b, r, g, b);
    AddLinePolysRGB(m_World, {p.x, p.y, p.z - 10}, {p.x, p.y, p.z + 10}, r, g, b, r, g, b);
    for (const CKovoWayPointId& link : m_Links)
    {
        if (!link.IsValid())
            continue;
        const CKovoWayPoint* other = m_System->GetWayPoint(link);
        // Only links both ends hold are drawn, so a one-way link stays hidden and each mutual link
        // is drawn from both of its ends.
        if (!other->IsLinkedTo(m_WayPointId))
            continue;
        AddLinePolysRGB(m_World, p, other->m_Position, m_Colour.GetRed(), m_Colour.GetGreen(), m_Colour.GetBlue(),
                        m_Colour.GetRed(), m_Colour.GetGreen(), m_Colour.GetBlue());
    }
}
