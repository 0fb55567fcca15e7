// Lightning bolts: the entity checks, flashes and pauses, the damage along
// the line and the chain of quads.
#include "KovoEffectBolt.h"

#include "KovoEntityReference.h"
#include "KovoLevelFileName.h"

#include "KovoBitmapMgr.h"
#include "KovoCamera.h"
#include "KovoCollision.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloGeometry.h"

#include "PlatformRandom.h"

#include "Entities/EntitySet.h"
#include "Engine/Xform.h"

#include <iterator>

namespace
{
// One entry per record field the loader fills, each with its kind; the layout below pairs this
// table with its length and the record's size.
const geEntity_FieldLayout c_BoltFields[] = {
    GE_ENTITY_FIELD(KovoEffectBoltEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, Randomness, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, NumberOfSegments, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, Segmentwidth, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, Bitmap, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, EndPoint, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, DelaySecondsMin, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, DelaySecondsMax, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, BoltDurationSeconds, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, DamageToPlayer, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, OnFlashCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBoltEntity, AfterFlashCommand, ENTITY_KIND_STRING),
};
const CEntityLayout c_BoltLayout = {c_BoltFields, static_cast<int32_t>(std::size(c_BoltFields)),
                                    sizeof(KovoEffectBoltEntity)};
const CEntityName c_BoltEntityName("EffectBoltEntity", &c_BoltLayout);

// The bolt's own bitmap when the entity names none that may be used.
const char* const c_DefaultBitmap = "bolt1.bmp";

// Within plus or minus pi: one draw of the runtime's rand.
float RandomAngle()
{
    // The draw is 0..9999, scaled to 0..6.2826 and shifted, giving about -3.1416..3.1410; a draw
    // of 5000 gives 0.
    return static_cast<float>(PlatformRand() % 10000) * 0.000628318f - 3.14159f;
}
} // namespace

CKovoEffectBolt::CKovoEffectBolt(const std::string& a_Name, KovoEffectBoltEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    CheckEntity();
    KovoEffectBoltEntity& e = *m_Entity;
    Bolt& b = m_Bolt;
    b.Start = e.Origin;
    // The end point's record is read once the world can vouch for its class
    // (on entering a sub-level); until then the end lies 100 units along x.
    SetEnd(Vec3d{b.Start.x + 100.0f, b.Start.y, b.Start.z});
    b.SegmentWidth = static_cast<float>(e.Segmentwidth);
    // CheckEntity holds Randomness to 0..5, so the scale is 0..0.5 and each axis turn stays within
    // about plus or minus 1.57.
    b.AngleScale = e.Randomness * 0.1f;
    // The ring of quads: 32 segments at Randomness 1 give 64 slots, and at Randomness 4 they give
    // 128.
    b.MaxPolys = e.NumberOfSegments * (e.Randomness > 3.0f ? 4 : 2);
    // The whole bolt is drawn in 50 ms, each segment in its share of it.
    b.SegmentLife = 1.0f / static_cast<float>(e.NumberOfSegments) * 0.05f;
    // Update adds one segment per step of drawing time. At 32 segments the step is 0.0015625 s, so
    // a 16 ms frame adds 11 segments: 10.24 steps, rounded up by the loop's greater-than-zero
    // test.
    b.SegmentStep = b.SegmentLife;
    // Both values start full and StartFlash starts true, so the first Update fires the flash event
    // and draws a whole flash before any pause.
    b.Duration = b.DurationLeft = e.BoltDurationSeconds;
    b.DelayMin = e.DelaySecondsMin;
    b.DelayMax = e.DelaySecondsMax;
    b.HasOnFlash = e.OnFlashCommand != nullptr;
    b.HasAfterFlash = e.AfterFlashCommand != nullptr;
    b.OnFlashText = b.HasOnFlash ? e.OnFlashCommand : "";
    b.AfterFlashText = b.HasAfterFlash ? e.AfterFlashCommand : "";
    b.DamagePerSecond = e.DamageToPlayer;
    static const float c_UV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        b.Verts[i] = geUserPolyVertex{0, 0, 0, c_UV[i][0], c_UV[i][1], 255.0f, 255.0f, 255.0f, 255.0f};
    b.CurrentPoint = b.Start;
    // Parallel rings: a null slot is free, and PolyLife holds the seconds left for the quad in the
    // same slot.
    b.Polys.assign(static_cast<size_t>(b.MaxPolys), nullptr);
    b.PolyLife.assign(static_cast<size_t>(b.MaxPolys), 0.0f);

    const char* bitmap = e.Bitmap;
    if (!CKovoLevelFileName::IsInsideFolder(bitmap))
    {
        // A level may not name a file outside the bitmaps folder.
        Error("CKovoEffectBolt::CKovoEffectBolt() : Invalid Bitmap value");
        bitmap = e.Bitmap = c_DefaultBitmap;
    }
    CKovoBitmapMgr* m_BitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT(m_BitmapMgr);
    m_Bitmap = m_BitmapMgr->GetOrCreateBitmap(bitmap);
}

