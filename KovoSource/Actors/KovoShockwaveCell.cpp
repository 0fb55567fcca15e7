// The shockwave cell: its wave life and its two pictures.
#include "KovoShockwaveCell.h"

#include "KovoBitmapMgr.h"
#include "KovoCamera.h"
#include "KovoCollision.h"
#include "KovoGameObject.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "World/World.h"

#include <cmath>

namespace
{
// Builds one vertex at a_Point with texture coordinates (a_U, a_V), full colour (255 in each
// channel) and the given alpha, so the bitmap's colours are drawn unchanged.
geUserPolyVertex Corner(const Vec3d& a_Point, float a_U, float a_V, float a_Alpha)
{
    return geUserPolyVertex{a_Point.x, a_Point.y, a_Point.z, a_U, a_V, 255.0f, 255.0f, 255.0f, a_Alpha};
}

// Returns a_A + a_Scale * a_B; a scale of -1 subtracts, so one helper gives both sides of the
// centre.
Vec3d Plus(const Vec3d& a_A, const Vec3d& a_B, float a_Scale = 1.0f)
{
    return Vec3d{a_A.x + a_Scale * a_B.x, a_A.y + a_Scale * a_B.y, a_A.z + a_Scale * a_B.z};
}
} // namespace

// Gets the bitmap when the cell is built. The object the cell draws around is bound later, on its
// first frame call.
CKovoShockwaveCell::CKovoShockwaveCell(int32_t a_StartTime, const std::string& a_GameObjectName,
                                       const CNaloFileName& a_BitmapFileName)
    : CKovoAnimationCell(a_StartTime), m_GameObjectName(a_GameObjectName)
{
    m_Bitmap = CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(a_BitmapFileName);
}

// Blends the squared sizes, so the picture's area changes linearly with f. With the defaults, f =
// 1 gives sqrt(0.01) * 50 = 5, f = 0 gives 50, and f = 0.5 gives sqrt(0.505) * 50 ≈ 35.5.
float CKovoShockwaveCell::GetHalfSize() const
{
    const float f = m_WaveLife.GetFraction();
    return std::sqrt((1.0f - f) * m_SizeAtEnd * m_SizeAtEnd + f * m_SizeAtStart * m_SizeAtStart) * SIZE_SCALE;
}

// Blends alpha linearly. With the defaults, f = 1 gives 255, f = 0.5 gives 127.5 and f = 0 gives
// 0.
float CKovoShockwaveCell::GetAlpha() const
{
    const float f = m_WaveLife.GetFraction();
    return (1.0f - f) * m_AlphaAtEnd + f * m_AlphaAtStart;
}

// Binds the first context that passes CheckTarget. From then on the context argument is ignored
// and each call only advances the wave life.
void CKovoShockwaveCell::DoOnFrameCall(int32_t a_Time, int32_t, bool, CKovoGO* a_Context)
{
    if (m_Go == nullptr)
    {
        if (!CheckTarget(a_Context, m_GameObjectName, "m_Go != 0 && m_Go->GetName() == m_GameObjectName"))
            return;
        m_Go = a_Context;
        // The pictures are drawn with the bitmap, so the world must hold it.
        CNaloRCPointer<CKovoSubLevel> subLevel = m_Go->GetSubLevel();
        // The bitmap is added to the sub-level only when it is not there yet, so a second cell
        // using the same bitmap does not add it twice.
        if (m_Bitmap.IsNotNull() && !subLevel->GetBitmapHasBeenAdded(m_Bitmap))
            subLevel->AddBitmap(m_Bitmap);
    }
    // The result of Update is not used. Size and alpha follow whatever fraction the life time
    // reports.
    m_WaveLife.Update(a_Time);
}

// a_View is the direction from the eye to the centre, scaled to the half-size. a_Side = (view.z,
// 0, -view.x) is horizontal and at right angles to it, since their dot product is view.x*view.z -
// view.z*view.x = 0. It is then scaled to the half-size as well.
void CKovoShockwaveCell::GetAxes(const Vec3d& a_Center, const Vec3d& a_Eye, Vec3d& a_View, Vec3d& a_Side) const
{
    const float b = GetHalfSize();
    Vec3d_Subtract(&a_Center, &a_Eye, &a_View);
    Vec3d_Normalize(&a_View);
    Vec3d_Scale(&a_View, b, &a_View);
    a_Side = Vec3d{a_View.z, 0.0f, -a_View.x};
    Vec3d_Normalize(&a_Side);
    Vec3d_Scale(&a_Side, b, &a_Side);
}

