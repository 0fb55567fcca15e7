/*
 * A spider actor that sinks from its entity origin toward the ground, read from the level entity
 * "EffectSpiritEntity" with four fields. CreateFromEntity builds the spirit, its child actor and
 * its bitmap pairs. DoOnSubLevelChange puts the actor in the new sub-level, gives that world a fog
 * volume and makes the light the first time. DoOnFrameCall moves the spider down each step until
 * something stops it, and DoOnRender draws the sprite, the column and the thread from the start
 * point to a bone of the actor. The position lives in the entity's Origin, so GetPosition and
 * SetPosition read and write the level's data directly.
 */
#include "MkEffectSpirit.h"

#include "MkEffectGeometry.h"
#include "MkVectorMath.h"

#include "KovoActor.h"
#include "KovoApplicationLink.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoGOFactoryTemplate.h"
#include "KovoLight.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Actor/Actor.h"
#include "Entities/EntitySet.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

using namespace mkfx;

namespace
{
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(MkEffectSpiritEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkEffectSpiritEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(MkEffectSpiritEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(MkEffectSpiritEntity, Active, ENTITY_KIND_INT),
};
// The count comes from std::size, so a field added to the table is counted as well.
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)), sizeof(MkEffectSpiritEntity)};
const CEntityName c_EntityName("EffectSpiritEntity", &c_Layout);

const float c_FogColor[3] = {255.0f, 200.0f, 10.0f};
// Shared by every spirit for the run; only the first ten inconsistent collisions are reported.
int g_InconsistentCollisions = 0;
} // namespace

CMKEffectSpirit::CMKEffectSpirit(const std::string& a_Name, MkEffectSpiritEntity* a_Entity)
    : CMkEffectObject(a_Name), m_Entity(a_Entity), m_StartPosition(a_Entity->Origin)
{
}

CMKEffectSpirit::~CMKEffectSpirit()
{
    if (m_Fog != nullptr && m_FogWorld != nullptr)
        World_RemoveFog(m_FogWorld, m_Fog);
}

const CEntityName& CMKEffectSpirit::GetEntityName()
{
    return c_EntityName;
}

CNaloRCPointer<CKovoGOFactory> CMKEffectSpirit::MakeFactory()
{
    return CNaloRCPointer<CKovoGOFactory>(
        new CKovoGOFactoryTemplate<CMKEffectSpirit, MkEffectSpiritEntity>(GetEntityName()));
}

