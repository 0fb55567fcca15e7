// The cursor actor: its place on the graph, its view of the player, its
// orientation and its debug lines.
#include "KovoCursorActor.h"

#include "KovoWayPoint.h"
#include "KovoWayPointSystem.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "Actor/Actor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float c_Pi = 3.14159265f;
}

// The cursor is bound to the given way-point system here, but the start way point is only taken up
// when the actor enters a sub-level.
CKovoCursorActor::CKovoCursorActor(const std::string& a_Name, const std::string& a_DefinitionName,
                                   CKovoWayPointSystem* a_WayPointSystem, CKovoWayPointId a_StartWayPointId,
                                   CKovoCursorViewSettings a_ViewSettings)
    : CKovoActor(a_Name, a_DefinitionName), m_ViewSettings(a_ViewSettings), m_WayPointCursor(a_WayPointSystem),
      m_StartWayPointId(a_StartWayPointId), m_MoveCommand(this)
{
    SetUserFlagSwitches();
}

CKovoCursorActor::CKovoCursorActor(const std::string& a_Name, const CNaloRCPointer<CKovoActorDef>& a_ActorDef,
                                   CKovoWayPointSystem* a_WayPointSystem, CKovoWayPointId a_StartWayPointId,
                                   CKovoCursorViewSettings a_ViewSettings)
    : CKovoActor(a_Name, a_ActorDef), m_ViewSettings(a_ViewSettings), m_WayPointCursor(a_WayPointSystem),
      m_StartWayPointId(a_StartWayPointId), m_MoveCommand(this)
{
    SetUserFlagSwitches();
}

// The state chain is deleted first, while the actor its states point at is still whole.
CKovoCursorActor::~CKovoCursorActor() { m_MainState.reset(); }

void CKovoCursorActor::SetUserFlagSwitches()
{
    // Cursor actors block the player, but neither the AI's box path nor lines of sight.
    m_BlocksPlayer = true;
    UpdateActorUserFlags();
    m_BlocksAIPath = false;
    UpdateActorUserFlags();
    m_UserFlag4 = true;
    UpdateActorUserFlags();
    m_UserFlag8 = false;
    UpdateActorUserFlags();
    m_BlocksLOS = false;
    UpdateActorUserFlags();
}

CKovoAIState* CKovoCursorActor::GetMainState() const
{
    NALO_ASSERT_TEXT(m_MainState != nullptr, "m_MainState != NULL", "main state not initialized");
    return m_MainState.get();
}

// Takes ownership of a_State; a main state can be set only once per actor.
void CKovoCursorActor::SetMainState(CKovoAIState* a_State)
{
    NALO_ASSERT_TEXT(m_MainState == nullptr, "m_MainState == NULL", "main state is already set");
    m_MainState.reset(a_State);
}

// Null when the move command has no target or the target's object is no game object.
CKovoGO* CKovoCursorActor::GetTargetGameObject() const
{
    const CNaloRCPointer<CKovoObjectReference> target = m_MoveCommand.GetTarget();
    if (target.IsNull())
        return nullptr;
    return dynamic_cast<CKovoGO*>(target->GetObject());
}

Vec3d CKovoCursorActor::GetTargetPosition() const
{
    CKovoGO* target = GetTargetGameObject();
    // With no target the result is the origin.
    return target != nullptr ? target->GetPosition() : Vec3d{0.0f, 0.0f, 0.0f};
}

void CKovoCursorActor::SetHeading(float a_Angle, float a_Offset)
{
    // The direction vector follows a_Angle alone and the figure's facing the angle plus a_Offset,
    // so a figure can face away from where it goes. Angle 0 gives direction +x, a quarter turn
    // (pi/2) gives -z.
    SetDirectionAngle(a_Angle);
    const float b = NormalizeAngle(a_Angle + a_Offset);
    SetOrientationFromDirection({std::cos(b), 0.0f, -std::sin(b)});
}

void CKovoCursorActor::SetDirectionAngle(float a_Angle) { m_Direction = {std::cos(a_Angle), 0.0f, -std::sin(a_Angle)}; }

