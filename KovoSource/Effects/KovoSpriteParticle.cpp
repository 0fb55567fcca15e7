/*
 * Each frame the particle applies its own gravity to the velocity, lets the 3D sprite move it,
 * then feeds the trail the segment from the old to the new position along with the sprite's alpha.
 * Render calls and sub-level changes go to the sprite first, then to the trail.
 * CreateSmokeParticle builds one smoke puff with a random drift, life and scale.
 */
#include "KovoSpriteParticle.h"

#include "KovoEffectTexturedTrail.h"
#include "KovoExplosionA.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoClock.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include "Runtime/PlatformRandom.h"

namespace
{
int Random()
{
    return PlatformRand() % 10000;
}
} // namespace

CKovoSpriteParticle::CKovoSpriteParticle(const std::string& a_Name, const CKovoBitmapFileName* a_BitmapFileName)
    : CKovo3DSpriteX(a_Name, a_BitmapFileName)
{
}

CKovoSpriteParticle::~CKovoSpriteParticle()
{
    m_TrailEffect.reset();
}

void CKovoSpriteParticle::EnableTexturedTrail(bool a_On)
{
    if (a_On)
    {
        // Enabling a second time keeps the first trail.
        if (m_TrailEffect)
            return;
        m_TrailEffect = std::make_unique<CKovoEffectTexturedTrail>("SpriteParticleTexturedTrail");
        m_TrailEffect->m_FadeOutTime = 300;
        m_TrailEffect->m_MinSegmentLength = 32.0f;
        m_TrailEffect->m_SegmentTime = 100;
        // A particle not yet in a sub-level attaches the trail later, through its own
        // DoOnSubLevelChange.
        if (TestSubLevel())
            m_TrailEffect->DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel>(), GetSubLevel());
        return;
    }
    if (!m_TrailEffect)
        return;
    // The trail leaves the sub-level before it is deleted.
    if (TestSubLevel())
        m_TrailEffect->DoOnSubLevelChange(GetSubLevel(), CNaloRCPointer<CKovoSubLevel>());
    m_TrailEffect.reset();
}

void CKovoSpriteParticle::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    // The position is taken before the sprite moves, so the trail gets this frame's segment.
    const Vec3d previous = GetPosition();
    if (m_Gravity > 0.0f)
    {
        Vec3d velocity = GetVelocity();
        // For example, gravity 1 over a 50 ms step takes 0.05 × 32 = 1.6 units a second off the
        // vertical speed.
        velocity.y -= CKovoClock::ToSeconds(a_Step) * m_Gravity * 32.0f;
        SetVelocity(velocity);
    }
    CKovo3DSpriteX::DoOnFrameCall(a_Now, a_Step);
    if (m_TrailEffect)
    {
        // The trail takes the sprite's current alpha, so it fades together with the particle.
        m_TrailEffect->m_Alpha = m_Vertex.a;
        m_TrailEffect->DoOnFrameCall(a_Now, a_Step, previous, GetPosition());
    }
}

void CKovoSpriteParticle::DoOnRender()
{
    CKovo3DSpriteX::DoOnRender();
    if (m_TrailEffect)
        m_TrailEffect->DoOnRender();
}

void CKovoSpriteParticle::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovo3DSpriteX::DoOnSubLevelChange(a_Old, a_New);
    if (m_TrailEffect)
        m_TrailEffect->DoOnSubLevelChange(a_Old, a_New);
}

CKovoSpriteParticle* CKovoSpriteParticle::CreateSmokeParticle(const Vec3d& a_Position,
                                                              CNaloRCPointer<CKovoSubLevel> a_SubLevel,
                                                              const Vec3d* a_Direction, float a_ScaleFactor,
                                                              float a_LifeFactor)
{
    Vec3d direction;
    float length = 0.0f;
    do
    {
        direction.x = Random() * 0.0002f - 1.0f;
        // y is 1 to just under 2, so the drift starts upward; x and z are -1 to just under 1.
        direction.y = Random() * 0.0001f + 1.0f;
        direction.z = Random() * 0.0002f - 1.0f;
        length = Vec3d_Length(&direction);
    } while (length < 0.001f);
    if (a_Direction != nullptr && Vec3d_DotProduct(&direction, a_Direction) < 0.0f)
        length = -length;
    const float speed = Random() * 0.0005f + 5.0f;
    Vec3d velocity;
    Vec3d_Scale(&direction, speed / length, &velocity);

    auto* particle = new CKovoSpriteParticle(CKovoGO::MakeUniqueName("SmokeParticle"),
                                             &CKovoExplosionA::GetSmokeBitmapFileName());
    particle->SetPosition(a_Position);
    particle->SetVelocity(velocity);
    particle->SetGravity(0.0f);
    // The life is 1500 to just under 2000 ms before scaling; for example, 1750 ms with a life
    // factor of 0.5 gives 875 ms.
    const int32_t life = static_cast<int32_t>((Random() * 0.00005f + 1.5f) * 1000.0f);
    particle->SetLifeTime(static_cast<int32_t>(static_cast<float>(life) * a_LifeFactor));
    particle->SetActive(true);
    particle->SetSizeRange(40.0f, 100.0f);
    particle->SetAlphaRange(100.0f, 20.0f);
    // The scale is 0.8 to just under 1.2, times the scale factor, times 4; with a factor of 1 that
    // gives 3.2 to just under 4.8.
    particle->m_Scale = (Random() * 0.00004f + 0.8f) * a_ScaleFactor * 4.0f;
    if (a_SubLevel.IsNull())
    {
        delete particle;
        NALO_ASSERT_TEXT(false, "m_Pointer", std::string());
    }
    a_SubLevel->AddGameObject(particle);
    return particle;
}