void CKovoEffectBolt::SetEnd(const Vec3d& a_End)
{
    Bolt& b = m_Bolt;
    b.End = a_End;
    const float length = Vec3d_Distance(&b.End, &b.Start);
    // CheckEntity has already held NumberOfSegments to 1..128, so the divisor is never zero; 200
    // units over 32 segments gives 6.25, cut to 6.
    b.SegmentLength = static_cast<int32_t>(length / static_cast<float>(m_Entity->NumberOfSegments));
    // A bolt shorter than its segment count would never reach its end.
    if (b.SegmentLength < 1)
        b.SegmentLength = 1;
}

CKovoEffectBolt::~CKovoEffectBolt()
{
    m_Bitmap.Release();
}

void CKovoEffectBolt::CheckEntity()
{
    KovoEffectBoltEntity& e = *m_Entity;
    // Each test is written as a negated comparison so that a NaN value fails too and is replaced.
    if (!(e.DamageToPlayer >= 0.0f))
    {
        Error("CKovoEffectBolt::CKovoEffectBolt() : Invalid DamageToPlayer value");
        e.DamageToPlayer = 10.0f;
    }
    if (!(e.BoltDurationSeconds >= 0.1f))
    {
        Error("CKovoEffectBolt::CKovoEffectBolt() : Invalid BoltDurationSeconds value");
        e.BoltDurationSeconds = 0.1f;
    }
    // Any inverted or negative pair zeroes both values, so min 2 with max 1 gives flashes with no
    // pause between them.
    if (!(e.DelaySecondsMax >= e.DelaySecondsMin) || !(e.DelaySecondsMin >= 0.0f) || !(e.DelaySecondsMax >= 0.0f))
    {
        Error("CKovoEffectBolt::CKovoEffectBolt() : Invalid DelaySecondsMin/Max value");
        e.DelaySecondsMin = e.DelaySecondsMax = 0.0f;
    }
    if (!(e.Randomness >= 0.0f && e.Randomness <= 5.0f))
    {
        Error("CKovoEffectBolt::CKovoEffectBolt() : Invalid Randomness value");
        e.Randomness = 1.0f;
    }
    // The count is a divisor in SetEnd and in the constructor, and it sets the ring size, at most
    // 128 times 4 = 512 slots.
    if (e.NumberOfSegments < 1 || e.NumberOfSegments > 128)
    {
        Error("CKovoEffectBolt::CKovoEffectBolt() : Invalid NumberOfSegments value");
        e.NumberOfSegments = 32;
    }
    if (e.Segmentwidth < 1)
    {
        Error("CKovoEffectBolt::CKovoEffectBolt() : Invalid Segmentwidth value");
        e.Segmentwidth = 8;
    }
    // The record keeps no point of its own for a missing end point: the
    // constructor puts the end 100 units along x from the start.
    if (e.EndPoint == nullptr)
        Error("CKovoEffectBolt::CKovoEffectBolt() : No endpoint specified");
}