void CKovoCursorActor::SetOrientationFromDirection(const Vec3d& a_Direction)
{
    Vec3d forward = {a_Direction.x, 0.0f, a_Direction.z};
    // A vertical or zero direction has no heading, so +x is used instead.
    if (forward.x == 0.0f && forward.z == 0.0f)
        forward = {1.0f, 0.0f, 0.0f};
    // A figure stands upright facing +z once its initial rotation (the actor
    // settings') is applied; the heading then turns it about the vertical so
    // that its +z points along the direction. The same holds for enemies that
    // stand (their yaw less a quarter turn is their facing).
    const Vec3d position = GetPosition();
    Xform turn;
    Xform_SetYRotation(&turn, VectorToHeading(forward) + c_Pi / 2.0f);
    Xform_Multiply(&turn, &GetInitialRotation(), &m_Xform);
    // The composed rotation carries no translation, so the position read before is written back.
    m_Xform.Translation = position;
    SetUpdateLighting(true);
    if (m_Actor != nullptr)
        geActor_SetBoneTransform(m_Actor, nullptr, &m_Xform);
    m_TransformChanged = false;
}

void CKovoCursorActor::UpdateTargetInfo(int32_t a_Now)
{
    CKovoWayPoint* latestWayPoint = nullptr;
    if (m_WayPointCursor.IsAtWayPoint())
        latestWayPoint = m_WayPointCursor.GetCurrentWayPoint();
    else if (m_WayPointCursor.GetDestinationWayPointId().IsValid())
        latestWayPoint = m_WayPointCursor.GetDestinationWayPoint();
    // The cursor must stand at a way point or be heading for one.
    NALO_ASSERT_TEXT(latestWayPoint != nullptr, "latestWayPoint != NULL", "no way point found to get target info from");
    CKovoCursorTargetInfo info;
    CKovoGO* player = TestSubLevel() ? GetSubLevel()->GetPlayer() : nullptr;
    if (player != nullptr && player->IsVisible())
    {
        info.m_WayPointId = latestWayPoint->GetWayPointId();
        const CKovoWayPointPlayerInfo& p = latestWayPoint->GetPlayerInfo(a_Now);
        info.m_LineOfSightFree = p.m_LineOfSightFree;
        info.m_Distance = p.m_Distance;
        info.m_Heading = p.m_Heading;
        if (p.m_LineOfSightFree)
        {
            // The player's distance and heading are measured from the way point, not from the
            // actor, and compared with the actor's own direction.
            const float relative = std::fabs(NormalizeAngle(p.m_Heading - VectorToHeading(m_Direction)));
            // Inside the near distance the player is seen from any side; otherwise the heading
            // must lie within half the view angle. Example: view angle 2 allows up to 1 either
            // way, so a player at relative 0.8 within the view distance is seen, one at 1.2 only
            // when near.
            info.m_Visible = p.m_Distance < m_ViewSettings.m_NearDistance ||
                             (m_ViewSettings.m_ViewAngle * 0.5f > relative &&
                              p.m_Distance < m_ViewSettings.m_ViewDistance);
        }
    }
    else if (GetTraceCommands())
        NaloTrace("CursorActor %s has no target or target is invisible", GetName().c_str());
    // With no visible player a freshly made info is stored, so the last frame's sight data is
    // dropped.
    m_TargetInfo = info;
}

bool CKovoCursorActor::IsRenderAIInfoOn()
{
    // The setting object is made once, on the first call, and its value is read on every call.
    static CNaloSetting s_RenderAIInfo("RenderAIInfo", "Application", 0);
    return s_RenderAIInfo.GetInt() != 0;
}

void CKovoCursorActor::UpdateBoundingBox() { m_BoundingBox = ComputeSquareBoundingBox(); }

void CKovoCursorActor::UpdateExtBox()
{
    if (!IsExtBoxKept())
        m_ExtBox = ComputeSquareBoundingBox();
}

ExtentBox CKovoCursorActor::ComputeSquareBoundingBox()
{
    // Widens the box to a square around the vertical axis, so turning the figure never changes its
    // horizontal extent. Example: x -1..3 and z -2..1 give e = 3, so both become -3..3; y is kept.
    ExtentBox box = ComputeLocalBoundingBox();
    const float e = std::max({std::fabs(box.Min.x), std::fabs(box.Max.x), std::fabs(box.Min.z), std::fabs(box.Max.z)});
    box.Min.x = -e;
    box.Max.x = e;
    box.Min.z = -e;
    box.Max.z = e;
    return box;
}

