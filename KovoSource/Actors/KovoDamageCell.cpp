// The damage cell: the player by its camera, the actors by their boxes.
#include "KovoDamageCell.h"

#include "KovoActor.h"
#include "KovoWorldLineTests.h"

#include "KovoBoundingBox.h"
#include "KovoCamera.h"
#include "KovoClock.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoGOFilter.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "NaloTrace.h"

#include <cmath>
#include <vector>

namespace
{
// The gap between a point and a box along one axis: 0 between (or on) its faces.
float AxisGap(float a_Point, float a_Min, float a_Max)
{
    // A point on or between the faces is at distance 0; otherwise the nearer face counts, e.g.
    // point 5 with faces 0 and 3 gives 2.
    if (a_Point >= a_Min && a_Point <= a_Max)
        return 0.0f;
    return std::min(std::fabs(a_Point - a_Min), std::fabs(a_Point - a_Max));
}

bool Traced()
{
    // Any non-zero value of the DebugDamage setting turns on the traces and the sight lines drawn
    // below.
    return GET_GLOBAL_SETTING_DebugDamage().GetInt() != 0;
}

// a_Who is "Player" or "Enemy".
void TraceDamage(const char* a_Who, float a_DamagePerSecond, int32_t a_Step, float a_Damage, float a_Distance)
{
    NaloTrace("%sTotal:  %f Time:  %d  Damage:  %f   distance:  %f", a_Who, static_cast<double>(a_DamagePerSecond),
              a_Step, static_cast<double>(a_Damage), static_cast<double>(a_Distance));
}
} // namespace

CKovoDamageCell::CKovoDamageCell(int32_t a_StartTime, const std::string& a_GameObjectName, float a_DamagePerSecond)
    : CKovoAnimationCell(a_StartTime), m_GameObjectName(a_GameObjectName), m_DamagePerSecond(a_DamagePerSecond)
{
}

CKovoDamageCell::~CKovoDamageCell()
{
    // The cell owns its filter, as SetFilter hands it over.
    delete m_Filter;
}

void CKovoDamageCell::SetRadius(int32_t a_Radius)
{
    NALO_ASSERT(a_Radius >= 0);
    m_Radius = a_Radius;
}

void CKovoDamageCell::SetFilter(CKovoGOFilter* a_Filter)
{
    // Installing the filter already held must not delete it.
    if (a_Filter == m_Filter)
        return;
    delete m_Filter;
    m_Filter = a_Filter;
}

float CKovoDamageCell::DamageAt(float a_Distance, int32_t a_Step) const
{
    const int32_t a_Time = a_Step;
    NALO_ASSERT(a_Time != KOVOTIME_NONE);
    // Radius 0 reaches nothing (no division by it).
    if (m_Radius <= 0)
        return 0.0f;
    // The damage falls linearly with distance and scales with the frame's ms: radius 100, distance
    // 25, step 50 ms and 40 per second give 0.75 × 50 × 40 × 0.001 = 1.5. Past the radius the
    // result goes negative, which callers skip by testing for a positive value.
    return (1.0f - a_Distance / static_cast<float>(m_Radius)) * static_cast<float>(a_Step) * m_DamagePerSecond *
           0.001f;
}

// Runs on every frame the cell acts, not just the first, so damage adds up frame by frame for as
// long as the cell is active.
void CKovoDamageCell::DoOnFrameCall(int32_t, int32_t a_Step, bool, CKovoGO* a_Context)
{
    if (!CheckTarget(a_Context, m_GameObjectName, "go != 0 && go->GetName()==m_GameObjectName"))
        return;
    const Vec3d center = a_Context->GetPosition();
    CNaloRCPointer<CKovoSubLevel> subLevel = a_Context->GetSubLevel();
    const float radius = static_cast<float>(m_Radius);
    // Read once per call, so the player and all actors of this frame are traced alike.
    const bool traced = Traced();

    // The player is where its camera is (the world position of its
    // transform, which a camera placed by transform also keeps).
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetPlayerCamera();
    NALO_ASSERT_TEXT(camera.IsNotNull(), "m_Pointer", std::string());
    const Vec3d eye = camera->GetTransform().Translation;
    const float playerDistance = Vec3d_Distance(&center, &eye);
    CKovoGO* player = subLevel->GetPlayer();
    // The player is hit only within the radius, with a clear line from the centre to the camera,
    // and only when the sub-level has a player.
    if (playerDistance <= radius && IsLineFreeInSubLevel(subLevel.Get(), center, eye) && player != nullptr)
    {
        const float damage = DamageAt(playerDistance, a_Step);
        if (traced)
            TraceDamage("Player", m_DamagePerSecond, a_Step, damage, playerDistance);
        if (damage > 0.0f)
            player->OnDamage(damage, a_Context, nullptr);
    }

    // A cube of half-side radius around the centre gathers candidates; its corners reach past the
    // radius, and actors there get zero or negative damage and are skipped.
    CKovoBoundingBox box(subLevel, ExtentBox{Vec3d{-radius, -radius, -radius}, Vec3d{radius, radius, radius}});
    std::vector<CKovoGO*> found;
    box.FindActorsInBox(center, found, 0xFFFFFFFFu);
    for (CKovoGO* object : found)
    {
        // Only actors can be damaged here; other game objects found in the box are passed over.
        auto* actor = dynamic_cast<CKovoActor*>(object);
        if (actor == nullptr)
            continue;
        const Vec3d middle = actor->GetBoundingBoxCenter();
        const ExtentBox& extent = actor->GetExtBox();
        bool visible = IsLineFreeInSubLevel(subLevel.Get(), center, middle);
        // Hidden at its centre, an actor is still hit when a corner of its box is in sight.
        for (int corner = 0; corner < 8 && !visible; ++corner)
        {
            const Vec3d point{middle.x + ((corner & 1) != 0 ? extent.Max.x : extent.Min.x),
                              middle.y + ((corner & 2) != 0 ? extent.Max.y : extent.Min.y),
                              middle.z + ((corner & 4) != 0 ? extent.Max.z : extent.Min.z)};
            visible = IsLineFreeInSubLevel(subLevel.Get(), center, point);
        }
        if (traced)
        {
            // The debug sight line to the actor's centre is green when some line to it is clear,
            // red when all nine were blocked.
            const geRGBA color = visible ? geRGBA{0.0f, 255.0f, 0.0f, 255.0f} : geRGBA{255.0f, 0.0f, 0.0f, 255.0f};
            AddLinePolys(subLevel->GetEngineWorld(), center, middle, color, color, 1.5f, GetLinePolyList());
        }
        // The filter is asked only about visible actors; without a filter every visible actor is
        // hit.
        if (!visible || (m_Filter != nullptr && !m_Filter->Accept(actor)))
            continue;
        const Vec3d position = actor->GetPosition();
        // The distance runs from the centre to the nearest point of the actor's box placed at its
        // position, so a centre inside the box gives 0 and full damage.
        const Vec3d gap{AxisGap(center.x, position.x + extent.Min.x, position.x + extent.Max.x),
                        AxisGap(center.y, position.y + extent.Min.y, position.y + extent.Max.y),
                        AxisGap(center.z, position.z + extent.Min.z, position.z + extent.Max.z)};
        const float distance = Vec3d_Length(&gap);
        const float damage = DamageAt(distance, a_Step);
        if (traced)
            TraceDamage("Enemy", m_DamagePerSecond, a_Step, damage, distance);
        // The player is passed as the source of actor damage and may be null.
        if (damage > 0.0f)
            actor->OnDamage(damage, player, nullptr);
    }
}