const CEntityName& CKovoEffectBolt::GetEntityName()
{
    return c_BoltEntityName;
}

CKovoGO* CKovoEffectBolt::CreateFromEntity(KovoEffectBoltEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* bolt = new CKovoEffectBolt(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectBolt"), a_Entity);
    bolt->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    bolt->SetActive(a_Entity->Enabled != 0);
    bolt->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    return bolt;
}

void CKovoEffectBolt::RemoveAllPolys(geWorld* a_World)
{
    geWorld* world = a_World;
    for (size_t i = 0; i < m_Bolt.Polys.size(); ++i)
        if (m_Bolt.Polys[i] != nullptr)
        {
            // Without a world the handles are only forgotten. The count and the next slot are
            // reset so a new chain fills the ring from slot 0.
            if (world != nullptr)
                geWorld_RemoveUserPoly(world, m_Bolt.Polys[i]);
            m_Bolt.Polys[i] = nullptr;
        }
    m_Bolt.BoltCount = 0;
    m_Bolt.NextSlot = 0;
}

void CKovoEffectBolt::DoOnFrameCall(int32_t, int32_t a_Step)
{
    // A zero step neither ages quads nor moves the flash clock; 16 ms become 0.016 s.
    if (a_Step == 0)
        return;
    Update(static_cast<float>(a_Step) * 0.001f);
}

bool CKovoEffectBolt::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    if (NaloSameNoCase(a_Command, "enable"))
    {
        SetActive(true);
        return true;
    }
    if (NaloSameNoCase(a_Command, "disable"))
    {
        SetActive(false);
        // The quads are persistent user polygons, so turning the bolt off must take them out of
        // the world or they would stay drawn.
        RemoveAllPolys(TestSubLevel() ? GetSubLevel()->FindEngineWorld() : nullptr);
        return true;
    }
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoEffectBolt::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The polygons live in the old world: left there they would be drawn on
    // after the bolt is gone.
    if (a_Old.IsNotNull())
        RemoveAllPolys(a_Old->FindEngineWorld());
    geWorld* world = a_New.IsNotNull() ? a_New->FindEngineWorld() : nullptr;
    if (world != nullptr && m_Entity->EndPoint != nullptr)
    {
        // The end record is read as a point at its start only after the world confirms it has an
        // origin. A failed check clears the pointer, so later sub-level changes neither report it
        // again nor read it.
        if (CKovoEntityReference::HasOrigin(world, m_Entity->EndPoint))
            SetEnd(*static_cast<const Vec3d*>(m_Entity->EndPoint));
        else
        {
            Error("CKovoEffectBolt::DoOnSubLevelChange() : EndPoint has no Origin");
            m_Entity->EndPoint = nullptr;
        }
    }
    // The polygons are drawn with the bitmap, so the world must hold it.
    if (world != nullptr && m_Bitmap.IsNotNull() &&
        !a_New->GetBitmapHasBeenAdded(m_Bitmap))
    {
        const bool result = a_New->AddBitmap(m_Bitmap);
        NALO_ASSERT(result);
    }
}

void CKovoEffectBolt::DamagePlayer(float a_Seconds)
{
    if (!TestSubLevel())
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    CKovoGO* player = subLevel->GetPlayer();
    if (player == nullptr)
        return;
    // The query is narrowed to the player: models, actors and the content flags are switched off.
    CKovoCollision query(subLevel);
    query.m_TestModels = false;
    query.m_TestActors = false;
    query.m_Contents1 = query.m_Contents2 = query.m_Contents4 = query.m_Contents64 = false;
    query.m_TestPlayer = true;
    // The straight line from start to end is tested, not the drawn zig-zag; at 10 per second a
    // 0.016 s step deals 0.16.
    if (query.Check(m_Bolt.Start, m_Bolt.End) && query.m_HitPlayer)
        player->OnDamage(a_Seconds * m_Bolt.DamagePerSecond, this, &query.m_ImpactPoint);
}

