/*
 * Draws a shadow square under an attached game object. AttachTo keeps a reference to the object
 * and activates the effect. Each frame, Update reads the object's position and traces down from 10
 * above it to 10000 below, ignoring that object, then lays a square of half size m_QuadSize on the
 * surface hit, following that surface's normal. Render draws the square. If the referenced object
 * is gone, Update and Render both detach, which makes the effect inactive.
 */
#include "MkShadowEffect.h"

#include "MkEffectGeometry.h"
#include "MkVectorMath.h"

#include "KovoCollision.h"

using namespace mkfx;

CMkShadowEffect::CMkShadowEffect(const std::string& a_Name) : CMkEffectObject(a_Name)
{
    static constexpr float c_UV[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (int k = 0; k < 4; ++k)
        m_Quad[k] = geUserPolyVertex{0.0f, 0.0f, 0.0f, c_UV[k][0], c_UV[k][1], 255.0f, 255.0f, 255.0f, 255.0f};
    m_Bitmap = KeepBitmapPair("MkSdw.bmp", "MkSdw_a.bmp");
}

CKovoGO* CMkShadowEffect::GetActor() const
{
    // Null when there is no reference, when the reference no longer yields an object, or when that
    // object is not a CKovoGO.
    return m_Actor.IsNull() ? nullptr : dynamic_cast<CKovoGO*>(m_Actor->GetObject());
}

bool CMkShadowEffect::AttachTo(CKovoGO* a_Actor)
{
    // Refuses a null object and a repeat attach to the same object; attaching to a different
    // object replaces the reference.
    if (a_Actor == nullptr || (m_Attached && GetActor() == a_Actor))
        return false;
    m_Attached = true;
    m_Actor = a_Actor->GetReference();
    SetActive(true);
    return true;
}

void CMkShadowEffect::Detach()
{
    if (!m_Attached)
        return;
    m_Attached = false;
    m_Actor.Release();
    SetActive(false);
}

void CMkShadowEffect::DoOnFrameCall(int32_t, int32_t)
{
    if (m_Attached)
        Update();
}

void CMkShadowEffect::Update()
{
    CKovoGO* actor = GetActor();
    if (actor == nullptr)
    {
        Detach();
        return;
    }
    m_Position = actor->GetPosition();
    // Without a sub-level or a hit, the shadow lies 5 below the object and faces straight up.
    Vec3d ground = Sub(m_Position, Make(0.0f, 5.0f, 0.0f));
    Vec3d normal = Make(0.0f, 1.0f, 0.0f);
    if (TestSubLevel())
    {
        CKovoCollision query(GetSubLevel());
        query.m_ImpactOffset = 1.3f;
        query.m_TestActors = true;
        query.m_TestModels = true;
        query.m_Contents1 = true;
        query.m_Contents64 = false;
        query.m_Contents2 = true;
        query.m_Contents4 = false;
        query.m_TestPlayer = false;
        // The shadow lies below its own object, never on it.
        query.AddIgnoredActor(actor);
        // The trace starts 10 above the object, so a surface level with its feet is still found.
        if (query.Check(Add(m_Position, Make(0.0f, 10.0f, 0.0f)), Sub(m_Position, Make(0.0f, 10000.0f, 0.0f))))
        {
            // The offset impact point, 1.3 off the surface, keeps the square from lying exactly on
            // the surface.
            ground = query.m_OffsetImpactPoint;
            normal = query.m_Collision.Plane.Normal;
        }
    }
    Vec3d axis1, axis2;
    // Two axes perpendicular to the normal give the square's sides, each scaled to m_QuadSize.
    MakeBillboardAxes(normal, axis1, axis2);
    axis1 = Scale(axis1, m_QuadSize);
    axis2 = Scale(axis2, m_QuadSize);
    const Vec3d corners[4] = {Add(Sub(ground, axis1), axis2), Add(Add(ground, axis1), axis2),
                              Sub(Add(ground, axis1), axis2), Sub(Sub(ground, axis1), axis2)};
    for (int k = 0; k < 4; ++k)
    {
        const Vec3d at = Add(corners[k], c_MkCornerOffsets[k]);
        m_Quad[k].X = at.x;
        m_Quad[k].Y = at.y;
        m_Quad[k].Z = at.z;
    }
}

void CMkShadowEffect::Render()
{
    if (!m_Attached)
        return;
    // Checked again here because the object can vanish between the frame call and the render.
    if (GetActor() == nullptr)
    {
        Detach();
        return;
    }
    DrawPolygon(m_Quad, 4, m_Bitmap);
}
