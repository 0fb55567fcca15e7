// The spark generator path: direction changes with sparks, crackle and a
// new picture, under its own gravity.
#include "KovoSparkGeneratorPath.h"

#include "KovoEffectTexturedTrail.h"
#include "KovoSpark.h"

#include "KovoGameResources.h"
#include "KovoSoundSystem.h"

#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Runtime/PlatformRandom.h"

#include <iterator>

namespace
{
// The six pictures a path chooses from: Spark_01, 04, 05, 07, 08 and 09.
constexpr int c_Pictures[] = {0, 3, 4, 6, 7, 8};

// A fresh draw of rand() modulo 10000.
float R()
{
    // An integer from 0 to 9999, as a float.
    return static_cast<float>(PlatformRand() % 10000);
}

// Each component lies in [-1, 0.9998] before normalising, so the result is a unit vector.
Vec3d RandomDirection()
{
    const float x = R() * 0.0002f - 1.0f;
    const float y = R() * 0.0002f - 1.0f;
    const float z = R() * 0.0002f - 1.0f;
    Vec3d direction{x, y, z};
    Vec3d_Normalize(&direction);
    return direction;
}
} // namespace

CKovoSparkGeneratorPath::CKovoSparkGeneratorPath(const std::string& a_Name, float a_X, float a_Y, float a_Z)
    : CKovoSpriteParticle(a_Name, nullptr)
{
    SetPicture(0);
    SetPosition(Vec3d{a_X, a_Y, a_Z});
    // The scale is 0.25 to about 0.55. Size runs from 80..90 down to 50..70, and alpha from 80..90
    // down to 40..60.
    m_Scale = 0.25f + R() * 0.00003f;
    SetLifeTime(1000);
    const float sizeAtStart = 80.0f + R() * 0.001f;
    const float sizeAtEnd = 50.0f + R() * 0.002f;
    SetSizeRange(sizeAtStart, sizeAtEnd);
    const float alphaAtStart = 80.0f + R() * 0.001f;
    const float alphaAtEnd = 40.0f + R() * 0.002f;
    SetAlphaRange(alphaAtStart, alphaAtEnd);
    EnableTexturedTrail(true);
    if (CKovoEffectTexturedTrail* trail = GetTexturedTrail())
    {
        trail->m_Color[0] = 250.0f;
        trail->m_Color[1] = 250.0f;
        trail->m_Color[2] = 200.0f;
        trail->m_Color[3] = 180.0f;
        trail->SetWidth(0.64f);
        trail->m_MinSegmentLength = 16.0f;
        trail->m_FadeOutTime = 300;
        trail->SetBitmap(CKovoEngine::Instance().GetBitmapMgr()->FindOrAddBitmap("grobber_trail3.bmp"));
    }
}

CKovoSparkGeneratorPath::~CKovoSparkGeneratorPath()
{
    m_SparkPicture.Release();
}

// a_Index selects from c_Pictures and must be 0 to 5. When the picture bitmap is not found,
// m_SparkPicture becomes null and the particle's bitmap is left as it was. The alpha bitmap is
// attached only when it is found.
void CKovoSparkGeneratorPath::SetPicture(int a_Index)
{
    const CKovoBitmapWithAlpha& picture = g_BitmapSpark[c_Pictures[a_Index]];
    CKovoBitmapMgr* bitmapMgr = CKovoEngine::Instance().GetBitmapMgr();
    m_SparkPicture = bitmapMgr->FindOrAddBitmap(picture.m_Bitmap.GetName());
    if (m_SparkPicture.IsNull())
        return;
    CNaloRCPointer<CKovoBitmap> alpha = bitmapMgr->FindOrAddBitmap(picture.m_Alpha.GetName());
    if (alpha.IsNotNull())
        m_SparkPicture->SetAlphaBitmap(alpha);
    SetBitmap(m_SparkPicture);
    // A picture chosen while in a sub-level must be in its world to be drawn.
    if (TestSubLevel() && !GetSubLevel()->GetBitmapHasBeenAdded(m_SparkPicture))
        GetSubLevel()->AddBitmap(m_SparkPicture);
}