CKovoGO* CMKEffectSpirit::CreateFromEntity(MkEffectSpiritEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* spirit = new CMKEffectSpirit(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectSpirit"), a_Entity);
    auto* actor = new CKovoActor(CKovoGO::MakeUniqueName("spider"), "spider.act");
    actor->SetActive(true);
    // AddChild is given the address of m_Actor, which GetActor reads from then on.
    spirit->AddChild(actor, &spirit->m_Actor);
    // A picture that fails to load leaves a null bitmap here, and DrawPolygon then skips that
    // part.
    spirit->m_ColumnBitmap = spirit->KeepBitmapPair("ghost.bmp", "ghosta.bmp");
    spirit->m_SplashBitmap = spirit->KeepBitmapPair("splash.bmp", "splash_a.bmp");
    spirit->m_TopFrames[0] = spirit->KeepBitmapPair("ghost_top.bmp", "ghost_topa.bmp");
    spirit->m_TopFrames[1] = spirit->KeepBitmapPair("ghost_top1.bmp", "ghost_topa1.bmp");
    spirit->m_TopFrames[2] = spirit->KeepBitmapPair("ghost_top2.bmp", "ghost_topa2.bmp");
    // Null names from the entity become empty strings.
    spirit->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    spirit->SetGroupName(a_Entity->GroupName != nullptr ? a_Entity->GroupName : "");
    spirit->SetActive(a_Entity->Active != 0);
    return spirit;
}

Vec3d CMKEffectSpirit::GetPosition()
{
    return m_Entity->Origin;
}

bool CMKEffectSpirit::SetPosition(const Vec3d& a_Position)
{
    m_Entity->Origin = a_Position;
    return true;
}

CKovoActor* CMKEffectSpirit::GetActor() const
{
    return static_cast<CKovoActor*>(m_Actor);
}

bool CMKEffectSpirit::IsBeaten() const
{
    const CKovoActor* actor = GetActor();
    // Beaten only when the damage is strictly above the maximum; equal damage is not enough.
    return actor != nullptr && actor->GetDamageTaken() > actor->GetMaxDamage();
}

void CMKEffectSpirit::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The base call comes first so the kept bitmaps join the new sub-level.
    CMkEffectObject::DoOnSubLevelChange(a_Old, a_New);
    // One fog volume and one light travel with the spirit: the fog moves to
    // the new world, the light is made once.
    if (m_Fog != nullptr && m_FogWorld != nullptr)
        World_RemoveFog(m_FogWorld, m_Fog);
    // Cleared even when no world follows, so the frame code and the destructor never use a fog
    // from the old world.
    m_Fog = nullptr;
    m_FogWorld = nullptr;
    if (a_New.IsNull() || GetActor() == nullptr)
        return;
    CKovoActor* actor = GetActor();
    a_New->AddGameObject(actor);
    actor->SetPosition(GetPosition());
    // Turned upright once, not again with each move.
    if (!m_Turned)
    {
        // A quarter turn about X, guarded by m_Turned so that re-entering a sub-level does not
        // turn the actor again.
        actor->RotateX(std::numbers::pi_v<float> / 2.0f);
        m_Turned = true;
    }
    const Vec3d position = GetPosition();
    if (geWorld* world = a_New->FindEngineWorld())
    {
        // The world is remembered even when no fog is returned; the fog's attributes are set only
        // when it exists.
        m_Fog = geWorld_AddFog(world);
        m_FogWorld = world;
        if (m_Fog != nullptr)
            geFog_SetAttributes(m_Fog, &position, c_FogColor, 100.0f, 100.0f, 20.0f);
    }
    // Once the light exists, later sub-level changes do not add it to the new sub-level.
    if (m_SpiritLight == nullptr)
    {
        m_SpiritLight = new CKovoLight(CKovoGO::MakeUniqueName("spirit light"));
        m_SpiritLight->SetLifeTime(200000);
        m_SpiritLight->SetRadius(300.0f);
        m_SpiritLight->SetColor(geRGBA{7.0f, 239.0f, 7.0f, 255.0f});
        m_SpiritLight->SetRotateWithModel(false);
        m_SpiritLight->SetModel(nullptr);
        m_SpiritLight->SetCastShadow(false);
        m_SpiritLight->SetActive(true);
        a_New->AddGameObject(m_SpiritLight);
    }
}

