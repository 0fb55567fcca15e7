// The fairy's body: four camera-facing quads on the head that cycle through
// the hues, pulse and turn; and everything the fairy draws.
#include "MkFairy.h"

#include "MkEffectGeometry.h"
#include "MkVectorMath.h"

#include "KovoApplicationLink.h"
#include "KovoClock.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include <cmath>
#include <numbers>

using namespace mkfx;

// A unit square centred on the origin in the z = 0 plane, corners in the order top-left,
// top-right, bottom-right, bottom-left; u runs from 1 on the left to 0 on the right.
const float c_MkUnitQuad[4][5] = {
    {-0.5f, 0.5f, 0.0f, 1.0f, 0.0f},
    {0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
    {0.5f, -0.5f, 0.0f, 0.0f, 1.0f},
    {-0.5f, -0.5f, 0.0f, 1.0f, 1.0f},
};

namespace
{
// Gives all four corners the same colour and alpha.
void SetColor(geUserPolyVertex (&a_Quad)[4], float a_R, float a_G, float a_B, float a_A)
{
    for (geUserPolyVertex& v : a_Quad)
    {
        v.r = a_R;
        v.g = a_G;
        v.b = a_B;
        v.a = a_A;
    }
}

void Place(geUserPolyVertex& a_Vertex, const Vec3d& a_At)
{
    a_Vertex.X = a_At.x;
    a_Vertex.Y = a_At.y;
    a_Vertex.Z = a_At.z;
}
} // namespace

// With hi 2 and lo 1, h is 0.5; a value of 1.5 gives a factor of 1.1, and a value at either end
// gives 0.1, so the step slows near the ends but never stops. With a rate of 0.7 and 0.1 s at
// mid-range, the step is 0.077. An empty range returns 0 before h would divide.
float CMkFairy::PulseStep(float a_Hi, float a_Lo, float a_Rate, float a_Seconds, float a_Value)
{
    const float h = std::fabs(a_Hi - a_Lo) * 0.5f;
    if (h <= 0.0f)
        return 0.0f;
    return a_Seconds * a_Rate * (1.1f - std::fabs(std::fabs(a_Value - a_Lo) - h) / h);
}

void CMkFairy::UpdateBody(int32_t a_Step)
{
    const bool lowEnd = IsLowEnd();
    // StepColor moves one channel; when it reports the channel done, the next of the three
    // channels takes over, in turn.
    if (StepColor(m_Color[m_ColorChannel], m_ColorRising, 500.0f, a_Step))
        m_ColorChannel = (m_ColorChannel + 1) % 3;
    SetColor(m_CoreQuad, 255.0f, 255.0f, 255.0f, 200.0f);
    SetColor(m_GlowQuad, m_Color[0], 255.0f, m_Color[2], 180.0f);
    if (!lowEnd)
    {
        SetColor(m_PetalQuad1, m_Color[0], m_Color[1], m_Color[2], 100.0f);
        SetColor(m_PetalQuad2, m_Color[2], m_Color[1], m_Color[0], 100.0f);
    }
    const Vec3d camera = GetCameraPosition();
    const float seconds = a_Step > 0 ? CKovoClock::ToSeconds(a_Step) : 0.0f;
    const float r = PulseStep(2.0f, 1.0f, 0.7f, seconds, m_Pulse);
    // The counter-pulse moves against the pulse; when the pulse leaves 1..2, both are clamped to
    // their ends and the direction flips.
    m_Pulse += m_PulseGrowing ? r : -r;
    m_CounterPulse += m_PulseGrowing ? -r : r;
    if (m_Pulse > 2.0f || m_Pulse < 1.0f)
    {
        m_Pulse = m_PulseGrowing ? 2.0f : 1.0f;
        m_CounterPulse = m_PulseGrowing ? 1.0f : 2.0f;
        m_PulseGrowing = !m_PulseGrowing;
    }
    const float a = m_Pulse * m_BodySize;
    const float b = m_CounterPulse * m_BodySize;
    const Vec3d p = m_Head.m_Position;
    // A camera at the head itself keeps last frame's quads.
    if (Length(Sub(p, camera)) <= 0.0f)
        return;
    const CMkFacing facing = MakeFacing(p, camera);
    // About 0.9 radian per second.
    m_Spin += static_cast<float>(a_Step) * 0.0009f;
    // The first petal shrinks as the pulse grows: a pulse of 1 gives 1.85 × 18 = 33.3, and a pulse
    // of 2 gives 0.85 × 18 = 15.3.
    const float petal1 = (1.75f - m_Pulse + 1.1f) * m_BodySize * 1.2f;
    for (int k = 0; k < 4; ++k)
    {
        const float x = c_MkUnitQuad[k][0];
        const float y = c_MkUnitQuad[k][1];
        // Swaps corners 0 with 1 and 2 with 3, mirroring the second petal's texture left to right.
        const int swapped = k ^ 1;
        Place(m_GlowQuad[k], PlaceFacingCorner(p, facing, 0.0f, Make(x * a, y * a, 0.0f)));
        m_GlowQuad[k].u = c_MkUnitQuad[k][3];
        m_GlowQuad[k].v = c_MkUnitQuad[k][4];
        if (!lowEnd)
        {
            // Even corners use the pulse size and odd corners the counter-pulse size, so the
            // petals stretch out of square as the two part.
            const float s2 = (k % 2 == 0) ? a : b;
            Place(m_PetalQuad2[k], PlaceFacingCorner(p, facing, m_Spin, Make(x * s2, y * s2, 0.0f)));
            m_PetalQuad2[k].u = c_MkUnitQuad[swapped][3];
            m_PetalQuad2[k].v = c_MkUnitQuad[swapped][4];
            const float s1 = (k % 2 == 0) ? petal1 : b;
            Place(m_PetalQuad1[k], PlaceFacingCorner(p, facing, -(m_Spin + std::numbers::pi_v<float> / 4.0f),
                                                     Make(x * s1, y * s1, 0.0f)));
            m_PetalQuad1[k].u = c_MkUnitQuad[k][3];
            m_PetalQuad1[k].v = c_MkUnitQuad[k][4];
        }
        // The core stays 60 units across whatever the pulse.
        const float core = 4.0f * m_BodySize;
        Place(m_CoreQuad[k], PlaceFacingCorner(p, facing, 0.0f, Make(x * core, y * core, 0.0f)));
        m_CoreQuad[k].u = c_MkUnitQuad[k][3];
        m_CoreQuad[k].v = c_MkUnitQuad[k][4];
    }
}

// Nothing is drawn without a sub-level that has an engine world; a low-end machine draws only the
// body.
void CMkFairy::DoOnRender()
{
    if (GetSubLevel().IsNull() || GetSubLevel()->FindEngineWorld() == nullptr)
        return;
    RenderBody();
    if (IsLowEnd())
        return;
    const Vec3d camera = GetCameraPosition();
    for (const CMkParticle& sparkle : m_Sparkles)
        if (sparkle.IsActive())
            RenderParticle(sparkle, camera);
    for (int i = 0; i < c_OrbiterCount; ++i)
    {
        if (!m_Orbiters[i].IsActive())
            continue;
        RenderParticle(m_Orbiters[i], camera);
        if (m_Trails[i] && m_TrailsOn && m_Trails[i]->TestSubLevel())
            m_Trails[i]->DoOnRender();
    }
}

// The body is drawn only while the head lives; the quads are the ones UpdateBody last built.
void CMkFairy::RenderBody()
{
    if (!m_Head.IsActive())
        return;
    if (!IsLowEnd())
    {
        DrawPolygon(m_PetalQuad1, 4, m_PetalBitmap);
        DrawPolygon(m_PetalQuad2, 4, m_PetalBitmap);
    }
    DrawPolygon(m_GlowQuad, 4, m_GlowBitmap);
    // The core alone is sorted by depth, drawn after the unsorted polygons.
    DrawPolygon(m_CoreQuad, 4, m_CoreBitmap, GE_RENDER_DEPTH_SORT_BF);
}

// Billboard axes are scaled by 3, with the sign flipped when the camera is above the particle.
// Each corner then adds the unit offset for its position in c_MkUnitQuad. The colour takes the
// body's red and blue, full green and the particle's alpha.
void CMkFairy::RenderParticle(const CMkParticle& a_Particle, const Vec3d& a_Camera)
{
    const Vec3d p = a_Particle.m_Position;
    Vec3d right;
    Vec3d up;
    MakeBillboardAxes(Sub(a_Camera, p), right, up);
    const float sign = a_Camera.y > p.y ? -3.0f : 3.0f;
    right = Scale(right, sign);
    up = Scale(up, sign);
    const float alpha = static_cast<float>(a_Particle.GetAlpha());
    const Vec3d corners[4] = {Add(Sub(up, right), Make(-0.5f, 0.5f, 0.0f)), Add(Add(right, up), Make(0.5f, 0.5f, 0.0f)),
                              Add(Sub(right, up), Make(0.5f, -0.5f, 0.0f)),
                              Sub(Make(-0.5f, -0.5f, 0.0f), Add(right, up))};
    geUserPolyVertex quad[4];
    for (int k = 0; k < 4; ++k)
    {
        const Vec3d at = Add(p, corners[k]);
        quad[k] = geUserPolyVertex{at.x, at.y, at.z, c_MkUnitQuad[k][3], c_MkUnitQuad[k][4], m_Color[0], 255.0f,
                                   m_Color[2], alpha};
    }
    DrawPolygon(quad, 4, m_SparkBitmap);
}