Vec3d CKovoEffectBolt::NextPoint()
{
    const Vec3d& c = m_Bolt.CurrentPoint;
    Vec3d direction;
    // Each step aims from the current point toward the end, so every random turn is taken from the
    // line to the end rather than from the previous segment.
    Vec3d_Subtract(&m_Bolt.End, &c, &direction);
    Vec3d_Normalize(&direction);
    Vec3d target;
    Vec3d_AddScaled(&c, static_cast<float>(m_Bolt.SegmentLength), &direction, &target);
    Xform lookAt;
    MakeLookAtXForm(c, target, lookAt);
    // Turned about the look-at's own x, y and z axes, one draw each.
    Xform turn;
    // With Randomness 0 every angle is scaled to zero, so the turn does nothing and the point
    // follows the look-at's forward.
    Xform_SetXRotation(&turn, RandomAngle() * m_Bolt.AngleScale);
    Xform_RotateY(&turn, RandomAngle() * m_Bolt.AngleScale);
    Xform_RotateZ(&turn, RandomAngle() * m_Bolt.AngleScale);
    const Vec3d localForward{0.0f, 0.0f, -1.0f};
    Vec3d turned, forward;
    Xform_Rotate(&turn, &localForward, &turned);
    Xform_Rotate(&lookAt, &turned, &forward);
    Vec3d next;
    Vec3d_AddScaled(&c, static_cast<float>(m_Bolt.SegmentLength), &forward, &next);
    return next;
}

void CKovoEffectBolt::AddSegment(const Vec3d& a_Far)
{
    Bolt& b = m_Bolt;
    const Vec3d& c = b.CurrentPoint;
    Vec3d viewForward{0.0f, 0.0f, -1.0f};
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNotNull())
        Xform_GetForward(&camera->GetTransform(), &viewForward);
    Vec3d back, side;
    Vec3d_Subtract(&c, &a_Far, &back);
    // The side vector is across both the view and the segment, so each quad is widened sideways to
    // the viewer; a width of 8 puts each edge 4 units off the centre line.
    Vec3d_CrossProduct(&viewForward, &back, &side);
    Vec3d_Normalize(&side);
    Vec3d_Scale(&side, b.SegmentWidth * 0.5f, &side);

    Vec3d nearLeft, nearRight;
    // The first quad of a chain opens at the current point. Each later quad reuses the previous
    // quad's far edge, so the quads join without gaps.
    if (b.BoltCount == 0)
    {
        Vec3d_Subtract(&c, &side, &nearLeft);
        Vec3d_Add(&c, &side, &nearRight);
    }
    else
    {
        nearLeft = b.FarLeft;
        nearRight = b.FarRight;
    }
    Vec3d_Subtract(&a_Far, &side, &b.FarLeft);
    Vec3d_Add(&a_Far, &side, &b.FarRight);
    const Vec3d corners[4] = {nearLeft, nearRight, b.FarRight, b.FarLeft};
    for (int i = 0; i < 4; ++i)
    {
        b.Verts[i].X = corners[i].x;
        b.Verts[i].Y = corners[i].y;
        b.Verts[i].Z = corners[i].z;
    }

    geWorld* world = GetSubLevel()->GetEngineWorld();
    const size_t slot = static_cast<size_t>(b.NextSlot);
    // A slot that is still taken means the ring is full. Its oldest quad is dropped first, so
    // BoltCount never passes MaxPolys; a failed creation leaves the slot null and the count
    // unchanged.
    if (b.Polys[slot] != nullptr)
    {
        geWorld_RemoveUserPoly(world, b.Polys[slot]);
        b.Polys[slot] = nullptr;
        --b.BoltCount;
    }
    b.Polys[slot] = geWorld_CreateUserPoly(world, b.Verts, 4, m_Bitmap->GetEngineBitmap(), GE_TEXTURED_POLY,
                                           GE_RENDER_DEPTH_SORT_BF, 1.0f);
    b.PolyLife[slot] = b.SegmentLife;
    if (b.Polys[slot] != nullptr)
        ++b.BoltCount;
    if (++b.NextSlot >= b.MaxPolys)
        b.NextSlot = 0;
    b.CurrentPoint = a_Far;
}

