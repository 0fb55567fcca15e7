/*
 * Builds a ribbon trail from timed points. DoOnFrameCall moves the newest point, the head, to the
 * owner's position and fixes a new point when enough time or distance has passed. DoOnRender turns
 * each neighbouring pair into a camera-facing quad whose alpha falls with age, then prunes faded
 * points from the front. Both hooks need the sub-level that DoOnSubLevelChange stores, which must
 * be cleared again before destruction.
 */
#include "KovoEffectTexturedTrail.h"

#include "KovoEffectUserPoly.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoClock.h"
#include "KovoEngine.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"

namespace
{
// The default texture, paired with its alpha map.
const CKovoAlphaBitmapFileName c_TrailNeutralAlpha("TrailNeutral_a.bmp");
const CKovo3DBitmapFileName c_TrailNeutral("TrailNeutral.bmp", &c_TrailNeutralAlpha);

// Copies position, texture coordinates and the trail's red, green and blue into one vertex; alpha
// comes from the fade, never from the colour's fourth entry.
void SetVertex(geUserPolyVertex& a_Vertex, const Vec3d& a_Position, float a_U, float a_V, const float a_Color[4],
               float a_Alpha)
{
    a_Vertex.X = a_Position.x;
    a_Vertex.Y = a_Position.y;
    a_Vertex.Z = a_Position.z;
    a_Vertex.u = a_U;
    a_Vertex.v = a_V;
    a_Vertex.r = a_Color[0];
    a_Vertex.g = a_Color[1];
    a_Vertex.b = a_Color[2];
    a_Vertex.a = a_Alpha;
}
} // namespace

CKovoEffectTexturedTrail::CKovoEffectTexturedTrail(const std::string& a_Name) : m_Name(a_Name)
{
}

CKovoEffectTexturedTrail::~CKovoEffectTexturedTrail()
{
    // Reported through NaloError, since a failed assertion must not leave a destructor.
    if (m_SubLevel.IsNotNull())
        // A destructor cannot throw the failed check on.
        NaloError(__FILE__, __LINE__,
                  "NaloAssertion fails: m_SubLevel.IsNull() (" +
                      NaloFormat("CKovoEffectTexturedTrail::~CKovoEffectTexturedTrail(): DoOnSubLevelChange() not "
                                 "called? ('%s')",
                                 m_Name.c_str()) +
                      ")");
}

std::unique_ptr<IKovoEffectTexturedTrail> CKovoEffectTexturedTrail::CreateTrail(const std::string& a_Name)
{
    return std::make_unique<CKovoEffectTexturedTrail>(a_Name);
}

void CKovoEffectTexturedTrail::SetColor(const geRGBA& a_Color)
{
    m_Color[0] = a_Color.r;
    m_Color[1] = a_Color.g;
    m_Color[2] = a_Color.b;
    m_Color[3] = a_Color.a;
}

const CKovo3DBitmapFileName& CKovoEffectTexturedTrail::GetDefaultBitmapFileName()
{
    return c_TrailNeutral;
}

const CKovoEffectTexturedTrail::TrailSegment& CKovoEffectTexturedTrail::GetSegment(int a_Index) const
{
    NALO_ASSERT(a_Index>=0 && a_Index<GetSegmentCount());
    return m_Segments[static_cast<size_t>(a_Index)];
}

CKovoEffectTexturedTrail::TrailSegment& CKovoEffectTexturedTrail::GetSegment(int a_Index)
{
    NALO_ASSERT(a_Index>=0 && a_Index<GetSegmentCount());
    return m_Segments[static_cast<size_t>(a_Index)];
}

void CKovoEffectTexturedTrail::AddPoint(int32_t a_Time, const Vec3d& a_Position)
{
    if (GetSegmentCount() < 2)
        return;
    // The current head keeps the new point, and an equal copy becomes the head that later frames
    // move.
    m_Segments.back() = {a_Position, a_Time};
    m_Segments.push_back({a_Position, a_Time});
}

void CKovoEffectTexturedTrail::DoOnFrameCall(int32_t a_Now, int32_t, const Vec3d&, const Vec3d& a_Position)
{
    NALO_ASSERT_MSG(m_SubLevel.IsNotNull(),
                    NaloFormat("CKovoEffectTexturedTrail::DoOnFrameCall(): DoOnSubLevelChange() not called? ('%s')",
                               m_Name.c_str()));
    // The first frame seeds tail and head at the same spot, so a pair always exists for the code
    // below and for drawing.
    if (m_Segments.empty())
    {
        m_Segments.push_back({a_Position, a_Now});
        m_Segments.push_back({a_Position, a_Now});
        return;
    }
    m_Segments.back() = {a_Position, a_Now};
    // Only the first point can lack a predecessor, and there are always two.
    const TrailSegment& before = m_Segments[m_Segments.size() - 2];
    // A point is fixed by appending a head copy once the head is older than m_SegmentTime or
    // farther than m_MinSegmentLength from the point before it; with both off, the trail keeps
    // only its first point and the moving head.
    if (m_SegmentTime > 0 && CKovoClock::TimeDiff(a_Now, before.Time) > m_SegmentTime)
    {
        m_Segments.push_back({a_Position, a_Now});
        return;
    }
    if (m_MinSegmentLength > 0.0f && Vec3d_Distance(&a_Position, &before.Position) > m_MinSegmentLength)
        m_Segments.push_back({a_Position, a_Now});
}

