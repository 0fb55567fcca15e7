/*
 * Drives the target crosshair. SetTarget takes a weak reference to the object. Each Frame then
 * goes through Update, which follows the object, cycles the colour, pulses the size and spins a
 * quad turned to the camera. Render draws that quad while the marker is shown. Once the object is
 * gone, Update hides the marker and drops the reference.
 */
#include "MkTargetEffect.h"

#include "MkEffectGeometry.h"
#include "MkVectorMath.h"

#include "KovoActor.h"
#include "KovoClock.h"
#include "KovoCollision.h"

using namespace mkfx;

namespace
{
constexpr float c_MinSize = 25.0f;
constexpr float c_MaxSize = 50.0f;

struct CCorner
{
    float x, y, u, v;
};
// Corners of the unit square with the texture mirrored sideways: u is 1 at x = -0.5 and 0 at x =
// 0.5.
constexpr CCorner c_Corners[4] = {
    {-0.5f, 0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.0f}, {0.5f, -0.5f, 0.0f, 1.0f}, {-0.5f, -0.5f, 1.0f, 1.0f}};
} // namespace

CMkTargetEffect::CMkTargetEffect(const std::string& a_Name) : CMkEffectObject(a_Name)
{
    m_Bitmap = KeepBitmapPair("crosshair.bmp", "crosshair_a.bmp");
}

CKovoGO* CMkTargetEffect::GetTarget() const
{
    if (m_Target.IsNull())
        return nullptr;
    auto* target = dynamic_cast<CKovoGO*>(m_Target->GetObject());
    return target != nullptr && !target->IsDestroyed() ? target : nullptr;
}

bool CMkTargetEffect::SetTarget(CKovoGO* a_Object, bool)
{
    if (a_Object == nullptr)
    {
        m_Shown = false;
        return false;
    }
    m_Shown = true;
    // Setting the same object again keeps the running pulse and spin.
    if (m_Target.IsNull() || m_Target->GetObject() != a_Object)
    {
        m_Target = a_Object->GetReference();
        m_QuadSize = c_MinSize;
        m_SizeGrowing = true;
        m_SpinAngle = 0.0f;
    }
    return true;
}

void CMkTargetEffect::ClearTarget()
{
    m_Shown = false;
    // Dropped here: while hidden no frame runs that could let it go.
    m_Target.Release();
}

bool CMkTargetEffect::Frame(int32_t, int32_t a_Step)
{
    if (m_Shown)
        Update(a_Step);
    // Read after Update, so a target that vanished this frame already makes this false.
    return m_Shown;
}

void CMkTargetEffect::Update(int32_t a_Step)
{
    CKovoGO* target = GetTarget();
    if (target == nullptr)
    {
        ClearTarget();
        return;
    }
    const float s = CKovoClock::ToSeconds(a_Step);
    auto* actor = dynamic_cast<CKovoActor*>(target);
    m_Position = actor != nullptr ? actor->GetBoundingBoxCenter() : target->GetPosition();
    m_Color.Step(700.0f, a_Step);
    for (geUserPolyVertex& vertex : m_Quad)
    {
        vertex.r = m_Color.m_Color[0];
        vertex.g = m_Color.m_Color[1];
        vertex.b = m_Color.m_Color[2];
        vertex.a = 255.0f;
    }
    const Vec3d camera = GetCameraPosition();
    // A ray from the camera to the centre moves the marker to the ray's offset impact point, but
    // only when the first actor hit is the target itself; any other hit leaves the centre as it
    // is.
    if (actor != nullptr && TestSubLevel())
    {
        CKovoCollision query(GetSubLevel());
        query.m_ImpactOffset = 5.0f;
        query.m_TestActors = true;
        query.m_TestModels = true;
        query.m_Contents1 = true;
        query.m_Contents64 = false;
        query.m_Contents2 = true;
        query.m_Contents4 = false;
        query.m_TestPlayer = false;
        if (query.Check(camera, m_Position) && query.GetHitActor() == target)
            m_Position = query.m_OffsetImpactPoint;
    }
    // Pulled 10 units toward the camera so the quad lies in front of the point it marks.
    m_Position = AddScaled(m_Position, 10.0f, Normalized(Sub(camera, m_Position)));
    // Size sweeps between 25 and 50 at 25 units per second, so each sweep takes one second; an
    // overshoot is clamped and the direction flips.
    m_QuadSize += m_SizeGrowing ? 25.0f * s : -25.0f * s;
    if (m_QuadSize > c_MaxSize)
    {
        m_QuadSize = c_MaxSize;
        m_SizeGrowing = !m_SizeGrowing;
    }
    else if (m_QuadSize < c_MinSize)
    {
        m_QuadSize = c_MinSize;
        m_SizeGrowing = !m_SizeGrowing;
    }
    const CMkFacing facing = MakeFacing(m_Position, camera);
    // Spins at 3.5 radians per second; the angle is passed negated.
    m_SpinAngle += 3.5f * s;
    for (int k = 0; k < 4; ++k)
    {
        const Vec3d corner = Make(c_Corners[k].x * m_QuadSize, c_Corners[k].y * m_QuadSize, 0.0f);
        const Vec3d at = PlaceFacingCorner(m_Position, facing, -m_SpinAngle, corner);
        m_Quad[k].X = at.x;
        m_Quad[k].Y = at.y;
        m_Quad[k].Z = at.z;
        m_Quad[k].u = c_Corners[k].u;
        m_Quad[k].v = c_Corners[k].v;
    }
}

void CMkTargetEffect::Render()
{
    if (m_Shown)
        DrawPolygon(m_Quad, 4, m_Bitmap);
}