geRGBA CKovoCursorActor::GetTargetColour() const
{
    // Blocked sight (blue) overrides not seen (magenta); white means seen.
    geRGBA colour{255.0f, 255.0f, 255.0f, 255.0f};
    if (!m_TargetInfo.m_Visible)
        colour = {240.0f, 0.0f, 240.0f, 255.0f};
    if (!m_TargetInfo.m_LineOfSightFree)
        colour = {0.0f, 0.0f, 255.0f, 255.0f};
    return colour;
}

void CKovoCursorActor::MoveToCursor() { SetPosition(m_WayPointCursor.GetPosition()); }

Vec3d CKovoCursorActor::GetCentre()
{
    const Vec3d p = GetPosition();
    // The height is half the extent box's top above the actor's position.
    return {p.x, p.y + m_ExtBox.Max.y * 0.5f, p.z};
}

void CKovoCursorActor::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The move command runs first, then the target info is refreshed, so the main state decides on
    // this frame's sight data. Both calls take the step before the time.
    CKovoActor::DoOnFrameCall(a_Now, a_Step);
    if (m_MoveCommand.IsInitialized())
    {
        m_MoveCommand.DoOnFrameCall(a_Step, a_Now);
        UpdateTargetInfo(a_Now);
    }
    if (m_MainState != nullptr)
        m_MainState->FrameCall(a_Step, a_Now);
}

void CKovoCursorActor::AdvanceMotion(int, int a_Step)
{
    // Each step turns the actor to face its destination way point before the motion advances.
    if (m_WayPointCursor.GetDestinationWayPointId().IsValid())
        SetHeading(HeadingFromTo(GetPosition(), m_WayPointCursor.GetDestinationPosition()), 0.0f);
    m_WayPointCursor.SetSpeed(1.0f);
    m_Motion.Advance(a_Step);
}

void CKovoCursorActor::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoActor::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNull())
        return;
    // Entering a sub-level places the actor at its start way point and faces it by the clock hour
    // from the view settings.
    m_WayPointCursor.SetAtWayPoint(m_StartWayPointId);
    MoveToCursor();
    SetHeading(ClockHourToAngle(m_ViewSettings.m_ClockHour), 0.0f);
}

void CKovoCursorActor::DoOnRender()
{
    CKovoActor::DoOnRender();
    if (!IsVisible() || !IsRenderAIInfoOn() || !TestSubLevel())
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    geWorld* world = subLevel->GetEngineWorld();
    if (CKovoGO* player = subLevel->GetPlayer())
    {
        // The line to the player starts in the target colour and ends grey when the player is
        // hidden, or black while the cursor is between way points, black winning.
        const geRGBA at = GetTargetColour();
        geRGBA there = at;
        if (!player->IsVisible())
            there = {160.0f, 160.0f, 160.0f, 255.0f};
        if (!m_WayPointCursor.IsAtWayPoint())
            there = {0.0f, 0.0f, 0.0f, 255.0f};
        AddLinePolysRGB(world, GetCentre(), player->GetPosition(), static_cast<int>(at.r), static_cast<int>(at.g),
                        static_cast<int>(at.b), static_cast<int>(there.r), static_cast<int>(there.g),
                        static_cast<int>(there.b));
    }
    if (m_MoveCommand.IsInitialized() && m_WayPointCursor.GetDestinationWayPointId().IsValid())
    {
        const bool finished = m_MoveCommand.IsFinished();
        const bool failed = m_MoveCommand.HasFailed();
        // The line to the destination starts green, or red once the move is finished; its far end
        // is (240, 160, 0) when the move failed, else green.
        AddLinePolysRGB(world, GetPosition(), m_WayPointCursor.GetDestinationPosition(), finished ? 255 : 0,
                        finished ? 0 : 255, 0, failed ? 240 : 0, failed ? 160 : 255, 0);
    }
}