void CKovoEffectBolt::Update(float a_Seconds)
{
    Bolt& b = m_Bolt;
    const float t = a_Seconds;

    geWorld* world = TestSubLevel() ? GetSubLevel()->FindEngineWorld() : nullptr;
    // Ageing: each live quad loses the step from its life and leaves the world at zero.
    for (size_t i = 0; i < b.Polys.size(); ++i)
        if (b.Polys[i] != nullptr)
        {
            b.PolyLife[i] -= t;
            if (b.PolyLife[i] <= 0.0f)
            {
                if (world != nullptr)
                    geWorld_RemoveUserPoly(world, b.Polys[i]);
                b.Polys[i] = nullptr;
                --b.BoltCount;
                NALO_ASSERT_TEXT(b.BoltCount >= 0, "ReservedData->BoltCount >= 0", std::string());
            }
        }

    // Once a chain has reached the end and all its quads have expired, the next chain starts again
    // from the start point.
    if (b.BoltCount == 0 && b.Done)
    {
        b.CurrentPoint = b.Start;
        b.Done = false;
        b.Accumulated = 0.0f;
    }

    if (b.StartFlash)
    {
        if (b.HasOnFlash)
            FireScriptEventNoArgs("OnFlashCommand");
        b.Flashing = true;
        b.StartFlash = false;
        // The flash counter at 1 keeps the after-flash branch below from running in the same
        // Update that starts a flash.
        m_FlashFrames = 1;
    }

    b.Accumulated += t;
    b.DurationLeft -= t;
    bool draw = true;
    if (b.DurationLeft <= 0.0f)
    {
        draw = false;
        // DurationLeft keeps falling through the pause, so the pause ends once it has gone Delay
        // below zero: with Delay 0.5, at DurationLeft -0.5. Delay is 0 before the first draw, so
        // the next flash follows the first at once.
        b.DelayLeft = b.Delay + b.DurationLeft;
        if (b.DelayLeft <= 0.0f)
        {
            draw = true;
            // The delay falls in [DelayMin, DelayMax): min 1, max 3 and a draw of 5000 give 1 +
            // 5000 * 2 * 0.0001 = 2 seconds.
            b.Delay = b.DelayMin + static_cast<float>(PlatformRand() % 10000) * (b.DelayMax - b.DelayMin) * 0.0001f;
            b.DelayLeft = b.Delay;
            b.DurationLeft = b.Duration;
            // Only the after-flash branch clears Flashing, so flashes with no pause between them
            // keep it set and raise no new OnFlash event.
            if (!b.Flashing)
                b.StartFlash = true;
        }
        else if (m_FlashFrames < 1 && b.Flashing)
        {
            if (b.HasAfterFlash)
                FireScriptEventNoArgs("AfterFlashCommand");
            b.Flashing = false;
        }
    }

    --m_FlashFrames;
    // Nothing is drawn and no damage is dealt during a pause, or while a finished chain waits for
    // its quads to expire.
    if (b.Done || !draw)
        return;

    // Damage comes before the world and bitmap checks, so a bolt whose bitmap is missing still
    // hurts the player.
    DamagePlayer(t);

    if (!TestSubLevel() || world == nullptr || m_Bitmap.IsNull())
        return;
    // At most a ring's worth of segments per step, so a frame always ends.
    for (int32_t made = 0; b.Accumulated > 0.0f && made < b.MaxPolys; ++made)
    {
        b.Accumulated -= b.SegmentStep;
        Vec3d toEnd;
        Vec3d_Subtract(&b.End, &b.CurrentPoint, &toEnd);
        // Within one segment of the end, the last quad ends exactly on it. Accumulated is then
        // cleared, which stops the loop, and Done holds off drawing until the chain expires.
        if (Vec3d_Length(&toEnd) < static_cast<float>(b.SegmentLength))
        {
            AddSegment(b.End);
            b.Accumulated = 0.0f;
            b.Done = true;
        }
        else
            AddSegment(NextPoint());
    }
}