void CKovoEffectTexturedTrail::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old,
                                                  CNaloRCPointer<CKovoSubLevel> a_New)
{
    // The old sub-level is released and the new one stored; the checks refuse a move from or to a
    // sub-level other than the one held.
    if (a_Old.IsNotNull())
    {
        NALO_ASSERT_TEXT(a_Old.Get() == m_SubLevel.Get() || m_SubLevel.IsNull(),
                         "(a_OldSubLevel==m_SubLevel) || (m_SubLevel.IsNull())", m_Name);
        m_SubLevel.Release();
    }
    if (a_New.IsNotNull())
    {
        NALO_ASSERT_TEXT(m_SubLevel.IsNull() || m_SubLevel.Get() == a_New.Get(),
                         "m_SubLevel.IsNull() || m_SubLevel==a_NewSubLevel", m_Name);
        m_SubLevel = a_New;
    }
}

void CKovoEffectTexturedTrail::DoOnRender()
{
    NALO_ASSERT_MSG(m_SubLevel.IsNotNull(),
                    NaloFormat("CKovoEffectTexturedTrail::DoOnRender(): DoOnSubLevelChange() not called? ('%s')",
                               m_Name.c_str()));
    const int count = GetSegmentCount();
    if (count < 2)
        return;
    // The default bitmap is fetched on first draw and registered with the sub-level only once.
    if (m_Bitmap.IsNull())
        m_Bitmap = CKovoEngine::Instance().GetBitmapMgr()->GetOrCreateBitmapFromFileName(c_TrailNeutral);
    if (m_Bitmap.IsNotNull() && !m_SubLevel->GetBitmapHasBeenAdded(m_Bitmap))
    {
        const bool result = m_SubLevel->AddBitmap(m_Bitmap);
        NALO_ASSERT(result);
    }
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    if (camera.IsNull())
        return;
    Vec3d forward;
    // Crossing each segment with the camera's forward vector gives a side vector across the view,
    // so the quad of width 2 * m_Width faces the camera.
    Xform_GetForward(&camera->GetTransform(), &forward);

    geWorld* world = m_SubLevel->GetEngineWorld();
    geBitmap* bitmap = m_Bitmap.IsNotNull() ? m_Bitmap->GetEngineBitmap() : nullptr;
    const int32_t headTime = m_Segments.back().Time;
    int firstDrawn = -1;
    for (int i = 1; i < count; ++i)
    {
        const TrailSegment& older = m_Segments[static_cast<size_t>(i - 1)];
        const TrailSegment& newer = m_Segments[static_cast<size_t>(i)];
        Vec3d direction;
        Vec3d_Subtract(&newer.Position, &older.Position, &direction);
        Vec3d side;
        Vec3d_CrossProduct(&direction, &forward, &side);
        Vec3d_Normalize(&side);
        Vec3d_Scale(&side, m_Width, &side);

        float alpha = 255.0f;
        if (m_FadeOutTime != -1 && m_FadeOutTime != 0)
        {
            // Age runs from the head's time to the segment's older point, or to its newer point
            // for the first segment; with a 300 ms fade, 150 ms gives 127.5, scaled by m_Alpha /
            // 255.
            const int32_t age = CKovoClock::TimeDiff(headTime, i == 1 ? newer.Time : older.Time);
            alpha = age > m_FadeOutTime
                        ? 0.0f
                        : (1.0f - static_cast<float>(age) / static_cast<float>(m_FadeOutTime)) * 255.0f;
        }
        alpha = alpha * m_Alpha * (1.0f / 255.0f);
        // Segments with alpha of 5 or less, or NaN, are not drawn.
        if (!(alpha > 5.0f))
            continue;

        Vec3d corner;
        geUserPolyVertex vertices[4];
        // u runs along the segment from older (0) to newer (1), and v across it from one side (1)
        // to the other (0).
        SetVertex(vertices[0], *Vec3d_Subtract(&newer.Position, &side, &corner), 1.0f, 1.0f, m_Color, alpha);
        SetVertex(vertices[1], *Vec3d_Add(&newer.Position, &side, &corner), 1.0f, 0.0f, m_Color, alpha);
        SetVertex(vertices[2], *Vec3d_Add(&older.Position, &side, &corner), 0.0f, 0.0f, m_Color, alpha);
        SetVertex(vertices[3], *Vec3d_Subtract(&older.Position, &side, &corner), 0.0f, 1.0f, m_Color, alpha);
        // Textured when a bitmap exists, otherwise Gouraud shaded; each quad lasts one frame.
        KovoAddEffectUserPoly(world, vertices, 4, bitmap, bitmap != nullptr ? GE_TEXTURED_POLY : GE_GOURAUD_POLY, 1,
                              1.0f);
        if (firstDrawn < 0)
            firstDrawn = i - 1;
    }
    // Keeps the older point of the first visible segment and the one before
    // it, and only when at least four points remain.
    if (firstDrawn >= 1 && count - firstDrawn > 2)
        m_Segments.erase(m_Segments.begin(), m_Segments.begin() + (firstDrawn - 1));
}
