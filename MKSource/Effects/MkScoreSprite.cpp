/*
 * Runs the score image: Init loads the five picture pairs and hides the image, and Start shows one
 * of them at a point for a number of seconds. Update grows the image, raises it, fades it and
 * turns it toward the camera, then hides it when its time ends. Render draws the image through the
 * owning effect. An m_ScoreIndex of -1 means hidden, and Update and Render both skip while it is
 * negative.
 */
#include "MkScoreSprite.h"

#include "MkEffectGeometry.h"
#include "MkEffectObject.h"
#include "MkVectorMath.h"

#include "NaloFormat.h"

#include <algorithm>

using namespace mkfx;

void CMkScoreSprite::Init()
{
    m_Position = Make(0.0f, 0.0f, 0.0f);
    m_QuadSize = 20.0f;
    m_ScoreIndex = -1;
    static constexpr float c_UV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int k = 0; k < 4; ++k)
        m_Quad[k] = geUserPolyVertex{0.0f, 0.0f, 0.0f, c_UV[k][0], c_UV[k][1], 255.0f, 255.0f, 255.0f, 255.0f};
    m_LifeTime = CKovoLifeTime(KOVOTIME_NONE);
    for (int i = 0; i < c_ImageCount; ++i)
        m_ScoreBitmaps[i] =
            CMkEffectObject::LoadBitmapPair(NaloFormat("score%d.bmp", i), NaloFormat("score%d_a.bmp", i));
}

void CMkScoreSprite::Start(float a_X, float a_Y, float a_Z, float a_Seconds, int a_Index)
{
    // The image is hidden first, so an out-of-range index also ends an image already showing.
    m_ScoreIndex = -1;
    if (a_Index < 0 || a_Index >= c_ImageCount)
        return;
    // Seconds become milliseconds, with negative values clamped to 0; 1.0 gives 1000.
    m_LifeTime = CKovoLifeTime(std::max(0, static_cast<int>(a_Seconds * 1000.0f)));
    m_ScoreIndex = a_Index;
    m_Position = Make(a_X, a_Y, a_Z);
}

void CMkScoreSprite::Update(int a_Now)
{
    if (m_ScoreIndex < 0)
        return;
    // On the last frame the quad is still built, but with the index now -1, Render no longer draws
    // it.
    if (!m_LifeTime.Update(a_Now))
        m_ScoreIndex = -1;
    const float rem = m_LifeTime.GetFraction();
    // f goes from 0.1 to 1 as the remaining fraction goes from 1 to 0. For example, rem = 0.5
    // gives f = 0.55, alpha 114.75, a rise of 41.25 and a half size of 11 at m_QuadSize 20.
    const float f = 1.0f - rem + 0.1f * rem;
    const float alpha = (1.0f - f) * 255.0f;
    const Vec3d point = Make(m_Position.x, m_Position.y + 75.0f * f, m_Position.z);
    const float half = f * m_QuadSize;
    const Vec3d d = Sub(CMkEffectObject::GetCameraPosition(), point);
    // A horizontal direction across the line to the camera, so the square stands upright and faces
    // the viewer.
    const Vec3d across = Scale(Normalized(Make(d.z, 0.0f, -d.x)), half);
    const Vec3d up = Make(0.0f, half, 0.0f);
    const Vec3d corners[4] = {Add(Sub(point, across), up), Add(Add(point, across), up), Sub(Add(point, across), up),
                              Sub(Sub(point, across), up)};
    for (int k = 0; k < 4; ++k)
    {
        const Vec3d at = Add(corners[k], c_MkCornerOffsets[k]);
        m_Quad[k].X = at.x;
        m_Quad[k].Y = at.y;
        m_Quad[k].Z = at.z;
        m_Quad[k].a = alpha;
    }
}

void CMkScoreSprite::Render(CMkEffectObject& a_Owner)
{
    if (m_ScoreIndex < 0 || m_ScoreIndex >= c_ImageCount)
        return;
    a_Owner.DrawPolygon(m_Quad, 4, m_ScoreBitmaps[m_ScoreIndex]);
}

void CMkScoreSprite::AddBitmapsToSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    // Each of the five pictures is added to the sub-level.
    for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_ScoreBitmaps)
        CMkEffectObject::AddBitmapToSubLevel(a_SubLevel, bitmap);
}