// Each spark flies at 60 units a second in a random direction with gravity 1.5, living 300 to
// about 500 ms. No head start is given, so its tail waits until the head has pulled ahead.
void CKovoSparkGeneratorPath::ThrowSparks()
{
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    const Vec3d position = GetPosition();
    for (int counter = 0;; ++counter)
    {
        // A fresh bound before each spark: low counts come more often.
        const int bound = MIN_SPARKS + PlatformRand() % (MAX_SPARKS - MIN_SPARKS + 1);
        // A counter below MIN_SPARKS always passes, and none at or above MAX_SPARKS can. So a call
        // throws between MIN_SPARKS and MAX_SPARKS sparks.
        if (counter >= bound)
            break;
        Vec3d velocity = RandomDirection();
        Vec3d_Scale(&velocity, 60.0f, &velocity);
        auto* spark = new CKovoSpark(CKovoGO::MakeUniqueName("spark"), position, velocity);
        spark->SetLifeTime(static_cast<int32_t>((R() * 0.00002f + 0.3f) * 1000.0f));
        spark->SetGravity(1.5f);
        spark->SetActive(true);
        subLevel->AddGameObject(spark);
    }
}

void CKovoSparkGeneratorPath::Crackle()
{
    // k runs from 0 to 19, so a sound plays on KOVO_NR_SPARK_SOUNDS of the 20 draws and nothing
    // plays on the rest.
    const int k = PlatformRand() % 20;
    if (k >= KOVO_NR_SPARK_SOUNDS)
        return;
    // The engine wrapper asserts "m_SoundSystem"; one of another kind plays nothing.
    if (auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem()))
        system->PlayExistingSound3DByName(g_SoundSpark[k], GetPosition(), false, true, 1.0f, 0.0f, 0.0f);
}

void CKovoSparkGeneratorPath::ChangeDirection(int32_t a_Now)
{
    ++m_ChangeCount;
    // Any other type is reported through Error, and the change still goes ahead.
    if (m_Type != 1)
        Error(NaloFormat("Unknown type %d", m_Type));
    ThrowSparks();
    Crackle();

    // The scale becomes 0.3 to 0.5. Size shrinks from 100 to 0..10, and alpha fades from 60..80 to
    // 0..20.
    m_Scale = 0.3f + R() * 0.00002f;
    const float sizeAtEnd = R() * 0.001f;
    SetSizeRange(100.0f, sizeAtEnd);
    const float alphaAtStart = 60.0f + R() * 0.002f;
    const float alphaAtEnd = R() * 0.002f;
    SetAlphaRange(alphaAtStart, alphaAtEnd);

    // The speed is the length of the base velocity, which gravity keeps changing. A negative speed
    // flips the random direction into the half-space of the base velocity.
    float speed = Vec3d_Length(&m_BaseVelocity);
    const Vec3d direction = RandomDirection();
    Vec3d base = m_BaseVelocity;
    Vec3d_Normalize(&base);
    // The new direction lies on the side the base velocity points to.
    if (Vec3d_DotProduct(&direction, &base) < 0.0f)
        speed = -speed;
    Vec3d_Scale(&direction, speed, &m_CurrentVelocity);

    SetPicture(PlatformRand() % static_cast<int>(std::size(c_Pictures)));

    // The timer is interval min plus a fraction (0..0.9999) of the span, in seconds, then turned
    // into ms. With 0.1 and 0.13 this gives 100 to about 130 ms.
    m_SparkTimer = CKovoLifeTime(
        static_cast<int32_t>((m_IntervalMin + R() * (m_IntervalMax - m_IntervalMin) * 0.0001f) * 1000.0f));
    // A trail point is added at each change of direction, so the trail bends where the path turns.
    if (CKovoEffectTexturedTrail* trail = GetTexturedTrail())
        trail->AddPoint(a_Now, GetPosition());
}

void CKovoSparkGeneratorPath::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    const int32_t a_Time = a_Step;
    NALO_ASSERT(a_Time != KOVOTIME_NONE);
    // This lowers only the base velocity. For a 16 ms step at gravity 9.8 that is 5.0176. The
    // path's motion follows m_CurrentVelocity, which picks up this change only at the next
    // direction change.
    m_BaseVelocity.y -= static_cast<float>(a_Step) * m_PathGravity * 0.032f;
    // A timer with no life time set forces a change on the first frame. After that, a change comes
    // each time the timer runs out.
    if (m_SparkTimer.GetLifeTime() == KOVOTIME_NONE || !m_SparkTimer.Update(a_Now))
        ChangeDirection(a_Now);
    CKovoSpriteParticle::DoOnFrameCall(a_Now, a_Step);
    // Whatever the base frame call did, the path leaves every frame with m_CurrentVelocity as its
    // velocity.
    SetVelocity(m_CurrentVelocity);
}

void CKovoSparkGeneratorPath::DoOnRender()
{
    // Nothing is drawn before the first frame call.
    if (GetFirstCallTime() == KOVOTIME_NONE)
        return;
    CKovoSpriteParticle::DoOnRender();
}