void CMKEffectSpirit::DoOnFrameCall(int32_t, int32_t a_Step)
{
    CKovoActor* actor = GetActor();
    if (actor == nullptr || GetSubLevel().IsNull())
        return;
    // Checked before m_Finished so that a beaten spider also marks itself finished.
    if (IsBeaten())
    {
        m_Finished = true;
        return;
    }
    if (m_Finished)
        return;
    const Vec3d p = GetPosition();
    CKovoCollision probe(GetSubLevel());
    probe.m_TestActors = false;
    probe.m_TestModels = true;
    probe.m_Contents1 = true;
    probe.m_Contents64 = true;
    probe.m_Contents2 = true;
    probe.m_Contents4 = true;
    probe.m_TestPlayer = false;
    // The probe runs from 1 unit above the spider to 1000 below it.
    const bool ground = probe.Check(Make(p.x, p.y + 1.0f, p.z), Make(p.x, p.y - 1000.0f, p.z));
    float distance = 0.0f;
    float speed = -100.0f;
    if (ground)
    {
        distance = Length(Sub(probe.m_ImpactPoint, p));
        // Falls at the ground's distance per second, held between 3 and 100: ground 40 below gives
        // -40, 250 below gives -100, 2 below gives -3; without ground it falls at 100.
        speed = std::clamp(-distance, -100.0f, -3.0f);
    }
    // A step of zero or less gives no movement and skips the path check.
    const float seconds = a_Step > 0 ? CKovoClock::ToSeconds(a_Step) : 0.0f;
    Vec3d next = Make(p.x, p.y + speed * seconds, p.z);
    CKovoCollision path(GetSubLevel());
    path.m_TestActors = false;
    path.m_TestModels = true;
    path.m_Contents1 = true;
    path.m_Contents64 = true;
    path.m_Contents2 = true;
    // Unlike the ground probe, the path check leaves m_Contents4 out.
    path.m_Contents4 = false;
    path.m_TestPlayer = false;
    if (seconds > 0.0f && path.Check(p, next))
    {
        const Vec3d hit = path.m_ImpactPoint;
        // A hit between the new and old heights snaps the spider onto it; any other hit is
        // counted, and reported if it is among the first ten.
        if (next.y <= hit.y && hit.y <= p.y)
            next.y = hit.y;
        else if (++g_InconsistentCollisions <= 10)
        {
            char text[400];
            std::snprintf(text, sizeof(text),
                          "CKovoOozeDrop::DoOnFrameCall(): inconsistent collision at [ %f, %f, %f ] moving from "
                          "[ %f, %f, %f ] to [ %f, %f, %f ]",
                          hit.x, hit.y, hit.z, p.x, p.y, p.z, next.x, next.y, next.z);
            CKovoApplicationLink::Get().ReportError(text);
        }
        // Any hit on the path stops all later movement.
        m_Finished = true;
    }
    else if (ground && distance < actor->GetExtBox().Max.z)
    {
        // Radians to degrees.
        const float degrees = actor->GetAngles().x * 57.2958f;
        // Outside -93..-87, more than 3 degrees from -90, the actor turns by 3 degrees (0.0523599
        // rad) and moves 3 units along z, once per frame until inside.
        if (degrees < -93.0f || degrees > -87.0f)
        {
            actor->RotateX(-0.0523599f);
            next.z += 3.0f;
        }
    }
    // The actor and the entity both take the new position.
    actor->SetPosition(next);
    SetPosition(next);
    if (m_Fog != nullptr)
        geFog_SetAttributes(m_Fog, &next, c_FogColor, 200.0f, 200.0f, 20.0f);
}

void CMKEffectSpirit::DoOnRender()
{
    CKovoActor* actor = GetActor();
    if (actor == nullptr || GetSubLevel().IsNull() || GetSubLevel()->FindEngineWorld() == nullptr)
        return;
    const Vec3d p = GetPosition();
    if (m_SpiritLight != nullptr)
        m_SpiritLight->SetPositionXYZ(p.x, p.y + 100.0f, p.z);
    RenderGhost(p);
    if (m_Finished || IsBeaten())
        m_ThreadAlpha = std::max(0.0f, m_ThreadAlpha - 2.5f);
    Xform bone;
    if (m_ThreadAlpha <= 0.0f || actor->GetEngineActor() == nullptr ||
        !geActor_GetBoneTransform(actor->GetEngineActor(), "BONE34-R", &bone))
        return;
    const Vec3d t = bone.Translation;
    const Vec3d s = m_StartPosition;
    const float a = m_ThreadAlpha;
    // A strip 1 unit wide in x, from 50 above and 30 lower in z than the start position to the
    // bone, white with the fading alpha.
    const geUserPolyVertex thread[4] = {
        {s.x + 0.5f, s.y + 50.0f, s.z - 30.0f, 0.0f, 1.0f, 255.0f, 255.0f, 255.0f, a},
        {t.x + 0.5f, t.y, t.z, 1.0f, 0.0f, 255.0f, 255.0f, 255.0f, a},
        {t.x - 0.5f, t.y, t.z, 0.0f, 0.0f, 255.0f, 255.0f, 255.0f, a},
        {s.x - 0.5f, s.y + 50.0f, s.z - 30.0f, 1.0f, 1.0f, 255.0f, 255.0f, 255.0f, a},
    };
    DrawPolygon(thread, 4, m_ColumnBitmap, GE_RENDER_DEPTH_SORT_BF);
}

