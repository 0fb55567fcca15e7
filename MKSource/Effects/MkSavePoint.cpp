/*
 * Registers the "SavePoint" record layout and builds the save point's beam animation from that
 * record. On entering a sub-level the beams are laid out: six start on a circle of radius 11, 23.5
 * below the origin, and the seventh starts at the core point and rises to the surface found above.
 * Restart, called on creation for a point placed active and on enable, resets the build. After
 * that, each frame in camera range starts a beam every 600 ms and grows it over 400 ms. The core
 * lights when the sixth beam arrives, and the build ends with the seventh. Quads for the beams
 * started so far and for the lit core are turned to the camera each frame and drawn in DoOnRender.
 */
#include "MkSavePoint.h"

#include "MkEffectGeometry.h"

#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Entities/EntitySet.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
// Maps the record's Origin, NaloName, GroupName and Active fields onto MkSavePointEntity.
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(MkSavePointEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkSavePointEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkSavePointEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkSavePointEntity, Active, ENTITY_KIND_INT),
};
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkSavePointEntity)};
const CEntityName c_EntityName("SavePoint", &c_Layout);

Vec3d Offset(const Vec3d& a_P, float a_X, float a_Y, float a_Z)
{
    return {a_P.x + a_X, a_P.y + a_Y, a_P.z + a_Z};
}
} // namespace

CMkSavePoint::CMkSavePoint(const std::string& a_Name, MkSavePointEntity* a_Entity)
    : CMkPlacedEffect(a_Name, a_Entity)
{
    // Beam quads keep these u values. Their v values are rewritten every frame by the scroll in
    // UpdateBeamQuad.
    const float u[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    for (CBeam& beam : m_Beams)
        for (int c = 0; c < 4; ++c)
            beam.m_Quad[c] = geUserPolyVertex{0.0f, 0.0f, 0.0f, u[c], 0.0f, 255.0f, 255.0f, 255.0f, 150.0f};
    const float cu[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float cv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int c = 0; c < 4; ++c)
        m_Core[c] = geUserPolyVertex{0.0f, 0.0f, 0.0f, cu[c], cv[c], 173.0f, 235.0f, 255.0f, 180.0f};
    // Set here as well as in LayoutBeams, so both points hold sensible values before the point
    // joins a sub-level.
    m_CorePoint = Offset(a_Entity->Origin, 0.0f, -0.5f, 0.0f);
    m_BaseCentre = Offset(a_Entity->Origin, 0.0f, -23.5f, 0.0f);
}

CMkSavePoint::~CMkSavePoint() = default;

const CEntityName& CMkSavePoint::GetEntityName()
{
    return c_EntityName;
}

CKovoGO* CMkSavePoint::CreateFromEntity(MkSavePointEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* point = new CMkSavePoint(CKovoGO::MakeObjectName(a_Entity->NaloName, "SavePoint"), a_Entity);
    point->m_EnergyBitmap = point->KeepBitmapPair("energybeam.bmp", "energybeam_a.bmp");
    point->m_CoreBitmap = point->KeepBitmapPair("Coreff.bmp", "Coreff_A.bmp");
    point->TakeEntityNames();
    // A save point placed active builds at once (an active one would
    // otherwise show nothing until it is disabled and enabled again).
    point->SetActive(false);
    if (a_Entity->Active != 0)
        point->Restart();
    return point;
}

void CMkSavePoint::Restart()
{
    // A repeated enable leaves a running or finished build as it is.
    if (IsActive())
        return;
    SetActive(true);
    // -1 means no beam yet; the first expiry of the interval timer makes the index 0.
    m_BeamIndex = -1;
    m_BeamMoving = false;
    m_BeamsDone = false;
    m_CoreLit = false;
    m_BeamTimer = CKovoLifeTime(c_BeamInterval);
}

void CMkSavePoint::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The base class handles the change first. The sound is loaded and the beams laid out only
    // when there is a new sub-level, since the trace needs one.
    CMkEffectObject::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNull())
        return;
    m_Sound.Load();
    LayoutBeams();
}

void CMkSavePoint::LayoutBeams()
{
    const Vec3d origin = m_Entity->Origin;
    // The top point is 200 above the origin unless a trace of up to 10000 upward hits a surface,
    // in which case the hit point (2 units short) replaces it.
    m_TopPoint = Offset(origin, 0.0f, 200.0f, 0.0f);
    MkTraceToSurface(GetSubLevel(), origin, 10000.0f, m_TopPoint);
    m_CorePoint = Offset(origin, 0.0f, -0.5f, 0.0f);
    m_BaseCentre = Offset(origin, 0.0f, -23.5f, 0.0f);
    for (int k = 0; k < 6; ++k)
    {
        // Angles (k+1)·60°, running from 60 to 360 degrees. For k = 0 the start is the base centre
        // plus (5.5, 0, -9.53).
        const float a = static_cast<float>(k + 1) * std::numbers::pi_v<float> / 3.0f;
        m_Beams[k].m_Start = Offset(m_BaseCentre, 11.0f * std::cos(a), 0.0f, -11.0f * std::sin(a));
        // A beam starts with zero length and is only grown by UpdateBeams.
        m_Beams[k].m_End = m_Beams[k].m_Start;
    }
    m_Beams[6].m_Start = m_CorePoint;
    m_Beams[6].m_End = m_CorePoint;
}