// A square 2b wide along the side axis and 2b tall along world y, so it turns to face the eye only
// around the vertical. Corners run top-left, top-right, bottom-right, bottom-left, with v going
// from 0 at the top to 1 at the bottom.
void CKovoShockwaveCell::GetUprightQuad(const Vec3d& a_Center, const Vec3d& a_Eye,
                                        geUserPolyVertex a_Vertices[4]) const
{
    Vec3d view, side;
    GetAxes(a_Center, a_Eye, view, side);
    const Vec3d up{0.0f, GetHalfSize(), 0.0f};
    const float alpha = GetAlpha();
    const Vec3d top = Plus(a_Center, up);
    const Vec3d bottom = Plus(a_Center, up, -1.0f);
    a_Vertices[0] = Corner(Plus(top, side, -1.0f), 0.0f, 0.0f, alpha);
    a_Vertices[1] = Corner(Plus(top, side), 1.0f, 0.0f, alpha);
    a_Vertices[2] = Corner(Plus(bottom, side), 1.0f, 1.0f, alpha);
    a_Vertices[3] = Corner(Plus(bottom, side, -1.0f), 0.0f, 1.0f, alpha);
}

bool CKovoShockwaveCell::GetFloorQuad(const Vec3d& a_Center, const Vec3d& a_Eye, const Vec3d& a_Floor,
                                      geUserPolyVertex a_Vertices[4]) const
{
    const float b = GetHalfSize();
    const float d = Vec3d_Distance(&a_Floor, &a_Center);
    // Written as !(d < b) so that d == b, and b == 0, also return false. That keeps the zero out
    // of d / b below and avoids a quad of zero depth.
    if (!(d < b))
        return false;
    Vec3d view, side;
    GetAxes(a_Center, a_Eye, view, side);
    // k grows as the floor comes closer. For example, b = 40 and d = 10 give k = 0.75, a towards
    // length of 0.75 * 40 * 0.85 = 25.5, and top = 0.625, so only the lower part of the texture (v
    // 0.625 to 1) is drawn.
    const float k = 1.0f - d / b;
    Vec3d towards{view.x, 0.0f, view.z};
    Vec3d_Normalize(&towards);
    Vec3d_Scale(&towards, k * b * 0.85f, &towards);
    const float top = 1.0f - 0.5f * k;
    const float alpha = GetAlpha();
    // The far edge lies across the floor point. The near edge is narrowed to 0.85 of the side and
    // pulled back towards the eye by the towards vector.
    a_Vertices[0] = Corner(Plus(a_Floor, side, -1.0f), 0.0f, top, alpha);
    a_Vertices[1] = Corner(Plus(a_Floor, side), 1.0f, top, alpha);
    a_Vertices[2] = Corner(Plus(Plus(a_Floor, side, 0.85f), towards, -1.0f), 1.0f, 1.0f, alpha);
    a_Vertices[3] = Corner(Plus(Plus(a_Floor, side, -0.85f), towards, -1.0f), 0.0f, 1.0f, alpha);
    return true;
}

// Draws nothing until a context is bound or while there is no camera.
void CKovoShockwaveCell::DoOnRender()
{
    if (m_Go == nullptr)
        return;
    const Vec3d center = m_Go->GetPosition();
    CNaloRCPointer<CKovoSubLevel> subLevel = m_Go->GetSubLevel();
    geWorld* world = subLevel->GetEngineWorld();
    CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull())
        return;
    // The bitmap is dereferenced for both pictures below.
    NALO_ASSERT_TEXT(m_Bitmap.IsNotNull(), "m_Pointer", std::string());
    const Vec3d eye = camera->GetTransform().Translation;
    geUserPolyVertex quad[4];
    GetUprightQuad(center, eye, quad);
    geWorld_AddUserPolyForFrame(world, quad, 4, m_Bitmap->GetEngineBitmap(), GE_TEXTURED_POLY,
                                GE_RENDER_DO_NOT_OCCLUDE_OTHERS, 1.0f);

    // Casts a ray straight down from the centre, one half-size long, against actors and models
    // with content flags 1 and 2 only, not the player. The impact point is raised by FLOOR_OFFSET
    // so that the floor picture sits just above the floor.
    CKovoCollision floor(subLevel);
    floor.m_TestActors = true;
    floor.m_TestModels = true;
    floor.m_Contents1 = true;
    floor.m_Contents2 = true;
    floor.m_Contents64 = false;
    floor.m_Contents4 = false;
    floor.m_TestPlayer = false;
    floor.m_ImpactOffset = FLOOR_OFFSET;
    const Vec3d below{center.x, center.y - GetHalfSize(), center.z};
    // The floor picture uses the impact point only after Check reports a hit, and it is added only
    // when GetFloorQuad accepts that distance.
    if (floor.Check(center, below) && GetFloorQuad(center, eye, floor.m_OffsetImpactPoint, quad))
        geWorld_AddUserPolyForFrame(world, quad, 4, m_Bitmap->GetEngineBitmap(), GE_TEXTURED_POLY,
                                    GE_RENDER_DO_NOT_OCCLUDE_OTHERS, 1.0f);
}