void CMKEffectSpirit::RenderGhost(const Vec3d& a_Position)
{
    // Colour comes from m_Color on each call, fully opaque.
    for (geUserPolyVertex& v : m_GhostQuad)
    {
        v.r = m_Color[0];
        v.g = m_Color[1];
        v.b = m_Color[2];
        v.a = 255.0f;
    }
    // m_ScrollUp starts at 0, so the scroll falls by 0.01 per render; starting from 0, it passes
    // -1 after 101 renders and is lifted back by 1.
    m_Scroll += m_ScrollUp == 1 ? 0.01f : -0.01f;
    if (m_Scroll >= 0.03f)
        m_ScrollUp = 0;
    // Kept within one turn of the texture.
    if (m_Scroll < -1.0f)
        m_Scroll += 1.0f;
    const Vec3d c = GetCameraPosition();
    const Vec3d d = Sub(c, a_Position);
    Vec3d a1;
    Vec3d a2;
    // The axes lie across the view direction and are scaled to 25, which makes the sprite 50 units
    // across.
    MakeBillboardAxes(d, a1, a2);
    a1 = Scale(a1, 25.0f);
    a2 = Scale(a2, 25.0f);
    // The sprite's centre is 122 units above the spider.
    const Vec3d q = Make(a_Position.x, a_Position.y + 122.0f, a_Position.z);
    const Vec3d top[4] = {Add(Sub(q, a1), a2), Add(Add(q, a1), a2), Sub(Add(q, a1), a2), Sub(Sub(q, a1), a2)};
    const float tu[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float tv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k)
    {
        m_GhostQuad[k].X = top[k].x;
        m_GhostQuad[k].Y = top[k].y;
        m_GhostQuad[k].Z = top[k].z;
        m_GhostQuad[k].u = tu[k];
        m_GhostQuad[k].v = tv[k];
    }
    DrawPolygon(m_GhostQuad, 4, m_TopFrames[m_FrameIndex], GE_RENDER_DEPTH_SORT_BF);
    // The counter starts at -1, so n reaches 2 on every fourth render; the frame then advances 0,
    // 1, 2, 0.
    const int n = m_FrameCounter++;
    if (n == 2)
    {
        m_FrameCounter = -1;
        m_FrameIndex = m_FrameIndex >= 2 ? 0 : m_FrameIndex + 1;
    }
    // (d.z, 0, -d.x) is horizontal and at right angles to the view's horizontal part, so the
    // column turns only about the vertical axis: 50 wide, 100 tall.
    const Vec3d w = Scale(Normalized(Make(d.z, 0.0f, -d.x)), 25.0f);
    const Vec3d p = a_Position;
    const Vec3d column[4] = {Make(p.x - w.x, p.y + 100.0f, p.z - w.z), Make(p.x + w.x, p.y + 100.0f, p.z + w.z),
                             Make(p.x + w.x, p.y, p.z + w.z), Make(p.x - w.x, p.y, p.z - w.z)};
    const float cu[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    for (int k = 0; k < 4; ++k)
    {
        m_GhostQuad[k].X = column[k].x;
        m_GhostQuad[k].Y = column[k].y;
        m_GhostQuad[k].Z = column[k].z;
        m_GhostQuad[k].u = cu[k];
        // v runs from 0.03 to 0.97 inside the texture, shifted by the scroll.
        m_GhostQuad[k].v = m_Scroll + (k < 2 ? 0.03f : 0.97f);
    }
    DrawPolygon(m_GhostQuad, 4, m_ColumnBitmap, GE_RENDER_DEPTH_SORT_BF);
}