void CMkSavePoint::DoOnFrameCall(int32_t a_Now, int32_t)
{
    if (!IsActive() || !IsInCameraRange())
        return;
    UpdateBeams(a_Now);
    const Vec3d camera = GetCameraPosition();
    // Only the beams started so far are turned to the camera; an index of -1 turns none.
    for (int k = 0; k <= m_BeamIndex && k < c_BeamCount; ++k)
        UpdateBeamQuad(m_Beams[k], camera);
    UpdateCore(a_Now, camera);
}

void CMkSavePoint::UpdateBeams(int32_t a_Now)
{
    if (m_BeamsDone)
        return;
    // A new beam is begun when the interval timer reports it has run out (Update false), but only
    // until the seventh. Each beam therefore begins 600 ms after the previous one: beam k at
    // 600·(k+1) ms after Restart.
    if (m_BeamIndex < c_BeamCount - 1 && !m_BeamTimer.Update(a_Now))
    {
        m_GrowTimer = CKovoLifeTime(c_BeamGrowTime);
        m_BeamTimer = CKovoLifeTime(c_BeamInterval);
        m_BeamMoving = true;
        ++m_BeamIndex;
        m_Sound.Play(false, 0.75f, m_BeamIndex == 6 ? 1.5f : 1.0f);
    }
    if (!m_BeamMoving)
        return;
    CBeam& beam = m_Beams[m_BeamIndex];
    const Vec3d target = m_BeamIndex == 6 ? m_TopPoint : m_CorePoint;
    if (m_GrowTimer.Update(a_Now))
    {
        // The end moves from start to target as the grow time runs out, and it snaps to the target
        // once the grow timer ends.
        const float grown = 1.0f - m_GrowTimer.GetFraction();
        beam.m_End = Offset(beam.m_Start, grown * (target.x - beam.m_Start.x), grown * (target.y - beam.m_Start.y),
                            grown * (target.z - beam.m_Start.z));
        return;
    }
    beam.m_End = target;
    m_BeamMoving = false;
    // The sound is stopped when each of the first six beams arrives; the seventh beam's sound is
    // left playing.
    if (m_BeamIndex < 6)
        m_Sound.Stop();
    if (m_BeamIndex == 5)
    {
        // The core lights as the sixth beam reaches it, before the seventh beam starts.
        m_CoreLit = true;
        m_CoreTimer = CKovoLifeTime(c_CoreTime);
    }
    if (m_BeamIndex == 6)
        m_BeamsDone = true;
}

void CMkSavePoint::UpdateBeamQuad(CBeam& a_Beam, const Vec3d& a_Camera)
{
    Vec3d corners[4];
    MakeStreakQuad(corners, a_Beam.m_Start, a_Beam.m_End, a_Camera, 2.5f, 2.5f);
    for (int c = 0; c < 4; ++c)
    {
        a_Beam.m_Quad[c].X = corners[c].x;
        a_Beam.m_Quad[c].Y = corners[c].y;
        a_Beam.m_Quad[c].Z = corners[c].z;
    }
    // One shared offset is advanced once per beam on every frame, so it moves faster the more
    // beams are shown. It rises to 0.03 and then falls from there on.
    m_ScrollV += m_ScrollUp ? 0.01f : -0.01f;
    if (m_ScrollV >= 0.03f)
        m_ScrollUp = false;
    // The offset falls on for good; kept within one turn of the texture.
    if (m_ScrollV < -1.0f)
        m_ScrollV += 1.0f;
    // v spans 0.03 to 0.97 of the texture, shifted by the scroll offset.
    a_Beam.m_Quad[0].v = a_Beam.m_Quad[1].v = m_ScrollV + 0.03f;
    a_Beam.m_Quad[2].v = a_Beam.m_Quad[3].v = m_ScrollV + 0.97f;
}

void CMkSavePoint::UpdateCore(int32_t a_Now, const Vec3d& a_Camera)
{
    if (!m_CoreLit)
        return;
    if (m_CoreTimer.Update(a_Now))
    {
        const float f = m_CoreTimer.GetFraction();
        // The size blends between 50 and 0.8 by the fraction: f = 0.5 gives 25.4. After the 200 ms
        // core timer ends, the size stays at 25.
        m_CoreSize = 50.0f * (1.0f - f) + 0.8f * f;
    }
    else
        m_CoreSize = 25.0f;
    // MakeBillboardQuad rewrites the quad's texture coordinates, so they are saved here and
    // restored after the call.
    const float u[4] = {m_Core[0].u, m_Core[1].u, m_Core[2].u, m_Core[3].u};
    const float v[4] = {m_Core[0].v, m_Core[1].v, m_Core[2].v, m_Core[3].v};
    MakeBillboardQuad(m_Core, m_CorePoint, a_Camera, false, m_CoreSize, m_CoreSize);
    for (int c = 0; c < 4; ++c)
    {
        m_Core[c].u = u[c];
        m_Core[c].v = v[c];
    }
}

void CMkSavePoint::DoOnRender()
{
    if (!IsActive() || !GetInCameraRange())
        return;
    // An index of -1 draws no beam.
    for (int k = 0; k <= m_BeamIndex && k < c_BeamCount; ++k)
        DrawPolygon(m_Beams[k].m_Quad, 4, m_EnergyBitmap);
    if (m_CoreLit)
        DrawPolygon(m_Core, 4, m_CoreBitmap);
}
